// The garage's CHALLENGES page played by taps: a friend's code typed on the keypad (or on a
// keyboard) starts its run on a copy of the save, as --challenge does, and the player's own save
// is back when the garage is; a bad code says why and starts nothing; today's challenge is one
// tap from the garage's first screen (or the page's) and keeps the day's best in the player's
// own save.

#include <gtest/gtest.h>

#include "core/challenge.h"
#include "core/challenge_code.h"
#include "core/daily_challenge.h"
#include "core/entries.h"
#include "garage/challenge_page.h"
#include "platform/engine/number_format.h"
#include "platform/input/input.h"
#include "platform/traffic/run_views.h"
#include "race/challenge_button.h"
#include "run/player_handler.h"
#include "scenes/challenge_session.h"
#include "scenes/challenge_setup.h"
#include "tests/garage/garage_test_support.h"

namespace bl::testing {
namespace {

// The challenge state sits behind free functions, outside the fixture, so each test has to leave
// it empty for the next one.
class ChallengePageTest : public GarageTest {
protected:
    // The session and the active challenge go first, while the fixture's store is still open; the
    // base then clears the active store.
    void TearDown() override {
        scenes::endChallengeSession();
        challenges::setActive(std::nullopt);
        GarageTest::TearDown();
    }
    void openChallenges() {
        // A stored 1 counts as the privacy notice accepted. It is written before the garage opens,
        // so the notice does not stand in the way of the first tap.
        store->setInt(keys::privacy, 1);
        openGarage();
        tap("Challenges");
    }
    // An empty code presses no keys and goes straight to OK, which is how the "nothing typed" case
    // is played.
    void typeByTaps(const std::string& code) {
        tap("EnterCode");
        // The keypad has one button per character, named "Key" and the character. The dashes are
        // left out: the code has to be read without them.
        for (char c : code)
            if (c != '-') tap(std::string("Key") + c);
        tap("CodeOK");
    }
    // Ownership is stored under the name of the object made from the template, hence the
    // "(Clone)". The vehicle number is an index into playerVehicles() and must be within it.
    std::string objectName(int vehicle) {
        return scenes::playerVehicles()[static_cast<std::size_t>(vehicle)].templateName + "(Clone)";
    }
};

// The values are fixed, so two calls encode to the same code and a test may call this again for
// its expectations.
Challenge friendsRun() {
    Challenge c;
    c.kind = Challenge::Kind::Run;
    c.scene = scene_table::kHighwayNight;
    c.mode = 1;
    c.vehicle = 3;
    c.speedLevel = 4;
    c.handlingLevel = 2;
    c.brakeLevel = 5;
    c.nos = true;
    c.seed = 123456;
    c.target = 900;
    return c;
}

TEST_F(ChallengePageTest, ACodeTypedByTapsStartsItsRunOnACopyOfTheSave) {
    const Challenge c = friendsRun();
    store->setInt(keys::currency, 1000);
    openChallenges();
    typeByTaps(encodeChallenge(c));
    EXPECT_TRUE(shown("LoadingScreen"));
    // The loading screen holds the scene change for kLoadingDelay; the extra 0.2 s is 12 frames,
    // enough to be past it.
    seconds(ChallengePage::kLoadingDelay + 0.2);
    ASSERT_EQ(engine.activeSceneIndex(), c.scene);

    // The run --challenge plays: the challenge's seed, vehicle, upgrades and mode, on a copy.
    EXPECT_TRUE(challenges::playingChallenge());
    EXPECT_EQ(challenges::playSeed(), c.seed);
    SaveStore* copy = SaveStore::active();
    ASSERT_NE(copy, store.get());
    // The -1 default makes an entry missing from the copy fail even where the challenge's value is
    // 0.
    for (const SaveEntry& e : scenes::challengeEntries(c))
        EXPECT_EQ(copy->getInt(e.key, -1), std::get<std::int32_t>(e.value)) << e.key;
    EXPECT_EQ(copy->getInt(keys::currency), 1000) << "the copy starts from the player's save";
    // hasKey is asked rather than the value, so even a stored 0 in the player's save would fail
    // here.
    EXPECT_FALSE(store->hasKey(keys::owned(objectName(c.vehicle)))) << "the loan stays out of the player's save";

    // Tried again, the same challenge; back in the garage, the player's own save and no challenge.
    copy->setInt(keys::currency, 50000);
    // Loading the run's own scene again is what a retry does: the session, its copy and the seed
    // must outlast it. Only the load of the main menu below ends them.
    ASSERT_TRUE(engine.loadScene(c.scene));
    frames(1);
    EXPECT_EQ(SaveStore::active(), copy);
    EXPECT_EQ(challenges::playSeed(), c.seed);
    ASSERT_TRUE(engine.loadScene(scene_table::kMainMenu));
    frames(1);
    EXPECT_EQ(SaveStore::active(), store.get());
    EXPECT_FALSE(challenges::active());
    // The 50000 went into the copy, while money() reads the fixture's store, so 1000 shows that
    // nothing was carried back.
    EXPECT_EQ(money(), 1000);
    EXPECT_FALSE(scenes::inChallengeSession());
}

TEST_F(ChallengePageTest, ACodeTypedOnAKeyboardAsAFriendWroteItStartsToo) {
    openChallenges();
    tap("EnterCode");
    // Small letters, spaces for dashes, O for the nought: read as the code it is.
    std::string code = encodeChallenge(friendsRun());
    // Each character takes the first case that fits: a dash becomes a space, a nought becomes a
    // small o, and the rest are lowered. "A0-B" would be typed as "ao b".
    for (char& ch : code) ch = ch == '-' ? ' ' : ch == '0' ? 'o' : static_cast<char>(std::tolower(ch));
    Input* input = Input::current();
    input->typeText(code);
    // The text gets a frame of its own before Enter goes down, so the field holds the whole code
    // when it is confirmed. Enter is then held for one frame and let go.
    frames(1);
    input->keyDown(Key::Enter);
    frames(1);
    input->keyUp(Key::Enter);
    // The message after << is built only when the check fails, so CodeProblem is looked up only
    // then.
    EXPECT_TRUE(shown("LoadingScreen")) << object("CodeProblem")->getComponent<Text>()->text;
    seconds(ChallengePage::kLoadingDelay + 0.2);
    EXPECT_EQ(engine.activeSceneIndex(), friendsRun().scene);
}

TEST_F(ChallengePageTest, ABadCodeSaysWhatTheCommandLineSaysAndStartsNothing) {
    const std::string good = encodeChallenge(friendsRun());
    std::string damaged = good;
    // An A becomes B and anything else becomes A, so the fourth character differs from the good
    // code's whatever it was.
    damaged[3] = damaged[3] == 'A' ? 'B' : 'A';
    Challenge foreign = friendsRun();
    // This code is well formed, so decoding accepts it; the refusal has to come from the check
    // against the game's scenes. That is why its expected words come from challengeProblem and not
    // from decodeChallenge.
    foreign.scene = 60;
    const struct {
        const char* what;
        std::string code;
        std::string says;
    } cases[] = {
        {"damaged", damaged, decodeChallenge(damaged).error},
        {"short", good.substr(0, good.size() - 1), decodeChallenge(good.substr(0, good.size() - 1)).error},
        {"for a scene this game lacks", encodeChallenge(foreign), *scenes::challengeProblem(foreign)},
        {"nothing typed", "", "Type the code from your friend's CHALLENGE button."},
    };
    openChallenges();
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.what);
        // An empty expected text would match a page that says nothing, so the case must first have
        // a reason to show.
        ASSERT_FALSE(bad.says.empty());
        typeByTaps(bad.code);
        EXPECT_EQ(text("CodeProblem"), bad.says);
        EXPECT_TRUE(shown("ChallengeCodeEntry")) << "the field stays up to be put right";
        EXPECT_FALSE(shown("LoadingScreen"));
        EXPECT_EQ(SaveStore::active(), store.get());
        // The field is closed again so that the next case can start from the EnterCode button.
        tap("CodeCancel");
    }
    // A start would only show after the loading delay, so the test waits beyond it before it says
    // that nothing started.
    seconds(ChallengePage::kLoadingDelay + 0.5);
    EXPECT_EQ(engine.activeSceneIndex(), scene_table::kMainMenu);
    EXPECT_FALSE(challenges::active());
}

