#pragma once
// The upgrade shop's upgrades and extras as data, like the wheel catalogue: what each item is,
// what it costs, the vehicle entry it is stored under and where it lives on the vehicle's
// applier. The shop's page, its item buttons, the level texts and the applier's loading and
// storing all follow this table; a new extra is a row here, its key in core/keys.h, and its
// bought flag and its effect on the vehicle in Quelm_ModApplier.

#include <span>
#include <string>
#include <string_view>

#include "platform/engine/ref.h"

namespace bl {

class Quelm_ModApplier;
class Quelm_ModHandler;
class Text;

enum class UpgradeKind { Speed, Handling, Brake, Siren, NOS, Turbo };

/// Upgrades go from level 0 (the vehicle as built) to this.
inline constexpr int kMaxUpgradeLevel = 5;

struct ShopItem {
    UpgradeKind kind;
    /// The item button's object name and the caption on it.
    const char* objectName;
    const char* caption;
    /// Charged for every level (an extra has one).
    int price;
    /// The vehicle's entry it is stored under: an integer level, or a boolean for an extra.
    std::string (*key)(std::string_view vehicle);
    /// On the applier: the level of an upgrade, or the bought flag of an extra (exactly one).
    int Quelm_ModApplier::*level = nullptr;
    bool Quelm_ModApplier::*bought = nullptr;
    /// The shop's text that shows the level, or "ON" and "OFF"; none for an item without one.
    Ref<Text> Quelm_ModHandler::*levelText = nullptr;
    /// An extra that reads "ON" only while it is switched on, not just once bought.
    bool (*switchedOn)(const Quelm_ModApplier&) = nullptr;
    /// Runs after each purchase, and after each later press of a bought extra.
    void (*afterPurchase)(Quelm_ModApplier&) = nullptr;

    bool isExtra() const { return bought != nullptr; }
    /// The level, or 1 for a bought extra and 0 for one not bought.
    int levelOn(const Quelm_ModApplier& applier) const;
    /// At level 5 or more, or bought.
    bool fullyUpgraded(const Quelm_ModApplier& applier) const;
    /// What the level text shows for an extra.
    bool shownOn(const Quelm_ModApplier& applier) const;
};

/// Every upgrade and extra, in the order the shop shows them.
std::span<const ShopItem> shopItems();
/// The row of a kind, or null.
const ShopItem* shopItem(UpgradeKind kind);

}  // namespace bl
