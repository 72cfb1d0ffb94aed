/*
 * Converts between the choices held in a save and a Challenge. Reading starts from the scene,
 * which decides run or race, and that decides which key holds the mode; the vehicle index then
 * gives the object name under which its upgrades are stored. Writing goes back through the same
 * names and keys, so the two directions must change together. A day's challenge is drawn from its
 * seed instead of the save, and the text functions word a finished Challenge. Nothing here writes
 * to the store: the entries are returned to the caller.
 */
#include "scenes/challenge_setup.h"

#include <algorithm>
#include <cmath>

#include "core/daily_challenge.h"
#include "core/entries.h"
#include "core/keys.h"
#include "core/scene_table.h"
#include "platform/racekit/race_time.h"
#include "scenes/garage_layout.h"
#include "scenes/player_vehicles.h"
#include "scenes/race_scenes.h"

namespace bl::scenes {
namespace {

// The name the upgrade and ownership keys are built from. The index is not checked here, so
// callers must pass one inside the vehicle list.
std::string objectName(int vehicle) {
    return playerVehicles()[static_cast<std::size_t>(vehicle)].templateName + "(Clone)";
}

}  // namespace

std::optional<Challenge::Kind> playKind(int sceneIndex) {
    if (sceneIndex == scene_table::kHighwayDay || sceneIndex == scene_table::kHighwayNight) return Challenge::Kind::Run;
    if (raceSceneAt(sceneIndex)) return Challenge::Kind::Race;
    return std::nullopt;
}

std::optional<Challenge> challengeOf(const SaveStore& store, int sceneIndex, std::uint32_t seed, std::uint32_t target) {
    const std::optional<Challenge::Kind> kind = playKind(sceneIndex);
    if (!kind) return std::nullopt;
    Challenge c;
    c.kind = *kind;
    c.scene = sceneIndex;
    c.seed = seed;
    c.target = target;
    // A race carries its difficulty where a run carries its mode.
    c.mode =
        c.kind == Challenge::Kind::Run ? store.getInt(keys::selectedModeIndex, 0) : store.getInt(keys::mullevel, 1);
    const int count = static_cast<int>(playerVehicles().size());
    const int stored = store.getInt(keys::selectedPlayerCarIndex, 0);
    // Settled before the name is built, since that lookup is unchecked: with seven vehicles, a
    // stored 7 or -1 becomes 0.
    c.vehicle = stored >= 0 && stored < count ? stored : 0;
    const std::string name = objectName(c.vehicle);
    c.speedLevel = store.getInt(keys::speedLevel(name), 0);
    c.handlingLevel = store.getInt(keys::handlingLevel(name), 0);
    c.brakeLevel = store.getInt(keys::brakeLevel(name), 0);
    c.nos = getBoolEntry(store, keys::nos(name));
    c.turbo = getBoolEntry(store, keys::turbo(name));
    return c;
}

std::optional<std::string> challengeProblem(const Challenge& c) {
    const std::optional<Challenge::Kind> kind = playKind(c.scene);
    // The kind is worked out again from the scene, so a race code that names a highway is refused.
    // The mode check below relies on this, its limit being 4 for a run and 3 for a race.
    if (!kind || *kind != c.kind) return "That challenge is for a run or race this game does not have.";
    if (c.vehicle >= static_cast<int>(playerVehicles().size()))
        return "That challenge is for a vehicle this game does not have.";
    if (c.kind == Challenge::Kind::Run ? c.mode > 4 : c.mode > 3)
        return "That challenge is for a mode this game does not have.";
    if (c.speedLevel > 5 || c.handlingLevel > 5 || c.brakeLevel > 5)
        return "That challenge asks for upgrades past the top level.";
    return std::nullopt;
}

// Every upgrade gets an entry, zeros included, so a player's own level 5 gives way to a
// challenge's level 2. Ownership is set to 1 whether or not the player bought the vehicle. Run
// challengeProblem first, as the vehicle index is used unchecked.
std::vector<SaveEntry> challengeEntries(const Challenge& c) {
    const std::string name = objectName(c.vehicle);
    auto integer = [](std::string key, int v) { return SaveEntry{std::move(key), SaveKind::Integer, std::int32_t{v}}; };
    std::vector<SaveEntry> out = {
        integer(std::string(keys::selectedPlayerCarIndex), c.vehicle),
        integer(keys::owned(name), 1),
        integer(keys::speedLevel(name), c.speedLevel),
        integer(keys::handlingLevel(name), c.handlingLevel),
        integer(keys::brakeLevel(name), c.brakeLevel),
        integer(keys::nos(name), c.nos ? 1 : 0),
        integer(keys::turbo(name), c.turbo ? 1 : 0),
    };
    out.push_back(
        integer(std::string(c.kind == Challenge::Kind::Run ? keys::selectedModeIndex : keys::mullevel), c.mode));
    return out;
}

Challenge dailyChallenge(std::int32_t day) {
    const std::uint32_t seed = daily::seedOf(day);
    // Each choice has its own draw number, 0 to 7; renumbering one or changing its count changes
    // what a given day offers. The count must not be zero, hence the vehicle's max(size, 2) - 1:
    // eight vehicles give 7, so indices 0 to 6, and an empty list gives 1.
    auto pick = [seed](int n, std::uint32_t count) { return static_cast<int>(daily::draw(seed, n) % count); };
    Challenge c;
    c.kind = Challenge::Kind::Run;
    c.scene = pick(0, 2) == 0 ? scene_table::kHighwayDay : scene_table::kHighwayNight;
    // The four scored modes (the fifth choice never ends, so it has no score to chase).
    c.mode = pick(1, 4);
    // Any vehicle of the showroom: the bomb bus, last, is the bomb mode's own.
    c.vehicle = pick(2, static_cast<std::uint32_t>(std::max<std::size_t>(playerVehicles().size(), 2) - 1));
    // Six outcomes, 0 to 5, match the top level challengeProblem accepts.
    c.speedLevel = pick(3, 6);
    c.handlingLevel = pick(4, 6);
    c.brakeLevel = pick(5, 6);
    c.nos = pick(6, 2) == 1;
    c.turbo = pick(7, 2) == 1;
    c.seed = seed;
    return c;
}

std::string dailyChallengeText(const Challenge& c) {
    static constexpr const char* kModes[] = {"ONE WAY", "TWO WAY", "TIME ATTACK", "BOMB", "FREE RIDE"};
    const char* place = c.scene == scene_table::kHighwayNight ? "HIGHWAY BY NIGHT" : "HIGHWAY BY DAY";
    const char* mode = c.mode >= 0 && c.mode < 5 ? kModes[c.mode] : "";
    const auto& vehicles = playerVehicles();
    // Mode 3 names the bus whatever vehicle was drawn, though the levels and extras shown still
    // come from the challenge.
    const std::string vehicle =
        c.mode == 3 ? "BOMB BUS"
                    : (c.vehicle >= 0 && c.vehicle < static_cast<int>(vehicles.size())
                           ? garage::vehicleTitle(vehicles[static_cast<std::size_t>(c.vehicle)].templateName)
                           : "");
    std::string extras;
    if (c.nos) extras += ", NOS";
    if (c.turbo) extras += ", TURBO";
    return std::string(place) + ", " + mode + "\n" + vehicle + ": SPEED " + std::to_string(c.speedLevel) +
           ", HANDLING " + std::to_string(c.handlingLevel) + ", BRAKES " + std::to_string(c.brakeLevel) + extras;
}

std::string challengeTargetText(const Challenge& c) {
    if (c.kind == Challenge::Kind::Run) return "TO BEAT: " + std::to_string(c.target) + " POINTS";
    // Zero in a race means no time was set; a run's zero is printed as points.
    if (c.target == 0) return "TO BEAT: ANY FINISH";
    // Hundredths become seconds: 8345 is passed on as 83.45.
    return "TO BEAT: " + racekit::FormatRaceTime(static_cast<float>(c.target) / 100.f);
}

}  // namespace bl::scenes
