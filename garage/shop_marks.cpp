/*
 * Refreshes the shop's title and each item's mark once a frame. It reads unlocked and
 * fullyUpgraded from the buttons and what is fitted from the shop's current applier, and touches
 * the screen only where the result differs from what was last shown.
 */
#include "garage/shop_marks.h"

#include "garage/main_menu_handler.h"
#include "garage/mod_applier.h"
#include "garage/mod_handler.h"
#include "garage/shop_item_buttons.h"
#include "paint/paint_slots.h"
#include "platform/engine/game_object.h"
#include "platform/traffic/run_settings.h"
#include "platform/ui/graphic.h"
#include "platform/vehicle/vehicle_controller.h"

namespace bl {

void GarageShopMarks::lateUpdate() {
    const Quelm_ModHandler* s = shop.get();
    const Quelm_ModApplier* a = s ? s->currentApplier.get() : nullptr;
    const Quelm_MainMenuHandler* menu = s ? s->menuHandler.get() : nullptr;
    // titledIndex_ starts at -2, which differs even from the -1 used without a menu, so the first
    // frame always gets past this test. An index with no catalogue entry leaves the old title
    // standing.
    if (const int index = menu ? menu->carIndex : -1; index != titledIndex_) {
        titledIndex_ = index;
        const PlayerCarEntry* entry = PlayerCarCatalog::instance().at(index);
        if (Text* t = title.get(); t && entry)
            t->text = vehicleTitle ? vehicleTitle(entry->templateName) : entry->templateName;
    }
    // A scheme chosen for the vehicle on the road covers its body paint: no paint is ON then.
    bool bodyPaintShows = true;
    if (const VehicleController* car = a ? a->carController.get() : nullptr) {
        const paint::Slot slot = paint::spawnedSlot(car->gameObject().name());
        bodyPaintShows = paint::checkedScheme(slot, paint::storedScheme(slot)) == 0;
    }
    for (Mark& m : marks) {
        int state = 0;  // 0 for sale, 1 the player's, 2 on the vehicle, 3 fully upgraded
        if (const PaintItemButton* p = m.paint.get(); p && p->unlocked)
            state = a && bodyPaintShows && a->bodyColor == m.colour ? 2 : 1;
        // The index alone is not enough: until a wheel has been selected, a matching number would
        // mark one as ON.
        if (const WheelItemButton* w = m.wheel.get(); w && w->unlocked)
            state = a && !a->selectedWheel.empty() && a->wheelIndex == w->wheelIndex ? 2 : 1;
        if (const UpgradeItemButton* u = m.upgrade.get()) {
            const ShopItem* item = shopItem(u->kind);
            if (u->fullyUpgraded) state = item && item->isExtra() ? 1 : 3;
            const int level = a && item && !item->isExtra() ? item->levelOn(*a) : 0;
            // shownLevel starts at -1, so level 0 still paints the row once. Level 3 lights pips 0
            // to 2 and dims 3 and 4.
            if (level != m.shownLevel) {
                m.shownLevel = level;
                for (int pip = 0; pip < kMaxUpgradeLevel; ++pip)
                    if (Image* i = m.pips[static_cast<std::size_t>(pip)].get())
                        i->color = pip < level ? pipLit : kPipOff;
            }
        }
        if (state == m.shown) continue;
        m.shown = state;
        if (Image* box = m.box.get()) {
            box->gameObject().setActive(state != 0);
            box->color = state == 2 || state == 3 ? kOn : kOwned;
        }
        if (Text* t = m.text.get()) t->text = state == 3 ? "MAX" : state == 2 ? "ON" : "OWNED";
    }
}

}  // namespace bl
