#pragma once
// Every key the game stores, spelled once. The names are the ones existing saves already use,
// odd as some look ("mullevel", "MusicON/OFF"), so they must never be tidied up. Vehicle keys
// are the vehicle's object name (the template's name plus "(Clone)") followed by a suffix,
// with no separator, so the garage and the play scenes reach the same entries.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace bl::keys {

// Money, choices and counters.
inline constexpr std::string_view currency = "Currency";
inline constexpr std::string_view money = "Money";
inline constexpr std::string_view selectedModeIndex = "SelectedModeIndex";
inline constexpr std::string_view selectedPlayerCarIndex = "SelectedPlayerCarIndex";
inline constexpr std::string_view mullevel = "mullevel";
inline constexpr std::string_view privacy = "Privacy";
inline constexpr std::string_view musicOnOff = "MusicON/OFF";
inline constexpr std::string_view totalPlayedCount = "TotalPlayedCount";
/// The drawing quality, "LOW" or "HIGH".
inline constexpr std::string_view graphicsQuality = "GraphicsQuality";
/// The race screens' track map, a boolean entry; absent reads on.
inline constexpr std::string_view trackMap = "TrackMap";
/// The ghost of the best lap in every race, not only the time trial: a boolean entry; absent
/// reads off.
inline constexpr std::string_view ghostInRaces = "GhostInRaces";
/// The daily challenge: the day (days since 1970-01-01, UTC) of the best kept, and that best
/// (points).
inline constexpr std::string_view dailyChallengeDay = "DailyChallengeDay";
inline constexpr std::string_view dailyChallengeBest = "DailyChallengeBest";

// Best score of each traffic-run mode.
inline constexpr std::string_view bestScoreOneWay = "bestScoreOneWay";
inline constexpr std::string_view bestScoreTwoWay = "bestScoreTwoWay";
inline constexpr std::string_view bestScoreTimeAttack = "bestScoreTimeAttack";
inline constexpr std::string_view bestScoreBomb = "bestScoreBomb";
/// The best-score key of a mode number 0 one way, 1 two way, 2 time attack, 3 bomb; nothing
/// for any other number (the fifth mode choice has no score of its own).
std::optional<std::string_view> bestScore(int mode);

// The lap race.
inline constexpr std::string_view lap = "Lap";
inline constexpr std::string_view minSave = "MinSave";
inline constexpr std::string_view secSave = "SecSave";
inline constexpr std::string_view milliSave = "MilliSave";  // a float
inline constexpr std::string_view npc1 = "NPC1";
inline constexpr std::string_view npc2 = "NPC2";
inline constexpr std::string_view npc3 = "NPC3";
/// "NPC1" to "NPC3" for opponent 1 to 3.
std::string npc(int opponent);

/// "Level01" to "Level15" for level 1 to 15.
std::string level(int number);
inline constexpr int levelCount = 15;

// Paint slots: one scheme index per bus variant ("x" to "c" for the first six, "d" for any
// other) and one for the bomb-mode bus.
inline constexpr std::string_view paintX = "x";
inline constexpr std::string_view paintY = "y";
inline constexpr std::string_view paintZ = "z";
inline constexpr std::string_view paintA = "a";
inline constexpr std::string_view paintB = "b";
inline constexpr std::string_view paintC = "c";
inline constexpr std::string_view paintD = "d";
inline constexpr std::string_view paintBomb = "bomb";
inline constexpr std::array<std::string_view, 8> paintSlots = {paintX, paintY, paintZ, paintA,
                                                               paintB, paintC, paintD, paintBomb};

// Vehicle keys: vehicle is the object name, for example "PlayerCar1(Clone)".
std::string owned(std::string_view vehicle);
std::string speedLevel(std::string_view vehicle);
std::string handlingLevel(std::string_view vehicle);
std::string brakeLevel(std::string_view vehicle);
std::string selectedWheel(std::string_view vehicle);
std::string bodyColor(std::string_view vehicle);  // a colour entry
std::string siren(std::string_view vehicle);      // boolean entries from here on
std::string nos(std::string_view vehicle);
std::string turbo(std::string_view vehicle);
std::string sirenAttached(std::string_view vehicle);
/// Paint bought; colour is the key of a row of the shop's paint table (garage/paint_colors.cpp).
std::string ownedColor(std::string_view vehicle, std::string_view colour);
/// Wheel bought; the index in decimal.
std::string ownedWheel(std::string_view vehicle, int wheelIndex);

// Written by the race kit for each race scene.
std::string bestTime(std::string_view sceneName);       // race time text
std::string bestTimeFloat(std::string_view sceneName);  // seconds, a float
/// The ghost of the best lap driven in a race scene (a text: its poses).
std::string ghostLap(std::string_view sceneName);

/// Every fixed key above, for reports and collision checks.
extern const std::array<std::string_view, 43> gameFixedKeys;
/// Every vehicle-key suffix above (the ones that take a colour or wheel index are prefixes).
extern const std::array<std::string_view, 12> vehicleSuffixes;

// Keys the platform's own components keep for themselves. No game key may take one of these.
extern const std::array<std::string_view, 19> platformKeys;
/// Suffixes after a vehicle name that the vehicle package keeps for its customisation.
extern const std::array<std::string_view, 21> platformVehicleSuffixes;
/// True when the key is one of platformKeys or ends with one of platformVehicleSuffixes.
bool isPlatformKey(std::string_view key);

}  // namespace bl::keys
