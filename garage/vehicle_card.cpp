/*
 * Each frame the card compares the menu's vehicle, its sale state and the stored selection with
 * what it last wrote, and calls describe() when one differs. The bars sit outside that check: they
 * are filled again from the vehicle's controller and upgrade limits, so an upgrade shows without a
 * change of vehicle. An empty widget reference is skipped.
 */
#include "garage/vehicle_card.h"

#include <algorithm>

#include "core/keys.h"
#include "garage/main_menu_handler.h"
#include "garage/mod_applier.h"
#include "garage/mod_handler.h"
#include "garage/money_text.h"
#include "platform/engine/game_object.h"
#include "platform/store/save_store.h"
#include "platform/traffic/run_settings.h"
#include "platform/ui/graphic.h"
#include "platform/vehicle/vehicle_controller.h"

namespace bl {

void GarageVehicleCard::update() {
    Quelm_MainMenuHandler* h = handler.get();
    if (!h) return;
    const int index = h->carIndex;
    // Ownership changes only by a purchase, which swaps the buy button for the select one;
    // the selection only by the select button or leaving, so the stored index is enough.
    const GameObject* buy = h->buyCarButton.get();
    const bool forSale = buy && buy->activeSelf();
    const SaveStore* store = SaveStore::active();
    // Without a store nothing counts as selected; with a store but no saved choice, index 0 does.
    const bool selected = store && store->getInt(keys::selectedPlayerCarIndex, 0) == index;
    // The remembered index starts at -1, so the first vehicle shown differs from it and gets its
    // texts.
    if (index != shownIndex_ || forSale != shownForSale_ || selected != shownSelected_) {
        shownIndex_ = index;
        shownForSale_ = forSale;
        shownSelected_ = selected;
        describe(index, forSale, selected);
    }
    // A negative index becomes a huge unsigned one, so the size tests below reject it too.
    const auto i = static_cast<std::size_t>(index);
    const VehicleController* car = i < h->currentCarControllers.size() ? h->currentCarControllers[i].get() : nullptr;
    const Quelm_ModApplier* mods = i < h->currentModAppliers.size() ? h->currentModAppliers[i].get() : nullptr;
    // With no controller the bars keep their last fill.
    if (!car) return;
    const float now[] = {car->maximumSpeed / kStatBarFullSpeed, car->steeringAssistStrength / kStatBarFullAssist,
                         car->brakingAssistStrength / kStatBarFullAssist};
    // Without an applier the best bar equals the current one.
    const float best[] = {mods ? mods->maxUpgradeSpeed / kStatBarFullSpeed : now[0],
                          mods ? mods->maxUpgradeHandling / kStatBarFullAssist : now[1],
                          mods ? mods->maxUpgradeBrake / kStatBarFullAssist : now[2]};
    for (std::size_t s = 0; s < stats.size(); ++s) {
        if (Image* bar = stats[s].now.get()) bar->setFillAmount(std::clamp(now[s], 0.f, 1.f));
        if (Image* bar = stats[s].best.get()) bar->setFillAmount(std::clamp(best[s], 0.f, 1.f));
    }
}

// For sale outranks selected: if vehicle 0 is for sale while the stored index defaults to 0, the
// badge still reads LOCKED.
void GarageVehicleCard::describe(int index, bool forSale, bool selected) {
    const PlayerCarEntry* entry = PlayerCarCatalog::instance().at(index);
    if (Text* t = title.get())
        t->text = !entry ? "" : vehicleTitle ? vehicleTitle(entry->templateName) : entry->templateName;
    if (Text* t = badgeText.get()) t->text = forSale ? "LOCKED" : selected ? "SELECTED" : "OWNED";
    if (Image* b = badge.get()) b->color = forSale ? kLockedColor : selected ? kSelectedColor : kOwnedColor;
    if (GameObject* lock = padlock.get()) lock->setActive(forSale);
    if (Text* t = price.get()) t->text = forSale && entry ? moneyText(entry->price) : "";
}

}  // namespace bl
