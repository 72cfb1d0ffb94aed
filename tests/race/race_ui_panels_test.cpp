/*
 * Drives the race screen through a hand-staged race and checks which panels, texts, prices and
 * paints it shows and what it does to the stored money. A test puts its values in the store, calls
 * load() to build the scene, adds racers, and starts the count-down where it needs a running race.
 * The store and the engine carry over between the cases of a loop, so each case writes its own
 * values and loads afresh. Time moves only through seconds() and frames(), and delays are pinned
 * by checking just before and just after they end.
 */
#include "tests/race/race_ui_fixture.h"

#include "platform/render/mesh_renderer.h"
#include "race/race_popup.h"
#include "scenes/paint_schemes.h"
#include "tests/support/screen_check.h"

namespace bl::testing {
namespace {

using racekit::RaceState;
using racekit::RaceType;

TEST_F(RaceUiTest, GridScreenComesAfterItsWaitWhateverTheStateIsByThen) {
    load();
    racers(4);
    ASSERT_EQ(race().raceState(), RaceState::StartingGrid);
    // The grid screen is still hidden at 4.1 seconds and up by 4.3, so its wait ends between the
    // two.
    seconds(4.1);
    EXPECT_FALSE(shown(ui().startingGridPanel));
    EXPECT_TRUE(shown(ui().racePanel)) << "nothing changes before the wait is over";

    // The start button moves the race on before the screen's wait ends...
    ui().StartCountDown(1.f);
    // The state is already Racing when the call returns, although a count-down of one second was
    // asked for and no frame has run since.
    EXPECT_EQ(race().raceState(), RaceState::Racing);
    seconds(0.2);
    // ...and the grid routine still shows its screen over the race when it wakes.
    EXPECT_TRUE(shown(ui().startingGridPanel));
    EXPECT_FALSE(shown(ui().racePanel));
    const ScreenCheck check = checkScreen(scene());
    EXPECT_EQ(check.faults, std::vector<std::string>{});
    // An exact match, not a search: a button of the race panel still taking taps under the grid
    // screen would add an entry here.
    EXPECT_EQ(check.checked, std::vector<std::string>{"RaceScreensCanvas/StartingGridPanel/StartRace"});
}

TEST_F(RaceUiTest, GridRowsShowEveryRacerInPlaceOrder) {
    load();
    auto r = racers(3);
    r[1]->racerName = "Ann";
    r[1]->vehicleName = "PlayerCar2";
    // The names were changed after the racers were made, so a frame has to run before the rows can
    // show them.
    frames(1);
    // Rows count from 0 and places from 1, so row 1 holds the racer in place 2.
    EXPECT_EQ(text(ui().startingGrid[1].position), "2");
    EXPECT_EQ(text(ui().startingGrid[1].name), "Ann");
    EXPECT_EQ(text(ui().startingGrid[1].vehicleName), "MINIBUS") << "by the name the garage gives it";
    EXPECT_EQ(text(ui().startingGrid[0].vehicleName), "Car") << "a vehicle without one keeps its own";
    EXPECT_EQ(text(ui().startingGrid[3].name), "") << "rows beyond the grid stay empty";
    EXPECT_FALSE(ui().startingGrid[3].position->gameObject().parent()->activeSelf()) << "and their box is put away";
    // Row 2 belongs to the third and last racer. With row 3 put away, this fixes the cut-off at
    // exactly the number of racers.
    EXPECT_TRUE(ui().startingGrid[2].position->gameObject().parent()->activeSelf());
}

TEST_F(RaceUiTest, PauseAndResumeSwitchPanelsTimeAndSound) {
    load();
    racers(3);
    ui().StartCountDown(0.f);
    seconds(5.0);  // the count-down and the grid screen's wait are over
    // The grid routine woke during those five seconds and put its screen over the race, so the
    // panels must be set from the race state again before the race panel can be expected.
    ui().UpdateUIPanels();
    EXPECT_TRUE(shown(ui().racePanel));

    ui().PauseResume();
    EXPECT_EQ(race().raceState(), RaceState::Paused);
    EXPECT_EQ(engine.time().timeScale, 0.f);
    EXPECT_TRUE(shown(ui().pausePanel));
    EXPECT_FALSE(shown(ui().racePanel));

    // The same call pauses and resumes; the race state decides which.
    ui().PauseResume();
    EXPECT_EQ(race().raceState(), RaceState::Racing);
    EXPECT_EQ(engine.time().timeScale, 1.f);
    EXPECT_FALSE(shown(ui().pausePanel));
    EXPECT_TRUE(shown(ui().racePanel));
}

TEST_F(RaceUiTest, PauseDoesNothingOnTheGrid) {
    load();
    racers(2);
    ui().PauseResume();
    EXPECT_EQ(race().raceState(), RaceState::StartingGrid);
    EXPECT_EQ(engine.time().timeScale, 1.f);
}

TEST_F(RaceUiTest, DriftRacesShowTheDriftHudAndResultsOthersTheTable) {
    struct Case {
        RaceType type;
        bool drift;
    };
    for (Case c : {Case{RaceType::Drift, true}, Case{RaceType::Circuit, false}, Case{RaceType::SpeedTrap, false}}) {
        load(c.type, [](RaceUI&, racekit::RaceDirector& d) { d.goldDriftPoints = 12345.f; });
        // activeSelf reads the panel's own switch, so the choice can be checked right after
        // loading, even if a parent panel is still hidden.
        EXPECT_EQ(ui().driftUI.driftPanel->activeSelf(), c.drift);
        EXPECT_EQ(ui().driftResultsPanel->activeSelf(), c.drift);
        EXPECT_EQ(ui().raceResultsPanel->activeSelf(), !c.drift);
        // The target is set for all three types, so the empty text comes from the race type and
        // not from a missing value.
        EXPECT_EQ(text(ui().driftUI.goldPoints), c.drift ? "12,345" : "");
    }
}

TEST_F(RaceUiTest, RestartChargesTheEntryFeeOrShowsThePopUp) {
    struct Case {
        int mullevel;
        int currency;
        bool accepted;
        int left;
    };
    // Levels 1, 2 and 3 cost 500, 1,000 and 2,000; 0, 4 and -1 have no fee and are refused however
    // much money there is. For level 2, 999 and 1,000 sit on either side of the limit, and level 3
    // with 2,500 leaves 500.
    const Case cases[] = {
        {2, 999, false, 999},   {2, 1000, true, 0},     {1, 500, true, 0},       {3, 2500, true, 500},
        {0, 5000, false, 5000}, {4, 5000, false, 5000}, {-1, 5000, false, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mullevel " + std::to_string(c.mullevel) + ", currency " + std::to_string(c.currency));
        store->setInt(keys::mullevel, c.mullevel);
        store->setInt(keys::currency, c.currency);
        load();
        racers(2);
        ui().StartCountDown(0.f);
        // Pausing does nothing on the grid, so the count-down has to be started first.
        ui().PauseResume();
        ASSERT_EQ(race().raceState(), RaceState::Paused);
        // This reference turns false once the screen it points to is destroyed, which is how the
        // checks below tell a reload from a race that stayed.
        const Ref<RaceUI> before(&ui());

        ui().Restart();
        // The money is checked before any frame runs: the fee is taken at the tap, not when the
        // scene loads.
        EXPECT_EQ(stored(keys::currency), c.left);
        EXPECT_EQ(shown(ui().notenoughmoney), !c.accepted);
        EXPECT_FALSE(shown(ui().pausePanel)) << "the pause screen makes way either way";
        if (!c.accepted) {
            EXPECT_EQ(race().raceState(), RaceState::Paused) << "a refused restart leaves the race paused";
            // Too little money is said only when that is why.
            const bool feeKnown = RaceUI::restartFee(c.mullevel).has_value();
            EXPECT_EQ(text(ui().refusedTitle), feeKnown ? "NOT ENOUGH MONEY" : "NO RESTART HERE");
            EXPECT_NE(text(ui().refusedReason).find(feeKnown ? "$1,000" : "garage"), std::string::npos)
                << text(ui().refusedReason);
            // Two seconds outlast the fade of an accepted restart, which has reloaded the scene
            // after 1.1, so a wrongly started reload would show by now.
            seconds(2.0);
            EXPECT_TRUE(before) << "nothing reloads";
            const ScreenCheck check = checkScreen(scene());
            EXPECT_EQ(check.faults, std::vector<std::string>{});
            EXPECT_EQ(check.checked.size(), 2u) << "the pop-up's two buttons, nothing under it";
            // Back from the pop-up to the pause screen.
            scene().findObjectOfType<RacePopup>()->Close();
            EXPECT_FALSE(shown(ui().notenoughmoney));
            EXPECT_TRUE(shown(ui().pausePanel));
            continue;
        }
        EXPECT_EQ(engine.time().timeScale, 1.f) << "the fade runs on scaled time";
        seconds(0.5);
        ui().Restart();
        ui().Exit();
        EXPECT_EQ(stored(keys::currency), c.left) << "a second tap while the screen darkens pays nothing";
        EXPECT_TRUE(ui().screenFade->raycastTarget) << "and the darkening screen takes no taps";
        seconds(0.6);
        EXPECT_FALSE(before) << "the race scene loads again";
        // Also proves that the Exit tapped during the fade was dropped, as it would have led to
        // the main menu.
        EXPECT_EQ(engine.activeSceneName(), "RaceFixture");
    }
}

TEST_F(RaceUiTest, RestartButtonsShowOnlyWhereARestartActsWithTheirPrice) {
    struct Case {
        const char* level;  // the stored value of the race's level key, or null for no level
        int mullevel;
        bool shown;
        const char* price;
    };
    const Case cases[] = {
        {"1", 0, true, "FREE"},    // entered from a bought level: free, whatever was bought before
        {"1", 2, true, "FREE"},    //
        {"0", 2, true, "$1,000"},  // the level is not bought: the difficulty's entry fee
        {nullptr, 3, true, "$2,000"}, {"0", 0, false, ""},  // no level bought and no fee: nothing a restart could do
        {nullptr, 7, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("level ") + (c.level ? c.level : "none") + ", mullevel " + std::to_string(c.mullevel));
        store->setInt(keys::mullevel, c.mullevel);
        // A case without a level still writes 0, clearing the 1 of an earlier case. What makes it
        // level-less is that levelKey stays unset in the load callback below.
        store->setInt(keys::level(5), c.level ? std::stoi(c.level) : 0);
        // 50 is below the lowest fee, so the buttons must show their price even to a player who
        // cannot pay it.
        store->setInt(keys::currency, 50);
        load(RaceType::Circuit, [&](RaceUI& r, racekit::RaceDirector&) {
            if (c.level) r.levelKey = keys::level(5);
        });
        ASSERT_EQ(ui().restartButtons.size(), 9u) << "pause, fail and the seven race-complete screens";
        for (std::size_t i = 0; i < ui().restartButtons.size(); ++i) {
            EXPECT_EQ(ui().restartButtons[i]->activeSelf(), c.shown);
            if (c.shown) {
                EXPECT_EQ(text(ui().restartPrices[i]), c.price);
            }
        }
        if (!c.shown || std::string(c.price) != "FREE") continue;
        // Free means free: the race loads again and the money stays.
        racers(2);
        const Ref<RaceUI> before(&ui());
        ui().Restart();
        seconds(1.2);
        EXPECT_FALSE(before);
        EXPECT_EQ(stored(keys::currency), 50);
    }
}

TEST_F(RaceUiTest, ATimeTrialHidesTheGridsStartButtonWhichWouldDoNothing) {
    for (RaceType type : {RaceType::TimeTrial, RaceType::Circuit, RaceType::Drift}) {
        load(type);
        // The button must exist even in a time trial: it is switched off, not left out.
        ASSERT_TRUE(ui().startButton);
        EXPECT_EQ(ui().startButton->activeSelf(), type != RaceType::TimeTrial) << racekit::raceTypeName(type);
    }
}

TEST_F(RaceUiTest, ExitUnpausesFadesAndLeavesForTheMainMenu) {
    load();
    racers(2);
    ui().StartCountDown(0.f);
    ui().PauseResume();
    ui().Exit();
    EXPECT_EQ(engine.time().timeScale, 1.f);
    // 0.9 and then 1.1 seconds bracket the one-second fade: the race scene is still active and the
    // screen nearly dark at the first, and the menu is loaded by the second.
    seconds(0.9);
    EXPECT_EQ(engine.activeSceneName(), "RaceFixture");
    EXPECT_GT(ui().screenFade->color.a, 0.8f);
    seconds(0.2);
    EXPECT_EQ(engine.activeSceneName(), "MainMenu");
}

TEST_F(RaceUiTest, WithoutAFadeExitAndRestartLoadAtOnce) {
    store->setInt(keys::mullevel, 1);
    store->setInt(keys::currency, 600);
    // The fade can be missing in two ways, switched off here and without an image in the second
    // load; both must act within a frame.
    load(RaceType::Circuit, [](RaceUI& r, racekit::RaceDirector&) { r.fadeOnExit = false; });
    ui().Exit();
    frames(1);
    EXPECT_EQ(engine.activeSceneName(), "Startup");

    load(RaceType::Circuit, [](RaceUI& r, racekit::RaceDirector&) { r.screenFade = nullptr; });
    const Ref<RaceUI> before(&ui());
    ui().Restart();
    frames(1);
    EXPECT_FALSE(before);
    // 600 less the level 1 fee of 500. The exit above cost nothing, or less would be left.
    EXPECT_EQ(stored(keys::currency), 100);
}

TEST_F(RaceUiTest, GoneLeavesAtOnceAndKeepsTheTimeScale) {
    load();
    racers(2);
    ui().StartCountDown(0.f);
    ui().PauseResume();
    ui().gone();
    frames(1);
    EXPECT_EQ(engine.activeSceneName(), "Startup");
    EXPECT_EQ(engine.time().timeScale, 0.f);
    // Neither gone() nor the scene change brings the scale back from the pause's 0, so the test
    // does it by hand.
    engine.setTimeScale(1.f);
}

TEST_F(RaceUiTest, PaintsThePlayersBusWithItsStoredSchemeOnce) {
    struct Case {
        const char* vehicle;
        std::string_view key;
        int variant;
    };
    // The race kit spawns copies, so the copy's name picks the same row as the template's.
    for (Case c : {Case{"PlayerCar3", keys::paintZ, 2}, Case{"PlayerCar3(Clone)", keys::paintZ, 2},
                   Case{"SomeOtherBus", keys::paintD, 6}}) {
        SCOPED_TRACE(c.vehicle);
        // The second case shares its key with the first, which ended by storing 3, so the value
        // has to be written again.
        store->setInt(c.key, 2);
        load();
        GameObject& bus = scene().createObject(c.vehicle);
        bus.setTag("Player");
        std::vector<Renderer*> parts;
        for (int i = 0; i < 2; ++i) {
            GameObject& part = scene().createObject("Body", &bus);
            part.setTag("Hi");
            auto* r = part.addComponent<MeshRenderer>();
            // The parts start switched off, so finding them enabled later shows that the painting
            // step has run; it comes between 0.4 and 0.6 seconds after loading.
            r->setEnabled(false);
            parts.push_back(r);
        }
        seconds(0.4);
        EXPECT_FALSE(parts[0]->enabled());
        seconds(0.2);
        const std::vector<MaterialRef> schemes = scenes::paintSchemes(c.variant);
        for (Renderer* r : parts) {
            EXPECT_TRUE(r->enabled());
            // The stored number is a zero-based index into the variant's schemes, so 2 picks the
            // third.
            EXPECT_EQ(r->sharedMaterial(), schemes[2]);
        }
        store->setInt(c.key, 3);
        seconds(1.0);
        EXPECT_EQ(parts[0]->sharedMaterial(), schemes[2]) << "painted once";
    }
}

TEST_F(RaceUiTest, AStoredSchemeWithoutAMaterialPaintsTheFirst) {
    store->setInt(keys::paintX, 9);
    load();
    GameObject& bus = scene().createObject("PlayerCar1(Clone)");
    bus.setTag("Player");
    GameObject& part = scene().createObject("Body", &bus);
    part.setTag("Hi");
    auto* r = part.addComponent<MeshRenderer>();
    // Just past the moment of painting, which lies before 0.6 seconds.
    seconds(0.6);
    EXPECT_EQ(r->sharedMaterial(), scenes::paintSchemes(0)[0]);
}

}  // namespace
}  // namespace bl::testing
