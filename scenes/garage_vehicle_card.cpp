// The vehicle page's card (what the vehicle on the turntable is, whether it is the player's,
// and how it drives) and the camera's pan that keeps the vehicle in view beside the shop.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/keys.h"
#include "garage/main_menu_handler.h"
#include "garage/mod_applier.h"
#include "garage/mod_handler.h"
#include "platform/engine/game_object.h"
#include "platform/engine/number_format.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/save_store.h"
#include "platform/traffic/run_settings.h"
#include "platform/ui/canvas.h"
#include "platform/vehicle/vehicle_controller.h"
#include "scenes/garage_layout.h"

namespace bl::scenes::garage {
namespace {

using ui::Anchor;
using ui::at;

constexpr Rgba kSelectedColor{0.2f, 0.7f, 0.3f, 1.f};
constexpr Rgba kOwnedColor{0.3f, 0.34f, 0.4f, 1.f};
constexpr Rgba kLockedColor{0.75f, 0.2f, 0.15f, 1.f};

struct Stat {
    Ref<Image> now;
    Ref<Image> best;
};

class GarageVehicleCard : public Component {
    BL_COMPONENT(GarageVehicleCard)
public:
    Ref<Quelm_MainMenuHandler> handler;
    Ref<Text> title;
    Ref<Image> badge;
    Ref<Text> badgeText;
    Ref<GameObject> padlock;
    Ref<Text> price;
    std::array<Stat, 3> stats;

protected:
    void update() override {
        Quelm_MainMenuHandler* h = handler.get();
        if (!h) return;
        const int index = h->carIndex;
        // Ownership changes only by a purchase, which swaps the buy button for the select one;
        // the selection only by the select button or leaving, so the stored index is enough.
        const GameObject* buy = h->buyCarButton.get();
        const bool forSale = buy && buy->activeSelf();
        const SaveStore* store = SaveStore::active();
        const bool selected = store && store->getInt(keys::selectedPlayerCarIndex, 0) == index;
        if (index != shownIndex_ || forSale != shownForSale_ || selected != shownSelected_) {
            shownIndex_ = index;
            shownForSale_ = forSale;
            shownSelected_ = selected;
            describe(index, forSale, selected);
        }
        const auto i = static_cast<std::size_t>(index);
        const VehicleController* car =
            i < h->currentCarControllers.size() ? h->currentCarControllers[i].get() : nullptr;
        const Quelm_ModApplier* mods = i < h->currentModAppliers.size() ? h->currentModAppliers[i].get() : nullptr;
        if (!car) return;
        const float now[] = {car->maximumSpeed / kStatBarFullSpeed, car->steeringAssistStrength / kStatBarFullAssist,
                             car->brakingAssistStrength / kStatBarFullAssist};
        const float best[] = {mods ? mods->maxUpgradeSpeed / kStatBarFullSpeed : now[0],
                              mods ? mods->maxUpgradeHandling / kStatBarFullAssist : now[1],
                              mods ? mods->maxUpgradeBrake / kStatBarFullAssist : now[2]};
        for (std::size_t s = 0; s < stats.size(); ++s) {
            if (Image* bar = stats[s].now.get()) bar->setFillAmount(std::clamp(now[s], 0.f, 1.f));
            if (Image* bar = stats[s].best.get()) bar->setFillAmount(std::clamp(best[s], 0.f, 1.f));
        }
    }

private:
    void describe(int index, bool forSale, bool selected) {
        const PlayerCarEntry* entry = PlayerCarCatalog::instance().at(index);
        if (Text* t = title.get()) t->text = entry ? vehicleTitle(entry->templateName) : "";
        if (Text* t = badgeText.get()) t->text = forSale ? "LOCKED" : selected ? "SELECTED" : "OWNED";
        if (Image* b = badge.get()) b->color = forSale ? kLockedColor : selected ? kSelectedColor : kOwnedColor;
        if (GameObject* lock = padlock.get()) lock->setActive(forSale);
        if (Text* t = price.get()) t->text = forSale && entry ? moneyText(entry->price) : "";
    }

