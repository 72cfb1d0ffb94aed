/*
 * Builds the text of save-store keys and holds the tables that separate the game's key names from
 * the ones the platform keeps. The vehicle and scene builders all go through join, which only puts
 * two pieces together, so the same arguments give the same key wherever a value is written or
 * read. Nothing here touches the store or checks that a vehicle, scene or number exists. The
 * tables are constant data with no state that changes, so the functions can be called in any
 * order; isPlatformKey reads two of the tables to classify a key.
 */
#include "core/keys.h"

#include <algorithm>

#include <fmt/format.h>

namespace bl::keys {
namespace {

// Joins the two parts in the order given and adds no separator: "PlayerCar1(Clone)" and "Owned"
// give "PlayerCar1(Clone)Owned". The result owns its characters, so it outlives both views. An
// empty part is accepted and leaves just the other one.
std::string join(std::string_view vehicle, std::string_view suffix) {
    std::string key;
    key.reserve(vehicle.size() + suffix.size());
    key.append(vehicle).append(suffix);
    return key;
}

}  // namespace

// The view returned points at a string literal, so it stays valid for the whole run. A caller must
// test the optional first: mode 4 or -1 gives nullopt, which means there is no entry to read or
// write.
std::optional<std::string_view> bestScore(int mode) {
    switch (mode) {
        case 0: return bestScoreOneWay;
        case 1: return bestScoreTwoWay;
        case 2: return bestScoreTimeAttack;
        case 3: return bestScoreBomb;
        default: return std::nullopt;
    }
}

// The number is not range-checked: 2 gives "NPC2", and 4 gives "NPC4", which is not among
// gameFixedKeys.
std::string npc(int opponent) { return fmt::format("NPC{}", opponent); }
// Pads to at least two digits, so 7 gives "Level07" and 12 gives "Level12". The padding must stay,
// because gameFixedKeys spells the level keys out the same way and a "Level7" would be a different
// entry.
std::string level(int number) { return fmt::format("Level{:02}", number); }

// The suffix literals from here to ownedWheel are repeated in vehicleSuffixes, and nothing at
// compile time ties the two together. Changing one also cuts existing saves off from their values.
std::string owned(std::string_view vehicle) { return join(vehicle, "Owned"); }
std::string speedLevel(std::string_view vehicle) { return join(vehicle, "SpeedLevel"); }
std::string handlingLevel(std::string_view vehicle) { return join(vehicle, "HandlingLevel"); }
std::string brakeLevel(std::string_view vehicle) { return join(vehicle, "BrakeLevel"); }
std::string selectedWheel(std::string_view vehicle) { return join(vehicle, "SelectedWheel"); }
std::string bodyColor(std::string_view vehicle) { return join(vehicle, "BodyColor"); }
std::string siren(std::string_view vehicle) { return join(vehicle, "Siren"); }
std::string nos(std::string_view vehicle) { return join(vehicle, "NOS"); }
std::string turbo(std::string_view vehicle) { return join(vehicle, "Turbo"); }
std::string sirenAttached(std::string_view vehicle) { return join(vehicle, "SirenAttached"); }
// The colour text goes last and unchanged, so its case and spacing are part of the key.
std::string ownedColor(std::string_view vehicle, std::string_view colour) {
    return join(vehicle, "OwnedColor").append(colour);
}
// The index is written without padding, unlike level: wheel 3 of "PlayerCar1(Clone)" gives
// "PlayerCar1(Clone)OwnedWheel3".
std::string ownedWheel(std::string_view vehicle, int wheelIndex) {
    return join(vehicle, "OwnedWheel").append(std::to_string(wheelIndex));
}

// Here the fixed word comes first and the scene name second, the reverse of the vehicle keys:
// "LapRace" gives "BestTimeLapRace".
std::string bestTime(std::string_view sceneName) { return join("BestTime", sceneName); }
// Shares its opening with bestTime, so a scene name must not begin with "Float": bestTime of
// "FloatX" and bestTimeFloat of "X" would be the same key.
std::string bestTimeFloat(std::string_view sceneName) { return join("BestTimeFloat", sceneName); }
std::string ghostLap(std::string_view sceneName) { return join("GhostLap", sceneName); }

// The size is written here and in the header, and both must change with the list. Too many entries
// fail to compile, but too few compile and leave empty views at the end.
const std::array<std::string_view, 43> gameFixedKeys = {currency,
                                                        money,
                                                        selectedModeIndex,
                                                        selectedPlayerCarIndex,
                                                        mullevel,
                                                        privacy,
                                                        musicOnOff,
                                                        totalPlayedCount,
                                                        trackMap,
                                                        bestScoreOneWay,
                                                        bestScoreTwoWay,
                                                        bestScoreTimeAttack,
                                                        bestScoreBomb,
                                                        lap,
                                                        minSave,
                                                        secSave,
                                                        milliSave,
                                                        npc1,
                                                        npc2,
                                                        npc3,
                                                        "Level01",
                                                        "Level02",
                                                        "Level03",
                                                        "Level04",
                                                        "Level05",
                                                        "Level06",
                                                        "Level07",
                                                        "Level08",
                                                        "Level09",
                                                        "Level10",
                                                        "Level11",
                                                        "Level12",
                                                        "Level13",
                                                        "Level14",
                                                        "Level15",
                                                        paintX,
                                                        paintY,
                                                        paintZ,
                                                        paintA,
                                                        paintB,
                                                        paintC,
                                                        paintD,
                                                        paintBomb};

// "OwnedColor" and "OwnedWheel" are followed by more text in real keys, so an ends-with test
// against this table would miss "PlayerCar1(Clone)OwnedWheel3".
const std::array<std::string_view, 12> vehicleSuffixes = {
    "Owned", "SpeedLevel", "HandlingLevel", "BrakeLevel",    "SelectedWheel", "BodyColor",
    "Siren", "NOS",        "Turbo",         "SirenAttached", "OwnedColor",    "OwnedWheel"};

// Compared as whole keys, case included, so the game's "Lap" does not clash with "Laps" here.
const std::array<std::string_view, 19> platformKeys = {
    "ControllerType", "MotionBlur", "Bloom", "AO", "HQLights", "PlayerVehicle", "PlayerName", "AiDifficulty",
    "RaceType", "MobileControlType", "AutoAcceleration", "Laps", "Opponents", "MasterVolume", "LastReward",
    "LastRewardTime", "DebugTime", "MY_REWARD_KEY",
    // The touch-input kit's gamepad profile (a text). Its name is ours to choose; this is it.
    "GamepadProfile"};

// The count must match the entries exactly: a missing one would leave an empty suffix, which every
// key ends with, and isPlatformKey would then return true for everything.
const std::array<std::string_view, 21> platformVehicleSuffixes = {"_FrontCamber",
                                                                  "_RearCamber",
                                                                  "_FrontSuspensionsDistance",
                                                                  "_RearSuspensionsDistance",
                                                                  "_FrontSuspensionsSpring",
                                                                  "_RearSuspensionsSpring",
                                                                  "_FrontSuspensionsDamper",
                                                                  "_RearSuspensionsDamper",
                                                                  "_MaximumSpeed",
                                                                  "_MaximumBrake",
                                                                  "_MaximumTorque",
                                                                  "_DrivetrainMode",
                                                                  "_GearShiftingThreshold",
                                                                  "_ClutchingThreshold",
                                                                  "_CounterSteering",
                                                                  "_ABS",
                                                                  "_ESP",
                                                                  "_TCS",
                                                                  "_SH",
                                                                  "_WheelsSmokeColor",
                                                                  "_HeadlightsColor"};

// Tries the whole-key table first, then the endings. "Laps" matches in the first step,
// "PlayerCar1(Clone)_ABS" in the second, and "PlayerCar1(Clone)Owned" in neither.
bool isPlatformKey(std::string_view key) {
    if (std::find(platformKeys.begin(), platformKeys.end(), key) != platformKeys.end()) return true;
    // Whatever stands before the suffix is ignored, so no list of vehicle names is needed, and a
    // game key with such an ending counts as the platform's even if it names no vehicle.
    return std::any_of(platformVehicleSuffixes.begin(), platformVehicleSuffixes.end(),
                       [&](std::string_view suffix) { return key.ends_with(suffix); });
}

}  // namespace bl::keys
