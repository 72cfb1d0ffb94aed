#pragma once
// The paint slots: which stored scheme index, and which list of materials, paints a vehicle,
// chosen by the vehicle's object name. Three choosers read the same slots: the bus showroom
// (by variant name), the traffic run (by the spawned copy's name, with the bomb-mode bus) and
// the race scenes (by the name the vehicle was placed under).

#include <string_view>
#include <vector>

#include "platform/render/material.h"

namespace bl::paint {

/// Slots in store order: "x", "y", "z", "a", "b", "c", "d", "bomb".
enum class Slot { X, Y, Z, A, B, C, D, Bomb };
inline constexpr int kSlotCount = 8;
inline constexpr int kSchemesPerSlot = 5;

std::string_view keyOf(Slot slot);
inline int indexOf(Slot slot) {
    return static_cast<int>(slot);
}

/// The showroom's variants: "bus1" to "bus6" take "x" to "c", any other "d".
Slot showroomSlot(std::string_view variantName);
/// A spawned copy: "BombedBus(Clone)" takes "bomb", "PlayerCar1(Clone)" to "PlayerCar6(Clone)"
/// "x" to "c", any other "d".
Slot spawnedSlot(std::string_view vehicleName);
/// A vehicle placed in the scene: "PlayerCar1" to "PlayerCar6" take "x" to "c", any other "d".
Slot placedSlot(std::string_view vehicleName);

/// The stored scheme index of a slot (0 when absent or without a store).
int storedScheme(Slot slot);
/// Stores a scheme index under the slot's key.
void storeScheme(Slot slot, int scheme);

/// The material of a list at a scheme index. An index outside the list (a damaged store
/// entry) paints the first scheme; null for an empty list.
MaterialRef schemeOf(const std::vector<MaterialRef>& list, int scheme);

/// A loaded scheme index that a list can paint: out-of-range values are logged once, here,
/// and read as 0.
int checkedScheme(Slot slot, int scheme);

}  // namespace bl::paint