    int shownIndex_ = -1;
    bool shownForSale_ = false;
    bool shownSelected_ = false;
};

/// A padlock drawn in rectangles: the shackle as three bars over the body.
GameObject& padlockIcon(GameObject& parent, const ui::Layout& layout) {
    GameObject& icon = ui::group(parent, "Padlock", layout);
    const Rgba metal = colors::white;
    auto part = [&](const char* name, const ui::Layout& l) { ui::image(icon, name, l, metal).raycastTarget = false; };
    part("Body", at(Anchor::Bottom, {0.f, 0.f}, {26.f, 18.f}));
    part("ShackleLeft", at(Anchor::Bottom, {-9.f, 18.f}, {4.f, 10.f}));
    part("ShackleRight", at(Anchor::Bottom, {9.f, 18.f}, {4.f, 10.f}));
    part("ShackleTop", at(Anchor::Bottom, {0.f, 26.f}, {22.f, 4.f}));
    return icon;
}

/// On the vehicle page and in the shop the camera frames the vehicle in the room it has there
/// (between the arrows; right of the shop's column): it steps aside to put the vehicle in the
/// room's middle, and back, or in for a small car, so the vehicle fills the room but stays whole
/// in it whichever way the turntable has turned it, on any screen. Elsewhere it stands where
/// the scene put it.
class GarageFraming : public Component {
    BL_COMPONENT(GarageFraming)
public:
    /// A page and the widgets whose inner edges bound its room (none: the screen's edge).
    struct Room {
        Ref<GameObject> page;
        Ref<GameObject> leftOfRoom;
        Ref<GameObject> rightOfRoom;
    };
    std::array<Room, 2> rooms;
    Ref<Quelm_MainMenuHandler> handler;

protected:
    void start() override {
        home_ = transform().position();
        const Camera* camera = gameObject().getComponent<Camera>();
        fov_ = camera ? camera->fieldOfView : 40.f;
        // The camera looks at the vehicle's middle, this far off.
        distance_ = glm::length(home_ - kLookAt);
    }
    void update() override {
        int room = -1;
        for (std::size_t i = 0; i < rooms.size(); ++i)
            if (const GameObject* p = rooms[i].page.get(); p && p->activeInHierarchy()) room = static_cast<int>(i);
        const Vec2 screen = currentScreenSize();
        const Quelm_MainMenuHandler* h = handler.get();
        const int car = h ? h->carIndex : -1;
        if (room != framedRoom_ || screen != framedFor_ || car != framedCar_) {
            framedRoom_ = room;
            framedFor_ = screen;
            framedCar_ = car;
            target_ = room < 0 ? Vec3(0.f) : frame(rooms[static_cast<std::size_t>(room)], screen);
        }
        if (offset_ == target_) return;
        // Over about a third of a second, in real time: the garage is a menu, not the game.
        const float step = std::min(1.f, time().unscaledDeltaTime * 10.f);
        offset_ += (target_ - offset_) * step;
        if (glm::length(target_ - offset_) < 0.005f) offset_ = target_;
        transform().setPosition(home_ + offset_);
    }

private:
    static constexpr Vec3 kLookAt{0.f, 1.2f, 0.f};
    /// Of the room, the share the vehicle may fill at its widest.
    static constexpr float kFill = 0.95f;
    /// Of the camera's own distance, the nearest it comes.
    static constexpr float kClosest = 0.6f;
    /// Metres: about half a coach, for a vehicle that cannot be measured.
    static constexpr float kDefaultReach = 6.f;

    /// Where the camera stands, from its home, to frame the shown vehicle in the room.
    Vec3 frame(const Room& room, Vec2 screen) {
        const GameObject* page = room.page.get();
        const Canvas* canvas = page ? Canvas::rootOf(*page) : nullptr;
        if (!canvas || screen.x <= 0.f || screen.y <= 0.f) return Vec3(0.f);
        // The room's edges, from -1 (the screen's left edge) to 1 (its right).
        const float width = canvas->sizeFor(screen).x;
        auto across = [&](const GameObject* o, bool rightEdge, float otherwise) {
            if (!o) return otherwise;
            const UiRect r = canvasRectOf(*o, screen);
            return (rightEdge ? r.max.x : r.min.x) / width * 2.f - 1.f;
        };
        const float left = std::max(across(room.leftOfRoom.get(), true, -1.f), -0.95f);
        const float right = std::min(across(room.rightOfRoom.get(), false, 1.f), 0.95f);
        if (right <= left) return Vec3(0.f);
        const float tanHalfWidth = std::tan(glm::radians(fov_ * 0.5f)) * screen.x / screen.y;
        // The vehicle, whichever way it faces, is within a circle about the turntable's axis;
        // seen from the camera that circle spans an angle either side of its middle. Aim the
        // middle between the room's edges, and stand off so the span just fills the room.
        const float from = std::atan(left * tanHalfWidth);
        const float to = std::atan(right * tanHalfWidth);
        const float middle = (from + to) * 0.5f;
        const float half = (to - from) * 0.5f * kFill;
        const float standOff = shownVehicleReach() / std::sin(half);
        // Not so close that the view bends a small car out of shape.
        const float distance = std::max(standOff * std::cos(middle), distance_ * kClosest);
        const float aside = distance * std::tan(middle);
        // Stepping left moves the vehicle right on the screen; stepping back makes it smaller.
        return -transform().forward() * (distance - distance_) - transform().right() * aside;
    }

