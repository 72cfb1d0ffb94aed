/*
 * Checks the race screen's passing texts and its fades against simulated time. Durations are
 * measured by running frames of 0.02 s until a text changes, so they come in whole frames and are
 * compared with a tolerance of three. A race message sent while another is showing waits in
 * raceInfos until the line is clear. Tests that need a widget missing or set differently change it
 * in the callback given to load, before the screen wakes.
 */
#include "tests/race/race_ui_fixture.h"

namespace bl::testing {
namespace {

using racekit::RaceState;

class RaceMessagesTest : public RaceUiTest {
protected:
    std::string info() { return text(ui().racingUI.raceInfo); }
    /// Frames until the message on screen changes; the seconds that took.
    double secondsUntilChange(double limit = 10.0) {
        const std::string now = info();
        int n = 0;
        // The limit stops a message that never changes from looping for ever: the result is then
        // about 10 seconds, which fails the comparisons below.
        while (info() == now && n * kFrame < limit) {
            frames(1);
            ++n;
        }
        return n * kFrame;
    }
};

TEST_F(RaceMessagesTest, MessagesWaitTheirTurnNewestFirstForTwoSecondsInWhite) {
    load();
    ui().ShowRaceInfo("Ann knocked out.", 2.f, colors::white);
    // Sent in red for one second, so the white and the two seconds found below can only come from
    // the queue.
    for (const char* m : {"A", "B", "C"}) ui().ShowRaceInfo(m, 1.f, colors::red);
    EXPECT_EQ(info(), "Ann knocked out.");
    EXPECT_EQ(ui().raceInfos.size(), 3u);

    // Two seconds on screen, then about half a second of fading.
    EXPECT_NEAR(secondsUntilChange(), 2.5, 0.06);
    std::vector<std::string> order;
    std::vector<double> shownFor;
    for (int i = 0; i < 3; ++i) {
        // The next message must replace the old one without a gap, as a blank text in between
        // would be recorded here as a message of its own.
        order.push_back(info());
        EXPECT_EQ(ui().racingUI.raceInfo->color, colors::white) << "a queued message shows in white";
        shownFor.push_back(secondsUntilChange());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"C", "B", "A"}));
    for (double s : shownFor) EXPECT_NEAR(s, 2.5, 0.06) << "two seconds whatever it was sent with";
    EXPECT_EQ(info(), "");
    EXPECT_TRUE(ui().raceInfos.empty());
}

TEST_F(RaceMessagesTest, AMessageOnAClearLineKeepsItsTimeAndShowsOpaque) {
    load();
    ui().ShowRaceInfo("+ 00:15:00", 1.f, rgba(1.f, 0.f, 0.f, 0.f));
    EXPECT_EQ(ui().racingUI.raceInfo->color, rgba(1.f, 0.f, 0.f, 1.f)) << "the colour's alpha is not used";
    // The one second asked for plus half a second of fading. The fixed two seconds apply to queued
    // messages only.
    EXPECT_NEAR(secondsUntilChange(), 1.5, 0.06);
}

TEST_F(RaceMessagesTest, MessagesStandStillWhilePaused) {
    load();
    racers(2);
    ui().StartCountDown(0.f);
    ui().ShowRaceInfo("Final Lap!", 2.f, colors::white);
    ui().PauseResume();
    // Frames still run while paused, but scaled time stands still, so the message keeps its whole
    // 2.5 seconds for after the pause.
    seconds(5.0);
    EXPECT_EQ(info(), "Final Lap!");
    ui().PauseResume();
    EXPECT_NEAR(secondsUntilChange(), 2.5, 0.06);
}

TEST_F(RaceMessagesTest, WithoutAMessageLineNothingIsQueued) {
    load(racekit::RaceType::Circuit, [](RaceUI& r, racekit::RaceDirector&) { r.racingUI.raceInfo = nullptr; });
    ui().ShowRaceInfo("A", 2.f, colors::white);
    ui().ShowRaceInfo("B", 2.f, colors::white);
    // With no line to show them on, messages are dropped rather than kept in a queue that nothing
    // would empty.
    EXPECT_TRUE(ui().raceInfos.empty());
}

TEST_F(RaceMessagesTest, ASecondDriftMessageIsClearedByTheFirstsTimer) {
    load(racekit::RaceType::Drift);
    const Ref<Text>& status = ui().driftUI.driftStatus;
    ui().ShowDriftRaceInfo("+ 1,200", colors::green);
    EXPECT_EQ(text(status), "+ 1,200");
    EXPECT_EQ(status->color, colors::green);
    seconds(1.0);
    ui().ShowDriftRaceInfo("Drift Failed!", colors::red);
    EXPECT_EQ(text(status), "Drift Failed!");
    EXPECT_EQ(status->color, colors::red);
    // 51 frames after the first 50 bring the time to 2.02 s, one frame past the end of the first
    // message.
    seconds(1.02);
    EXPECT_EQ(text(status), "") << "one second later, when the first message's two seconds are up";
}

