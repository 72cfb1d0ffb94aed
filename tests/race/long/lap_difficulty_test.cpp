// Seeded lap races at the difficulties, on the game's own oval: minutes of racing, so they run
// with the long tests.

#include "tests/race/lap_scene_support.h"

namespace bl::testing {
namespace {

// The difficulty races run on the game's own oval, the last lap only, so each is short.
TEST_F(LapSceneTest, TheAutopilotWinsMostEasyRaces) {
    int wins = 0;
    const int seeds = 5;
    for (int seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE(seed);
        openStore();
        store->setInt(keys::mullevel, 1);
        Random::seed(static_cast<std::uint64_t>(seed));
        load(true);
        lastLapOnly();
        const std::string winner = raceToTheEnd();
        EXPECT_FALSE(winner.empty());
        wins += winner == "player";
    }
    EXPECT_GT(wins, seeds / 2);
}

TEST_F(LapSceneTest, HardOpponentsBeatAPlayerAtHalfThrottle) {
    for (int seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        openStore();
        store->setInt(keys::mullevel, 3);
        Random::seed(static_cast<std::uint64_t>(seed));
        load(true);
        lastLapOnly();
        race().playerVehicle()->gameObject().getComponent<racekit::RaceDriver>()->skill.throttleLimit = 0.5f;
        EXPECT_EQ(raceToTheEnd().substr(0, 3), "NPC");
    }
}

}  // namespace
}  // namespace bl::testing