    /// How far the shown vehicle reaches from the turntable's axis, whichever way it faces.
    float shownVehicleReach() {
        const Quelm_MainMenuHandler* h = handler.get();
        const auto i = h ? static_cast<std::size_t>(h->carIndex) : 0u;
        const GameObject* car = h && i < h->createdCars.size() ? h->createdCars[i].get() : nullptr;
        if (!car) return kDefaultReach;
        renderers_.clear();
        car->getComponentsInChildren(renderers_);
        float reach = 0.f;
        const Vec3 axis = car->transform().position();
        for (const MeshRenderer* r : renderers_) {
            const Mesh* mesh = r->mesh().get();
            if (!mesh) continue;
            for (int corner = 0; corner < 8; ++corner) {
                const Vec3 local{corner & 1 ? mesh->boundsMax.x : mesh->boundsMin.x,
                                 corner & 2 ? mesh->boundsMax.y : mesh->boundsMin.y,
                                 corner & 4 ? mesh->boundsMax.z : mesh->boundsMin.z};
                const Vec3 d = r->transform().transformPoint(local) - axis;
                reach = std::max(reach, std::sqrt(d.x * d.x + d.z * d.z));
            }
        }
        return reach > 0.f ? reach : kDefaultReach;
    }

    Vec3 home_{0.f};
    Vec3 offset_{0.f};
    Vec3 target_{0.f};
    float fov_ = 40.f;
    float distance_ = 1.f;
    int framedRoom_ = -2;
    int framedCar_ = -2;
    Vec2 framedFor_{0.f};
    std::vector<MeshRenderer*> renderers_;
};

}  // namespace

const char* vehicleTitle(const std::string& templateName) {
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
    auto* c = card.addComponentWith<GarageVehicleCard>([&](GarageVehicleCard& v) { v.handler = &handler; });
    c->title = &ui::text(card, "VehicleName", at(Anchor::TopLeft, {20.f, -12.f}, {340.f, 50.f}), "", 36,
                         palette::button, TextAnchor::MiddleLeft);
    c->title->bold = true;
    c->title->bestFit = true;
    Image& badge = ui::image(card, "Badge", at(Anchor::TopLeft, {20.f, -70.f}, {170.f, 40.f}), kOwnedColor);
    badge.raycastTarget = false;
    c->badge = &badge;
    c->badgeText = &ui::text(badge.gameObject(), "BadgeText", ui::fill(), "", 22);
    c->padlock = &padlockIcon(card, at(Anchor::TopLeft, {206.f, -74.f}, {30.f, 32.f}));
    c->price = &ui::text(card, "VehiclePrice", at(Anchor::TopRight, {-20.f, -70.f}, {130.f, 40.f}), "", 26,
                         colors::white, TextAnchor::MiddleRight);

    const char* captions[] = {"SPEED", "HANDLING", "BRAKES"};
    for (std::size_t s = 0; s < 3; ++s) {
        const float y = -130.f - 48.f * static_cast<float>(s);
        ui::text(card, std::string(captions[s]) + "Caption", at(Anchor::TopLeft, {20.f, y}, {120.f, 36.f}), captions[s],
                 20, palette::caption, TextAnchor::MiddleLeft);
        const ui::Layout bar = at(Anchor::TopLeft, {140.f, y - 8.f}, {220.f, 20.f});
        ui::image(card, std::string(captions[s]) + "Track", bar, rgba(0.2f, 0.22f, 0.26f)).raycastTarget = false;
        Image& best = ui::fillBar(card, std::string(captions[s]) + "Reach", bar, palette::reach, 0.f);
        Image& now = ui::fillBar(card, std::string(captions[s]) + "Bar", bar, palette::button, 0.f);
        best.raycastTarget = false;
        now.raycastTarget = false;
        c->stats[s] = {&now, &best};
    }
    barKey(card, at(Anchor::BottomLeft, {20.f, 10.f}, {340.f, 26.f}));
}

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
