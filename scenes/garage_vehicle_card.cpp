// The vehicle page's card (what the vehicle on the turntable is, whether it is the player's,
// and how it drives), the key under its bars, and the camera's framing of the vehicle.

#include <array>

#include "garage/main_menu_handler.h"
#include "garage/showroom_framing.h"
#include "garage/vehicle_card.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "scenes/garage_layout.h"

namespace bl::scenes::garage {
namespace {

using ui::Anchor;
using ui::at;

/// A padlock drawn in rectangles: the shackle as three bars over the body.
GameObject& padlockIcon(GameObject& parent, const ui::Layout& layout) {
    // The side bars stand on the body's top edge at 18, and the cross bar is 22 wide to end flush
    // with their outer edges: 9 + 4 / 2 = 11 either side.
    GameObject& icon = ui::group(parent, "Padlock", layout);
    const Rgba metal = colors::white;
    auto part = [&](const char* name, const ui::Layout& l) { ui::image(icon, name, l, metal).raycastTarget = false; };
    part("Body", at(Anchor::Bottom, {0.f, 0.f}, {26.f, 18.f}));
    part("ShackleLeft", at(Anchor::Bottom, {-9.f, 18.f}, {4.f, 10.f}));
    part("ShackleRight", at(Anchor::Bottom, {9.f, 18.f}, {4.f, 10.f}));
    part("ShackleTop", at(Anchor::Bottom, {0.f, 26.f}, {22.f, 4.f}));
    return icon;
}

}  // namespace

// Only an exact name matches, so "PlayerCar1(Clone)" finds no row and comes back as it is. That
// pointer belongs to the caller's string and must not outlive it; the titles in the table are
// literals and last for the whole run.
const char* vehicleTitle(const std::string& templateName) {
    // The 8 has to equal the number of rows: one row too many does not compile, and one too few
    // leaves null names for the comparison below to read.
    static constexpr std::array<std::pair<const char*, const char*>, 8> kTitles = {{
        {"PlayerCar1", "CITY BUS"},
        {"PlayerCar2", "MINIBUS"},
        {"PlayerCar3", "SCHOOL BUS"},
        {"PlayerCar4", "TOURING COACH"},
        {"PlayerCar5", "DOUBLE-DECKER"},
        {"PlayerCar6", "HATCHBACK"},
        {"PlayerCar7", "SPORTS CAR"},
        {"BombedBus", "BOMB BUS"},
    }};
    for (const auto& [name, title] : kTitles)
        if (templateName == name) return title;
    return templateName.c_str();
}

void buildVehicleCard(GameObject& page, Quelm_MainMenuHandler& handler) {
    GameObject& card =
        ui::panel(page, "VehicleCard", at(Anchor::TopLeft, {20.f, -20.f}, {380.f, 300.f}), palette::page);
    card.getComponent<Image>()->raycastTarget = false;
    auto* c = card.addComponentWith<GarageVehicleCard>([&](GarageVehicleCard& v) {
        v.handler = &handler;
        v.vehicleTitle = &vehicleTitle;
    });
    c->title = &ui::text(card, "VehicleName", at(Anchor::TopLeft, {20.f, -12.f}, {340.f, 50.f}), "", 36,
                         palette::button, TextAnchor::MiddleLeft);
    c->title->bold = true;
    c->title->bestFit = true;
    Image& badge =
        ui::image(card, "Badge", at(Anchor::TopLeft, {20.f, -70.f}, {170.f, 40.f}), GarageVehicleCard::kOwnedColor);
    badge.raycastTarget = false;
    c->badge = &badge;
    c->badgeText = &ui::text(badge.gameObject(), "BadgeText", ui::fill(), "", 22);
    c->padlock = &padlockIcon(card, at(Anchor::TopLeft, {206.f, -74.f}, {30.f, 32.f}));
    c->price = &ui::text(card, "VehiclePrice", at(Anchor::TopRight, {-20.f, -70.f}, {130.f, 40.f}), "", 26,
                         colors::white, TextAnchor::MiddleRight);

    // A caption's position is also its index in the card's stats, so reordering these words
    // changes which entry each pair of bars lands in.
    const char* captions[] = {"SPEED", "HANDLING", "BRAKES"};
    for (std::size_t s = 0; s < 3; ++s) {
        // Rows start at -130, -178 and -226. The last caption ends at -262, just above the key,
        // whose top is at -264 (300 - 10 - 26), so a fourth row needs a taller card.
        const float y = -130.f - 48.f * static_cast<float>(s);
        ui::text(card, std::string(captions[s]) + "Caption", at(Anchor::TopLeft, {20.f, y}, {120.f, 36.f}), captions[s],
                 20, palette::caption, TextAnchor::MiddleLeft);
        const ui::Layout bar = at(Anchor::TopLeft, {140.f, y - 8.f}, {220.f, 20.f});
        ui::image(card, std::string(captions[s]) + "Track", bar, rgba(0.2f, 0.22f, 0.26f)).raycastTarget = false;
        // Later siblings draw over earlier ones: the track, then the reach, then the present
        // value. Made the other way round, the longer reach bar would hide the present one.
        Image& best = ui::fillBar(card, std::string(captions[s]) + "Reach", bar, palette::reach, 0.f);
        Image& now = ui::fillBar(card, std::string(captions[s]) + "Bar", bar, palette::button, 0.f);
        best.raycastTarget = false;
        now.raycastTarget = false;
        c->stats[s] = {&now, &best};
    }
    barKey(card, at(Anchor::BottomLeft, {20.f, 10.f}, {340.f, 26.f}));
}

// Shared by this card and the shop's stats, with swatches from the same palette entries as the
// bars. The first entry's words have a box from 38 to 238, well past the second swatch at 100;
// only their shortness keeps them clear, so longer words there need a larger x for the second
// entry.
void barKey(GameObject& parent, const ui::Layout& layout) {
    GameObject& key = ui::group(parent, "BarKey", layout);
    struct Entry {
        const char* name;
        Rgba colour;
        const char* words;
        float x;
    };
    // A swatch of each bar's colour and what it stands for, as a chart's key reads.
    const Entry entries[] = {{"Now", palette::button, "NOW", 0.f}, {"Max", palette::reach, "FULLY UPGRADED", 100.f}};
    for (const Entry& e : entries) {
        ui::image(key, std::string(e.name) + "Swatch", at(Anchor::Left, {e.x, 0.f}, {30.f, 14.f}), e.colour)
            .raycastTarget = false;
        ui::text(key, std::string(e.name) + "Words", at(Anchor::Left, {e.x + 38.f, 0.f}, {200.f, 26.f}), e.words, 18,
                 palette::caption, TextAnchor::MiddleLeft);
    }
}

// Reads both menus from the handler at once and finds their children by name, so the pages must be
// built and assigned first, and renaming "Items" or the arrow buttons means changing it here too.
// A menu that is not set leaves its room as it was.
void frameVehicle(GameObject& camera, Quelm_MainMenuHandler& handler) {
    GameObject* cars = handler.carSelectionMenu.get();
    GameObject* shop = handler.MODELEVEL.get();
    camera.addComponentWith<GarageFraming>([&](GarageFraming& f) {
        f.handler = &handler;
        if (cars) f.rooms[0] = {cars, cars->findChild("PreviousCar"), cars->findChild("NextCar")};
        if (shop) f.rooms[1] = {shop, shop->findChild("Items"), {}};
    });
}

}  // namespace bl::scenes::garage
