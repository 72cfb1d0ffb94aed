// The CHALLENGE A FRIEND button at the end of a run: hidden while the run is on, then the code
// of this very run (its scene, seed and score) and, after a friend's challenge, the verdict.

#include "scenes/challenge_card.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/challenge.h"
#include "core/scene_table.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/store/save_store.h"
#include "platform/traffic/autopilot.h"
#include "platform/ui/graphic.h"
#include "run/player_handler.h"
#include "scenes/build_list.h"
#include "tests/support/game_test.h"
#include "tests/support/temp_dir.h"

namespace bl {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Runs the highway scene to its end through endedRun() and reads the button's text; the tests
// differ only in the challenge set active beforehand.
class ChallengeCardTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The tests send no steering of their own, so this service has to be there before
        // endedRun() starts the scene.
        engine.addService<Autopilot>();
    }
    void TearDown() override {
        // The active challenge is held outside the engine, so one left set would carry over into
        // the next test.
        challenges::setActive(std::nullopt);
        GameTest::TearDown();
    }

    /// A run driven for a while and ended; the button and the run's score.
    std::pair<ChallengeButton*, float> endedRun() {
        // EXPECT and not ASSERT in here: gtest's ASSERT macros return without a value, which a
        // function returning a pair cannot do.
        EXPECT_TRUE(engine.startScene(scene_table::kHighwayDay));
        engine.runFrames(static_cast<int>(12.0 / kFrame), kFrame);
        auto* button = engine.activeScene().findObjectOfType<ChallengeButton>();
        EXPECT_FALSE(button->button->activeSelf()) << "not while the run is on";
        Quelm_PlayerHandler* player = Quelm_PlayerHandler::Instance();
        // Read before OnGameOver(), while the run is still on; this is the figure the code's
        // target is checked against.
        const float score = player->readout().score;
        player->OnGameOver();
        // The results come up a second after the end, so about 90 frames get past that wait.
        engine.runFrames(static_cast<int>(1.5 / kFrame), kFrame);
        EXPECT_TRUE(button->button->activeInHierarchy()) << "with the results";
        // Use the pointer before the next endedRun(), which starts the scene again and finds its
        // own button.
        return {button, score};
    }
};

TEST_F(ChallengeCardTest, TheEndOfARunShowsTheCodeOfThatRun) {
    auto [button, score] = endedRun();
    EXPECT_EQ(button->shownText(), "CHALLENGE A FRIEND");
    button->ShowCode();
    const std::string shown = button->shownText();
    // The code is the first line of the text; without a line break, find() gives npos and the
    // whole text is decoded.
    const ChallengeDecode d = decodeChallenge(shown.substr(0, shown.find('\n')));
    ASSERT_TRUE(d.challenge) << shown;
    EXPECT_EQ(d.challenge->scene, scene_table::kHighwayDay);
    EXPECT_EQ(d.challenge->seed, challenges::playSeed());
    // The target is in whole points, rounded down: a score of 812.7 gives 812.
    EXPECT_EQ(d.challenge->target, static_cast<std::uint32_t>(std::floor(score)));
    EXPECT_NE(shown.find("TO BEAT: " + std::to_string(d.challenge->target) + " POINTS"), std::string::npos) << shown;
}

TEST_F(ChallengeCardTest, AFriendsChallengeSaysWhetherItWasBeaten) {
    // No target is set here, so the default stands, and a short run's score is enough to beat it.
    Challenge low;
    low.scene = scene_table::kHighwayDay;
    low.seed = 1234;
    challenges::setActive(low);
    auto [button, score] = endedRun();
    ASSERT_GT(score, 0.f);
    EXPECT_EQ(challenges::playSeed(), 1234u) << "the challenge's traffic";
    EXPECT_EQ(button->shownText(), "CHALLENGE BEATEN!\nCHALLENGE A FRIEND");
    button->ShowCode();
    // The leading line break matters: the verdict opened the text before, and must now come below
    // the code.
    EXPECT_NE(button->shownText().find("\nCHALLENGE BEATEN!"), std::string::npos) << "the verdict stays";

    // The copy keeps scene and seed, so only the target changes the verdict.
    Challenge high = low;
    high.target = Challenge::kMaxTarget;
    challenges::setActive(high);
    auto [again, _] = endedRun();
    EXPECT_EQ(again->shownText(), "CHALLENGE NOT BEATEN\nCHALLENGE A FRIEND");
}

}  // namespace
}  // namespace bl