TEST_F(ChallengePageTest, OneTapOnTheGaragesFirstScreenStartsTodaysRun) {
    // The day is read once, and both the expected run and the seed are worked out from it.
    const std::int32_t today = daily::today();
    const Challenge expected = scenes::dailyChallenge(today);
    store->setInt(keys::privacy, 1);
    openGarage();
    ASSERT_TRUE(shown("DailyChallenge"));
    EXPECT_FALSE(shown("ChallengesMenu"));
    tap("DailyChallenge");
    EXPECT_TRUE(shown("LoadingScreen"));
    EXPECT_FALSE(shown("ChallengesMenu")) << "straight to the run, not to the page";
    seconds(ChallengePage::kLoadingDelay + 0.2);
    ASSERT_EQ(engine.activeSceneIndex(), expected.scene);
    EXPECT_TRUE(challenges::daily());
    EXPECT_EQ(challenges::playSeed(), daily::seedOf(today));
    ASSERT_NE(SaveStore::active(), store.get()) << "played on a copy, as from the page";
    EXPECT_EQ(SaveStore::active()->getInt(keys::selectedModeIndex), expected.mode);
}

TEST_F(ChallengePageTest, TodaysChallengeThatCannotStartOpensThePageToSaySoAndStartsNothing) {
    store->setInt(keys::privacy, 1);
    openGarage();
    // The page's own start function is replaced by one that fails: scene -1 with a reason. The tap
    // must then show the page's general sentence, not that reason.
    scene().findObjectOfType<ChallengePage>()->startDaily = [] {
        return ChallengePage::Start{-1, "a scene this version lacks"};
    };
    tap("DailyChallenge");
    EXPECT_TRUE(shown("ChallengesMenu")) << "the reason where the player can read it";
    EXPECT_EQ(text("Best"), "Today's challenge cannot be played in this version.");
    EXPECT_FALSE(shown("LoadingScreen"));
    tap("ChallengesBack");
    frames(1);
    EXPECT_TRUE(shown("DailyChallenge")) << "and the way back to the garage's first screen";
    seconds(ChallengePage::kLoadingDelay + 0.5);
    EXPECT_EQ(engine.activeSceneIndex(), scene_table::kMainMenu);
    EXPECT_FALSE(challenges::active());
}

