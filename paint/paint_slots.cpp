/*
 * Turns a vehicle's object name into a slot, the slot into a stored scheme number, and the number
 * into a material. Names that fit no expected form go to slot D. Saved values are reached through
 * keyOf, so a slot's number must match its key's position in keys::paintSlots. Scheme 0 gives way
 * to the vehicle's own body paint where one is passed in.
 */
#include "paint/paint_slots.h"

#include <array>
#include <string>

#include "core/keys.h"
#include "core/paint_choice.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/save_store.h"

namespace bl::paint {
namespace {

Slot bySuffix(std::string_view name, std::string_view prefix, std::string_view suffix) {
    // The six named variants are prefix + digit 1 to 6 + suffix; everything else is "d".
    if (name.size() != prefix.size() + 1 + suffix.size()) return Slot::D;
    if (!name.starts_with(prefix) || !name.ends_with(suffix)) return Slot::D;
    // The size test above leaves exactly one character between prefix and suffix.
    // "PlayerCar3(Clone)" has 9 + 1 + 7 characters and yields '3', so slot 2, which is Z;
    // "PlayerCar12(Clone)" is too long and is D.
    const char digit = name[prefix.size()];
    if (digit < '1' || digit > '6') return Slot::D;
    return static_cast<Slot>(digit - '1');
}

}  // namespace

std::string_view keyOf(Slot slot) { return keys::paintSlots[static_cast<std::size_t>(slot)]; }

Slot showroomSlot(std::string_view variantName) { return bySuffix(variantName, "bus", ""); }

Slot spawnedSlot(std::string_view vehicleName) {
    if (vehicleName == "BombedBus(Clone)") return Slot::Bomb;
    return bySuffix(vehicleName, "PlayerCar", "(Clone)");
}

// Accepts the name with or without the copy suffix, so "PlayerCar2" and "PlayerCar2(Clone)" both
// give Y. Unlike spawnedSlot it has no bomb case.
Slot placedSlot(std::string_view vehicleName) {
    if (constexpr std::string_view copy = "(Clone)"; vehicleName.ends_with(copy))
        vehicleName.remove_suffix(copy.size());
    return bySuffix(vehicleName, "PlayerCar", "");
}

// Returns the number as stored, not range-checked; callers pass it through a check before using
// it.
int storedScheme(Slot slot) {
    const SaveStore* store = SaveStore::active();
    return store ? store->getInt(keyOf(slot)) : 0;
}

void storeScheme(Slot slot, int scheme) {
    if (SaveStore* store = SaveStore::active()) store->setInt(keyOf(slot), scheme);
}

MaterialRef schemeOf(const std::vector<MaterialRef>& list, int scheme) {
    if (list.empty()) return nullptr;
    // A scheme outside the list falls back to the first material: 4 with three materials gives
    // entry 0.
    if (scheme < 0 || scheme >= static_cast<int>(list.size())) scheme = 0;
    return list[static_cast<std::size_t>(scheme)];
}

MaterialRef schemeOf(const std::vector<MaterialRef>& list, int scheme, const MaterialRef& ownPaint) {
    MaterialRef chosen = schemeOf(list, scheme);
    // Compares materials, not numbers, so a scheme that fell back to the first entry also takes
    // the own paint. Testing chosen first keeps front() off an empty list.
    return chosen && chosen == list.front() && ownPaint ? ownPaint : chosen;
}

MaterialRef ownBodyPaint(std::string_view vehicleName) {
    constexpr std::string_view kCopy = "(Clone)";
    if (vehicleName.ends_with(kCopy)) vehicleName.remove_suffix(kCopy.size());
    if (vehicleName.empty()) return nullptr;
    return MaterialLibrary::find(std::string(vehicleName) + " Paint");
}

int checkedScheme(Slot slot, int scheme) { return checkedPaintScheme(keyOf(slot), scheme, kSchemesPerSlot); }

// A span shorter than kSlotCount is fine: only the slots it has room for are read.
void loadSchemes(std::span<int* const> fields) {
    for (std::size_t i = 0; i < fields.size() && i < kSlotCount; ++i) *fields[i] = storedScheme(static_cast<Slot>(i));
}

MaterialRef chosenPaint(std::span<const std::vector<MaterialRef>* const> lists, std::span<int* const> fields, Slot slot,
                        std::string_view vehicleName) {
    std::size_t i = static_cast<std::size_t>(indexOf(slot));
    // A slot the caller has no list for is treated as D; the next test covers spans too short even
    // for that.
    if (i >= lists.size() || i >= fields.size()) i = static_cast<std::size_t>(indexOf(Slot::D));
    if (i >= lists.size() || i >= fields.size() || lists[i]->empty()) return nullptr;
    const std::vector<MaterialRef>& list = *lists[i];
    // The limit here is the list's own length, and the key is that of the slot actually used.
    const int scheme = checkedPaintScheme(keyOf(static_cast<Slot>(i)), *fields[i], static_cast<int>(list.size()));
    return schemeOf(list, scheme, ownBodyPaint(vehicleName));
}

void wear(std::span<GameObject* const> parts, const MaterialRef& paint) {
    if (!paint) return;
    for (GameObject* part : parts)
        if (Renderer* r = part ? part->getComponent<Renderer>() : nullptr) {
            // Also brings back a part whose renderer was switched off.
            r->setEnabled(true);
            r->setSharedMaterial(paint);
        }
}

}  // namespace bl::paint
