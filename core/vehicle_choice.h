#pragma once
// The vehicle the player has chosen to drive, as every scene that reads the choice takes it.
// The stored "SelectedPlayerCarIndex" can point anywhere after an old save or a hand-edited
// store; only a vehicle of the catalogue that the player owns is driven, otherwise vehicle 0.

#include <functional>
#include <string_view>

namespace bl {

class SaveStore;

/// Whether a catalogue vehicle is the player's: bought (its "Owned" entry holds 1), free
/// (price 0 or less) or unlocked in the catalogue. objectName is the copy's name,
/// "PlayerCar1(Clone)".
bool vehicleOwned(const SaveStore* store, std::string_view objectName, int price, bool unlocked);

/// The stored choice when it is a vehicle 0 to count - 1 for which owned(index) holds; else 0,
/// with one warning naming the stored value and why it is not driven. Absent reads as 0.
int chosenVehicle(const SaveStore* store, int count, const std::function<bool(int)>& owned);

}  // namespace bl
