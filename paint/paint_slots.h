#pragma once
// The paint slots: which stored scheme index, and which list of materials, paints a vehicle,
// chosen by the vehicle's object name. Three choosers read the same slots: the bus showroom
// (by variant name), the traffic run (by the spawned copy's name, with the bomb-mode bus) and
// the race scenes (by the name the vehicle was placed under).

#include <span>
#include <string_view>
#include <vector>

#include "platform/render/material.h"

namespace bl {
class GameObject;
}

namespace bl::paint {

/// Slots in store order: "x", "y", "z", "a", "b", "c", "d", "bomb".
enum class Slot { X, Y, Z, A, B, C, D, Bomb };
inline constexpr int kSlotCount = 8;
inline constexpr int kSchemesPerSlot = 5;

std::string_view keyOf(Slot slot);
inline int indexOf(Slot slot) { return static_cast<int>(slot); }

/// The showroom's variants: "bus1" to "bus6" take "x" to "c", any other "d".
Slot showroomSlot(std::string_view variantName);
/// A spawned copy: "BombedBus(Clone)" takes "bomb", "PlayerCar1(Clone)" to "PlayerCar6(Clone)"
/// "x" to "c", any other "d".
Slot spawnedSlot(std::string_view vehicleName);
/// A vehicle placed in the scene: "PlayerCar1" to "PlayerCar6" take "x" to "c", any other "d".
/// A race set-up that spawns the vehicle from its template gives it the copy's "(Clone)": it
/// is the same vehicle and takes the same slot.
Slot placedSlot(std::string_view vehicleName);

/// The stored scheme index of a slot (0 when absent or without a store).
int storedScheme(Slot slot);
/// Stores a scheme index under the slot's key.
void storeScheme(Slot slot, int scheme);

/// The material of a list at a scheme index. An index outside the list (a damaged store
/// entry) paints the first scheme; null for an empty list.
MaterialRef schemeOf(const std::vector<MaterialRef>& list, int scheme);
/// The same, with scheme 0 the vehicle's own body paint when it has one (see ownBodyPaint).
MaterialRef schemeOf(const std::vector<MaterialRef>& list, int scheme, const MaterialRef& ownPaint);

/// A vehicle's own body paint, which scheme 0 of every list stands for: the shared material
/// named after the vehicle's template with " Paint" ("PlayerCar7(Clone)" and "PlayerCar7" both
/// give "PlayerCar7 Paint", the colour the garage sells), or null when there is none. The list
/// of the vehicles without a slot of their own is shared by all of them, so its first entry
/// cannot be each one's own paint; a painter looks it up, once per vehicle (it builds a name).
MaterialRef ownBodyPaint(std::string_view vehicleName);

/// A loaded scheme index that a list can paint: out-of-range values are logged once, here,
/// and read as 0.
int checkedScheme(Slot slot, int scheme);

/// What every painter of a vehicle does (the run's driver, the race screens, the paint
/// appliers): the fields loaded from the slots in store order, then the material of the
/// vehicle's slot. lists and fields are in slot order; a slot they do not reach (the bomb bus
/// where there is no bomb list) takes "d"'s. Scheme 0 is the vehicle's own body paint.
void loadSchemes(std::span<int* const> fields);
MaterialRef chosenPaint(std::span<const std::vector<MaterialRef>* const> lists, std::span<int* const> fields, Slot slot,
                        std::string_view vehicleName);
/// Each part's renderer switched on, wearing the paint.
void wear(std::span<GameObject* const> parts, const MaterialRef& paint);

}  // namespace bl::paint