TEST_F(RaceMessagesTest, CountDownFinishAndFailTexts) {
    load();
    racers(2);
    ui().StartCountDown(0.5f);
    EXPECT_EQ(race().raceState(), RaceState::Racing);
    std::vector<std::string> seen;
    // Six seconds of frames cover the half-second wait, the numbers and "GO!". Only changes are
    // recorded, so the order is checked and not the length of each step; the leading blank is the
    // wait.
    for (int i = 0; i < 300; ++i) {
        const std::string t = text(ui().racingUI.countdown);
        if (seen.empty() || seen.back() != t) seen.push_back(t);
        frames(1);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"", "3", "2", "1", "GO!", ""}));

    ui().SetFailRace("KNOCKED OUT", "You were knocked out of the race.");
    EXPECT_EQ(text(ui().failTitle), "KNOCKED OUT");
    EXPECT_EQ(text(ui().failReason), "You were knocked out of the race.");
}

TEST_F(RaceMessagesTest, AtTheFinishTheRacePanelShowsTheFinishTextAlone) {
    load();
    GameObject& panel = *ui().racePanel;
    GameObject& hidden = *ui().driftUI.driftPanel;  // hidden outside drift races
    ASSERT_FALSE(hidden.activeSelf());
    ui().DisableRacePanelChildren();
    ui().SetFinishedText("RACE COMPLETED");
    // The panel itself has to stay on: the finish text is inside it and would vanish along with
    // its parent.
    EXPECT_TRUE(panel.activeInHierarchy());
    EXPECT_TRUE(ui().racingUI.finishedText->gameObject().activeInHierarchy());
    EXPECT_EQ(text(ui().racingUI.finishedText), "RACE COMPLETED");
    int shownChildren = 0;
    for (GameObject* c : panel.children()) shownChildren += c->activeSelf() ? 1 : 0;
    EXPECT_EQ(shownChildren, 1);
    EXPECT_FALSE(ui().racingUI.rank->gameObject().activeInHierarchy());
}

TEST_F(RaceMessagesTest, SceneStartFadeClearsATransparentLayerInTwoSeconds) {
    load();
    Image& layer = *ui().screenFade;
    EXPECT_GT(layer.color.a, 0.95f) << "opaque at the first frame";
    // The layer loses half its opacity a second, so it stands near 0.5 after one second and is
    // clear after two.
    seconds(1.0);
    EXPECT_NEAR(layer.color.a, 0.5f, 0.02f);
    seconds(1.02);
    EXPECT_LE(layer.color.a, 0.f);
}

TEST_F(RaceMessagesTest, ALayerAuthoredOpaqueIsLeftAsItIs) {
    for (float alpha : {0.4f, 1.f}) {
        load(racekit::RaceType::Circuit, [alpha](RaceUI& r, racekit::RaceDirector&) { r.screenFade->color.a = alpha; });
        seconds(3.0);
        EXPECT_FLOAT_EQ(ui().screenFade->color.a, alpha);
    }
}

TEST_F(RaceMessagesTest, ReplayRestartFadeTakesAboutThreeSeconds) {
    load();
    // Lets the two-second fade of the scene's start finish, so that it does not mix with the one
    // measured next.
    seconds(2.1);
    ui().ScreenFadeOut(0.3f);
    // The argument is a rate per second: 0.3 * 3.3 = 0.99 leaves a trace of the layer, and 0.1 s
    // more clears it.
    seconds(3.3);
    EXPECT_GT(ui().screenFade->color.a, 0.f);
    seconds(0.1);
    EXPECT_LE(ui().screenFade->color.a, 0.f);
}

TEST_F(RaceMessagesTest, WithoutAFadeLayerTheFadesAreSkipped) {
    load(racekit::RaceType::Circuit, [](RaceUI& r, racekit::RaceDirector&) { r.screenFade = nullptr; });
    // The race manager's replay start and the replay restart call the fade without asking.
    ui().ScreenFadeOut(0.5f);
    frames(2);
    ui().ScreenFadeIn(1.f, "MainMenu");
    frames(1);
    EXPECT_EQ(engine.activeSceneName(), "MainMenu") << "the darkening fade loads its scene at once";
}

}  // namespace
}  // namespace bl::testing
