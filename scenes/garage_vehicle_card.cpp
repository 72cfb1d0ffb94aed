// The vehicle page's card (what the vehicle on the turntable is, whether it is the player's,
// and how it drives) and the camera's pan that keeps the vehicle in view beside the shop.

#include <algorithm>
#include <array>
#include <cstring>

#include "core/keys.h"
#include "garage/main_menu_handler.h"
#include "garage/mod_applier.h"
#include "platform/engine/game_object.h"
#include "platform/engine/number_format.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/store/save_store.h"
#include "platform/traffic/run_settings.h"
#include "platform/vehicle/vehicle_controller.h"
#include "scenes/garage_layout.h"

namespace bl::scenes::garage {
namespace {

using ui::Anchor;
using ui::at;

// The bars read as the shop's do: full at the fastest a vehicle can be tuned and at the
// strongest assist, so the card and the shop agree on what a bar means.
constexpr float kFullSpeedBar = 350.f;
constexpr float kFullAssistBar = 10.f;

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
        const float now[] = {car->maximumSpeed / kFullSpeedBar, car->steeringAssistStrength / kFullAssistBar,
                             car->brakingAssistStrength / kFullAssistBar};
        const float best[] = {mods ? mods->maxUpgradeSpeed / kFullSpeedBar : now[0],
                              mods ? mods->maxUpgradeHandling / kFullAssistBar : now[1],
                              mods ? mods->maxUpgradeBrake / kFullAssistBar : now[2]};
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
        if (Text* t = price.get()) t->text = forSale && entry ? "$ " + formatInteger(entry->price) : "";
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

class GarageFraming : public Component {
    BL_COMPONENT(GarageFraming)
public:
    Ref<GameObject> shopPage;

protected:
    void start() override { home_ = transform().position(); }
    void update() override {
        const GameObject* shop = shopPage.get();
        const float want = shop && shop->activeInHierarchy() ? 1.f : 0.f;
        if (want == amount_) return;
        // Over about a third of a second, in real time: the shop is a menu, not the game.
        const float step = std::min(1.f, time().unscaledDeltaTime * 3.f);
        amount_ = want > amount_ ? std::min(want, amount_ + step) : std::max(want, amount_ - step);
        // The camera slides to its left, so the vehicle moves right of the shop's column.
        transform().setPosition(home_ - transform().right() * (kPan * amount_));
    }

private:
    /// Metres: the vehicle's middle moves about a fifth of the screen's width to the right.
    static constexpr float kPan = 3.f;
    Vec3 home_{0.f};
    float amount_ = 0.f;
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
        Image& best = ui::fillBar(card, std::string(captions[s]) + "Reach", bar, rgba(0.45f, 0.4f, 0.2f), 0.f);
        Image& now = ui::fillBar(card, std::string(captions[s]) + "Bar", bar, palette::button, 0.f);
        best.raycastTarget = false;
        now.raycastTarget = false;
        c->stats[s] = {&now, &best};
    }
    ui::text(card, "ReachNote", at(Anchor::BottomLeft, {20.f, 8.f}, {340.f, 26.f}),
             "Gold: now. Bronze: fully upgraded.", 16, palette::caption, TextAnchor::MiddleLeft);
}

void frameVehicleBesideShop(GameObject& camera, GameObject& shopPage) {
    camera.addComponentWith<GarageFraming>([&](GarageFraming& f) { f.shopPage = &shopPage; });
}

}  // namespace bl::scenes::garage
