#include "garage/shop_items.h"

#include <iterator>

#include "core/keys.h"
#include "garage/mod_applier.h"
#include "garage/mod_handler.h"
#include "platform/engine/game_object.h"

namespace bl {
namespace {

// Prices in the garage's money. A good run pays about a thousand, so a level of speed costs
// most of a run and the extras a run or two.
constexpr ShopItem kItems[] = {
    {.kind = UpgradeKind::Speed,
     .objectName = "SpeedUpgrade",
     .caption = "SPEED",
     .price = 800,
     .key = keys::speedLevel,
     .level = &Quelm_ModApplier::_speedLevel,
     .levelText = &Quelm_ModHandler::speedUpgradeLevel},
    {.kind = UpgradeKind::Handling,
     .objectName = "HandlingUpgrade",
     .caption = "HANDLING",
     .price = 600,
     .key = keys::handlingLevel,
     .level = &Quelm_ModApplier::_handlingLevel,
     .levelText = &Quelm_ModHandler::handlingUpgradeLevel},
    {.kind = UpgradeKind::Brake,
     .objectName = "BrakeUpgrade",
     .caption = "BRAKE",
     .price = 500,
     .key = keys::brakeLevel,
     .level = &Quelm_ModApplier::_brakeLevel,
     .levelText = &Quelm_ModHandler::brakeUpgradeLevel},
    {.kind = UpgradeKind::Siren,
     .objectName = "SirenUpgrade",
     .caption = "SIREN",
     .price = 1000,
     .key = keys::siren,
     .bought = &Quelm_ModApplier::isSirenPurchased,
     .levelText = &Quelm_ModHandler::sirenUpgradeLevel,
     // On while its lamps show, not merely bought.
     .switchedOn =
         [](const Quelm_ModApplier& a) {
             const GameObject* lamps = a.attachedFrontSiren.get();
             return lamps && lamps->activeInHierarchy();
         },
     // Each press switches it on or off.
     .afterPurchase = [](Quelm_ModApplier& a) { a.ToggleSirenhere(); }},
    {.kind = UpgradeKind::NOS,
     .objectName = "NOSUpgrade",
     .caption = "NOS",
     .price = 1500,
     .key = keys::nos,
     .bought = &Quelm_ModApplier::isNOSPurchased,
     .levelText = &Quelm_ModHandler::nosUpgradeLevel},
    {.kind = UpgradeKind::Turbo,
     .objectName = "TurboUpgrade",
     .caption = "TURBO",
     .price = 1200,
     .key = keys::turbo,
     .bought = &Quelm_ModApplier::isTurboPurchased,
     .levelText = &Quelm_ModHandler::turboUpgradeLevel},
};

/// Each row is either a level or an extra, and sells a kind no other row sells.
constexpr bool wellFormed() {
    for (std::size_t i = 0; i < std::size(kItems); ++i) {
        const ShopItem& row = kItems[i];
        if ((row.level == nullptr) == (row.bought == nullptr) || row.key == nullptr) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (kItems[j].kind == row.kind) return false;
    }
    return true;
}
static_assert(wellFormed(), "every shop item is one level or one extra, with a key, and sells its own kind");

}  // namespace

int ShopItem::levelOn(const Quelm_ModApplier& a) const {
    if (level) return a.*level;
    return bought && a.*bought ? 1 : 0;
}

bool ShopItem::fullyUpgraded(const Quelm_ModApplier& a) const {
    return level ? a.*level >= kMaxUpgradeLevel : bought && a.*bought;
}

bool ShopItem::shownOn(const Quelm_ModApplier& a) const {
    return bought && a.*bought && (!switchedOn || switchedOn(a));
}

std::span<const ShopItem> shopItems() { return kItems; }

const ShopItem* shopItem(UpgradeKind kind) {
    for (const ShopItem& item : kItems)
        if (item.kind == kind) return &item;
    return nullptr;
}

}  // namespace bl