TEST_F(ChallengePageTest, TodaysChallengeIsOneTapAndKeepsTheDaysBestInThePlayersSave) {
    const std::int32_t today = daily::today();
    const Challenge expected = scenes::dailyChallenge(today);
    openChallenges();
    EXPECT_NE(text("About").find(scenes::dailyChallengeText(expected)), std::string::npos) << text("About");
    EXPECT_EQ(text("Best"), "NOT PLAYED TODAY");
    tap("PlayDaily");
    seconds(ChallengePage::kLoadingDelay + 0.2);
    ASSERT_EQ(engine.activeSceneIndex(), expected.scene);
    EXPECT_EQ(challenges::playSeed(), daily::seedOf(today));
    EXPECT_TRUE(challenges::daily());
    ASSERT_NE(SaveStore::active(), store.get());
    EXPECT_EQ(SaveStore::active()->getInt(keys::selectedModeIndex), expected.mode);

    // Driven a while, then over: the score is the day's best, kept in the player's own save.
    seconds(6.0);
    Quelm_PlayerHandler::Instance()->OnGameOver();
    seconds(1.2);
    // The readout's score has a fraction and the stored best is whole, rounded down: 812.9 would
    // be kept as 812.
    const auto score =
        static_cast<std::int32_t>(std::floor(scene().findObjectOfType<PlayerRunView>()->readout().score));
    EXPECT_EQ(daily::best(*store, today), score);
    EXPECT_EQ(store->pendingCount(), 0u) << "on disk at once: the game may be closed on the results";
    const auto* card = scene().findObjectOfType<ChallengeButton>();
    ASSERT_NE(card, nullptr);
    // The first 15 characters are exactly "NEW BEST TODAY!"; what the card says after them is not
    // checked.
    EXPECT_EQ(card->shownText().substr(0, 15), "NEW BEST TODAY!");

    // The page shows it; a worse play today leaves it.
    ASSERT_TRUE(engine.loadScene(scene_table::kMainMenu));
    frames(1);
    tap("Challenges");
    EXPECT_EQ(text("Best"), "TODAY'S BEST: " + formatN0(score));
    // Called directly, this makes the challenge active without leaving the garage, so results can
    // be reported below without driving another run. TearDown ends the session it opens.
    EXPECT_EQ(scenes::startDailyChallenge(today).scene, expected.scene);
    EXPECT_EQ(challenges::active()->target, static_cast<std::uint32_t>(score)) << "played against the day's best";
    // Only a higher score counts as a new best: the same score is refused and one point more is
    // kept.
    EXPECT_FALSE(challenges::reportResult(static_cast<std::uint32_t>(score), true));
    EXPECT_TRUE(challenges::reportResult(static_cast<std::uint32_t>(score) + 1, true));
    EXPECT_EQ(daily::best(*store, today), score + 1);
}

}  // namespace
}  // namespace bl::testing
