// The run scene's driver and its pause menu, in the real run scene.

#include <cmath>
#include <vector>

#include "core/keys.h"
#include "core/scene_table.h"
#include "paint/paint_appliers.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/traffic/results_panel.h"
#include "platform/traffic/run_camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/vehicle/vehicle_controller.h"
#include "scenes/player_vehicles.h"
#include "tests/run/run_test_support.h"

namespace bl {
namespace {

using testing::Listen;
using testing::RunTest;
using Mode = Quelm_GamePlayHandler::Mode;

// Adds lookups by object name to the run fixture. A fixture frame lasts 0.02 seconds, so 50 frames
// make one second; the waits in these tests are counted that way.
class GamePlayHandlerTest : public RunTest {
protected:
    std::string text(std::string_view path) {
        GameObject* o = nullptr;
        for (const auto& obj : scene().objects())
            if (obj->name() == path) o = obj.get();
        return o && o->getComponent<Text>() ? o->getComponent<Text>()->text : std::string("<none>");
    }
    /// The shared material of every "Hi" part of the player's vehicle.
    std::vector<MaterialRef> bodyPaint() {
        // Parts without a renderer are left out. The shared materials are returned, so tests can
        // compare by identity and tell a shared material from a copy with the same colour.
        std::vector<MaterialRef> out;
        for (GameObject* o : scene().findGameObjectsWithTag("Hi"))
            if (auto* r = o->getComponent<Renderer>()) out.push_back(r->sharedMaterial());
        return out;
    }
    // Reports the first object with this name and takes hidden parents into account. A name that
    // is not in the scene also counts as not shown.
    bool shown(std::string_view name) {
        for (const auto& o : scene().objects())
            if (o->name() == name) return o->activeInHierarchy();
        return false;
    }
};

TEST_F(GamePlayHandlerTest, CreationSetsTimeSoundAndMusicUp) {
    // Time scale and listener pause outlive a scene. The new run has to reset both, or it would
    // start frozen and silent.
    engine.setTimeScale(0.f);  // as a pause menu would have left it
    AudioListener::current()->setPaused(true);
    store->setInt(keys::musicOnOff, 1);
    // The handler's fade alone: the scene's sound switch would set the stored volume at once.
    loadRun(0, false, [](Scene& s) {
        if (GameObject* soundSwitch = s.find("SoundSwitch")) soundSwitch->setActive(false);
    });
    EXPECT_EQ(engine.time().timeScale, 1.f);
    EXPECT_FALSE(AudioListener::current()->paused());
    EXPECT_EQ(AudioListener::current()->volume(), 0.f);
    EXPECT_TRUE(shown("BackgroundSound"));
    GameObject* music = scene().find("GamePlayHandler/GamePlay Soundtrack");
    ASSERT_NE(music, nullptr);
    auto* source = music->getComponent<AudioSource>();
    EXPECT_FLOAT_EQ(source->volume(), 0.35f);
    EXPECT_TRUE(source->loop);
    // The music ignores the listener's pause and volume, so it can be heard during the fade, when
    // the listener's volume is still zero, and in the pause menu.
    EXPECT_TRUE(source->ignoreListenerPause);
    EXPECT_TRUE(source->ignoreListenerVolume);
    EXPECT_EQ(source->minDistance, 0.f);
    EXPECT_EQ(source->maxDistance, 0.f);
    frames(1);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(gamePlay()->gameplaySoundtrack.get(), source);
    // Which clip is chosen is left open; it only has to come from the list in the settings.
    const auto& clips = RunSettings::instance().gameplayMusic;
    EXPECT_NE(std::find(clips.begin(), clips.end(), source->clip()), clips.end());

    // The fade: nothing for half a second, then up to full over one second.
    frames(24);
    EXPECT_EQ(AudioListener::current()->volume(), 0.f);
    frames(26);
    EXPECT_GT(AudioListener::current()->volume(), 0.4f);
    EXPECT_LT(AudioListener::current()->volume(), 0.6f);
    frames(30);
    EXPECT_EQ(AudioListener::current()->volume(), 1.f);
}

TEST_F(GamePlayHandlerTest, SoundOffLeavesTheBackgroundSoundHidden) {
    store->setInt(keys::musicOnOff, 0);
    loadRun(0);
    EXPECT_FALSE(shown("BackgroundSound"));
}

TEST_F(GamePlayHandlerTest, StoredModeReplacesTheAuthoredOneExceptOutsideZeroToThree) {
    // Time attack is authored because none of the stored values 0, 1 and 3 leads to it. A result
    // of time attack therefore proves that the stored value was passed over, as it must be for 4,
    // 7 and -1.
    auto authoredTimeAttack = [](Scene& s) { s.findObjectOfType<Quelm_GamePlayHandler>()->mode = Mode::TimeAttack; };
    struct Case {
        int stored;
        Mode expected;
    };
    for (const Case c : {Case{0, Mode::OneWay}, Case{1, Mode::TwoWay}, Case{3, Mode::Bomb}, Case{4, Mode::TimeAttack},
                         Case{7, Mode::TimeAttack}, Case{-1, Mode::TimeAttack}}) {
        SCOPED_TRACE(c.stored);
        loadRun(c.stored, false, authoredTimeAttack);
        EXPECT_EQ(gamePlay()->mode, c.expected);
        // The stored number is kept as it is even when it does not select a mode. Code that needs
        // to recognise the fifth choice can still see the 4 here.
        EXPECT_EQ(gamePlay()->selectedModeIndex, c.stored);
        // The readout has its own mode type. Comparing the numbers requires both enums to list the
        // modes in the same order.
        EXPECT_EQ(static_cast<int>(gamePlay()->readout().mode), static_cast<int>(c.expected));
    }
}

TEST_F(GamePlayHandlerTest, SpawnsTheStoredVehicleRollingAndPaintsItFromItsSlot) {
    struct Case {
        int vehicle;
        const char* name;
        std::string_view slot;
        int scheme;
        // A pointer to the member of the handler that holds this vehicle's paints, so one loop can
        // check a different list in each case.
        std::vector<MaterialRef> Quelm_GamePlayHandler::*list;
    };
    // Each vehicle has its own slot and list, and the schemes differ as well, so reading the wrong
    // slot or the wrong list gives a different material.
    const Case cases[] = {{0, "PlayerCar1(Clone)", keys::paintX, 1, &Quelm_GamePlayHandler::mat},
                          {2, "PlayerCar3(Clone)", keys::paintZ, 3, &Quelm_GamePlayHandler::mat2},
                          {6, "PlayerCar7(Clone)", keys::paintD, 4, &Quelm_GamePlayHandler::mat6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ownership is stored under the spawned object's name, "(Clone)" included. Without this
        // entry a vehicle other than the first would be replaced by the first one.
        store->setInt(keys::owned(c.name), 1);
        store->setInt(keys::selectedPlayerCarIndex, c.vehicle);
        store->setInt(c.slot, c.scheme);
        loadRun(1);
        frames(1);
        GameObject* car = scene().findWithTag("Player");
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->name(), c.name);
        EXPECT_EQ(gamePlay()->player.get(), car);
        EXPECT_TRUE(vehicle()->isPlayerVehicle());
        EXPECT_LT(glm::angle(car->transform().rotation()), 0.01f) << "upright, facing along the road";
        // The vehicle already moves along the road after one frame, though the test gives no
        // throttle: the speed comes from the spawn.
        EXPECT_NEAR(body()->velocity().z, 22.857f, 0.2f);
        EXPECT_FALSE(vehicle()->lowBeamHeadlightsOn) << "day";
        EXPECT_EQ(vehicle()->lateralGrip,
                  scenes::playerVehicles()[static_cast<std::size_t>(c.vehicle)].highwayLateralGrip)
            << "the highway's steering";
        const std::vector<MaterialRef> paint = bodyPaint();
        // An empty list would let the loop below pass without looking at any part.
        ASSERT_FALSE(paint.empty());
        // For the second case this reads mat2[3]: the list belongs to the vehicle, the index to
        // the scheme stored in its slot.
        const MaterialRef expected = (gamePlay()->*c.list)[static_cast<std::size_t>(c.scheme)];
        for (const MaterialRef& m : paint) EXPECT_EQ(m, expected);
    }
}

TEST_F(GamePlayHandlerTest, SchemeZeroIsEachVehiclesOwnBodyPaint) {
    // The sports car has no paint slot of its own: it shares the last row's list with any other
    // vehicle, and still shows the paint bought for it.
    for (const char* car : {"PlayerCar1", "PlayerCar7"}) {
        SCOPED_TRACE(car);
        const std::string name = std::string(car) + "(Clone)";
        store->setInt(keys::owned(name), 1);
        store->setInt(keys::selectedPlayerCarIndex, car == std::string("PlayerCar1") ? 0 : 6);
        // All slots are set to zero, so the result does not depend on which slot a vehicle reads.
        for (std::string_view slot : keys::paintSlots) store->setInt(slot, 0);
        loadRun(0);
        frames(1);
        const MaterialRef own = MaterialLibrary::find(std::string(car) + " Paint");
        ASSERT_NE(own, nullptr);
        // The library's material is shared beyond this scene. Its colour is kept here and put back
        // at the end of the loop, or the change would carry over to whatever uses the material
        // next.
        const Rgba built = own->color();
        // Changed only after the vehicle was spawned and painted. The parts can show the new
        // colour only if they hold the library's own material and not a copy.
        own->setColor(rgba(0.8f, 0.1f, 0.1f));  // as the garage's red leaves it
        ASSERT_EQ(scene().findWithTag("Player")->name(), name);
        const std::vector<MaterialRef> paint = bodyPaint();
        ASSERT_FALSE(paint.empty());
        for (const MaterialRef& m : paint) {
            EXPECT_EQ(m, own);
            EXPECT_EQ(m->color(), rgba(0.8f, 0.1f, 0.1f));
        }
        // The run's paint buttons: another scheme, and back to the first, which is the own paint.
        auto* buttons = scene().findObjectOfType<ColorApplier>();
        ASSERT_NE(buttons, nullptr);
        buttons->Red();
        // A frame runs after each button before the parts are read, which gives the new scheme
        // time to reach the vehicle.
        frames(1);
        EXPECT_NE(bodyPaint().front(), own);
        buttons->Blue();
        frames(1);
        for (const MaterialRef& m : bodyPaint()) EXPECT_EQ(m, own);
        own->setColor(built);
    }
}

// Scene buttons refer to their operations by these strings, not by a C++ call. Renaming a method
// without its registration would still compile, and this lookup would then return null.
TEST_F(GamePlayHandlerTest, EveryButtonOperationIsRegistered) {
    for (const char* op :
         {"Quelm_GamePlayHandler.PausedMenu", "Quelm_GamePlayHandler.RestartGame", "Quelm_GamePlayHandler.MainMenuGame",
          "Quelm_OptionsHandler.ResumeGame", "Quelm_OptionsHandler.RestartGame", "Quelm_OptionsHandler.MainMenu",
          "Quelm_OptionsHandler.OptionsMenu", "Quelm_OptionsHandler.ChangeCamera"})
        EXPECT_NE(Operations::find(op), nullptr) << op;
    // This operation carries a yes or no: true opens the options page and false leads back to the
    // buttons.
    EXPECT_EQ(Operations::find("Quelm_OptionsHandler.OptionsMenu")->argKind, ArgKind::Bool);
}

TEST_F(GamePlayHandlerTest, BombModeDrivesThePaintedBombBusWhateverTheStoredVehicle) {
    // The stored vehicle and its ordinary paint slot are set to values that would be visible if
    // they were used. Bomb mode must ignore both and take the third entry of the bomb bus's list.
    store->setInt(keys::selectedPlayerCarIndex, 4);
    store->setInt(keys::paintBomb, 2);
    store->setInt(keys::paintB, 1);
    loadRun(3);
    frames(1);
    EXPECT_EQ(scene().findWithTag("Player")->name(), "BombedBus(Clone)");
    for (const MaterialRef& m : bodyPaint()) EXPECT_EQ(m, gamePlay()->mat7bomb[2]);
}

TEST_F(GamePlayHandlerTest, AStoredVehicleOutsideTheCatalogueOrNotOwnedFallsBackToTheFirst) {
    struct Case {
        int stored;
        const char* says;
    };
    // PlayerCar5 costs 15000 and was never bought; an old save or a hand-edited store can
    // still point at it.
    for (const Case c :
         {Case{42, "Stored vehicle 42 is outside the catalogue"},
          Case{-3, "Stored vehicle -3 is outside the catalogue"}, Case{4, "Stored vehicle 4 is not owned"}}) {
        SCOPED_TRACE(c.stored);
        store->setInt(keys::selectedPlayerCarIndex, c.stored);
        store->setInt(keys::paintX, 9);  // no such scheme either
        LogCapture log;
        loadRun(0);
        frames(1);
        EXPECT_EQ(scene().findWithTag("Player")->name(), "PlayerCar1(Clone)");
        // The handler's own index must be corrected too, since a stale 42 would point outside the
        // catalogue wherever it is used later.
        EXPECT_EQ(gamePlay()->selectedCarIndex, 0);
        EXPECT_TRUE(log.contains(c.says, LogLevel::Warning));
        EXPECT_TRUE(log.contains("Paint slot \"x\" holds 9", LogLevel::Warning));
        // The exact count also catches a warning that is repeated, for instance once per frame or
        // once per painted part.
        EXPECT_EQ(log.count(LogLevel::Warning), 2u) << "one line for the vehicle, one for the paint";
        // The paint falls back separately from the vehicle: the first vehicle is spawned, and
        // scheme 9 becomes scheme 0 of its list.
        for (const MaterialRef& m : bodyPaint()) EXPECT_EQ(m, gamePlay()->mat[0]);
    }
}

TEST_F(GamePlayHandlerTest, NightSwitchesTheLowBeamsOn) {
    // The lighting comes from the scene that is loaded, not from a stored setting. The daytime
    // counterpart is checked where the stored vehicle is spawned.
    loadRun(0, false, {}, kNightScene);
    frames(1);
    EXPECT_EQ(gamePlay()->dayOrNight, Quelm_GamePlayHandler::DayOrNight::Night);
    EXPECT_TRUE(vehicle()->lowBeamHeadlightsOn);
    EXPECT_EQ(gamePlay()->readout().dayOrNight, RunLighting::Night);
}

TEST_F(GamePlayHandlerTest, TheStartHidesTheBannersButTheTopLeftOneAndShowsIt) {
    loadRun(0);
    frames(1);
    // The list is compared in order: the hiding comes first and the showing last. The standard top
    // left banner is not among those hidden.
    const std::vector<std::string> expected = {"hide banner, bottom left",     "hide large banner, bottom left",
                                               "hide banner, bottom right",    "hide large banner, bottom right",
                                               "hide large banner, top left",  "hide banner, top right",
                                               "hide large banner, top right", "hide smart banner",
                                               "show banner, top left"};
    EXPECT_EQ(adverts(), expected);
    EXPECT_TRUE(ads->bannerShown({BannerSize::Standard, BannerCorner::TopLeft}));
}

TEST_F(GamePlayHandlerTest, PauseAndResumeWithTheirAdverts) {
    int pausedEvents = 0, resumedEvents = 0;
    Listen<> onPaused(Quelm_GamePlayHandler::OnPaused, [&] { ++pausedEvents; });
    Listen<> onResumed(Quelm_GamePlayHandler::OnResumed, [&] { ++resumedEvents; });
    loadRun(0);
    untilStarted();
    // The vehicle has to be moving before the pause; otherwise its unchanged position would prove
    // nothing about time standing still.
    drive(80.f, 10);
    // Drops the banner calls made at the start of the run, so the lists below hold only what the
    // pause and the resume add.
    ads->clear();

    ASSERT_TRUE(tap("GameplayCanvas/Pause"));
    EXPECT_TRUE(gamePlay()->paused);
    EXPECT_EQ(pausedEvents, 1);
    EXPECT_EQ(engine.time().timeScale, 0.f);
    EXPECT_TRUE(AudioListener::current()->paused());
    EXPECT_TRUE(shown("PausedMenu"));
    EXPECT_TRUE(shown("PausedButtons"));
    EXPECT_EQ(adverts(), (std::vector<std::string>{"show interstitial", "show large banner, bottom left"}));
    const Vec3 at = player()->transform().position();
    const float volume = AudioListener::current()->volume();
    frames(60);
    EXPECT_EQ(player()->transform().position(), at) << "time stands still";
    EXPECT_EQ(AudioListener::current()->volume(), volume) << "no fade while paused";

    ads->clear();
    ASSERT_TRUE(tap("PauseCanvas/PausedButtons/Resume"));
    EXPECT_FALSE(gamePlay()->paused);
    EXPECT_EQ(resumedEvents, 1);
    EXPECT_EQ(engine.time().timeScale, 1.f);
    EXPECT_FALSE(AudioListener::current()->paused());
    EXPECT_FALSE(shown("PausedMenu"));
    EXPECT_FALSE(shown("PausedButtons"));
    EXPECT_EQ(adverts(), (std::vector<std::string>{"hide large banner, bottom left"}));
    // A few frames without any input are enough, as the vehicle keeps the speed it had before the
    // pause.
    frames(5);
    EXPECT_NE(player()->transform().position(), at);
}

TEST_F(GamePlayHandlerTest, OptionsPagesAndTheCameraCycle) {
    loadRun(0);
    untilStarted();
    ASSERT_TRUE(tap("GameplayCanvas/Pause"));
    ASSERT_TRUE(tap("PauseCanvas/PausedButtons/Options"));
    EXPECT_TRUE(shown("OptionsMenu"));
    EXPECT_FALSE(shown("OptionsMenu_PP"));
    EXPECT_FALSE(shown("PausedButtons"));
    ASSERT_TRUE(tap("PauseCanvas/OptionsMenu/Back"));
    EXPECT_FALSE(shown("OptionsMenu"));
    EXPECT_TRUE(shown("PausedButtons"));

    // The setting decides which of two option pages opens. It is changed between two openings, so
    // the page must be chosen at each call and not once at load.
    RunSettings::instance().postProcessing = true;
    auto* options = scene().findObjectOfType<Quelm_OptionsHandler>();
    options->OptionsMenu(true);
    EXPECT_FALSE(shown("OptionsMenu"));
    EXPECT_TRUE(shown("OptionsMenu_PP"));
    options->OptionsMenu(false);
    EXPECT_FALSE(shown("OptionsMenu_PP"));

    // The cycle is third person, first person, top and back to third person. Three steps are
    // needed to see that it wraps round.
    RunCamera* camera = scene().findObjectOfType<RunCamera>();
    ASSERT_EQ(camera->mode, RunCameraMode::ThirdPerson);
    options->ChangeCamera();
    EXPECT_EQ(camera->mode, RunCameraMode::FirstPerson);
    options->ChangeCamera();
    EXPECT_EQ(camera->mode, RunCameraMode::Top);
    options->ChangeCamera();
    EXPECT_EQ(camera->mode, RunCameraMode::ThirdPerson);
    ASSERT_TRUE(tap("PauseCanvas/PausedButtons/Resume"));
    // The button on the driving screen must step the same cycle as the options menu, so from third
    // person it leads to first person.
    ASSERT_TRUE(tap("GameplayCanvas/Camera"));
    EXPECT_EQ(camera->mode, RunCameraMode::FirstPerson);
}

TEST_F(GamePlayHandlerTest, CrashCountIsShownEveryFrame) {
    loadRun(4);
    untilStarted();
    // The count is set directly, without any collision, to show that the handler copies it from
    // the player in the next frame.
    player()->crashes = 3;
    frames(1);
    EXPECT_EQ(gamePlay()->crash, 3);
    EXPECT_EQ(text("Crashes"), "3");
}

TEST_F(GamePlayHandlerTest, AMilestonePaysOnceAndItsTextShowsThreeSecondsFromWhenItAppears) {
    store->setInt(keys::currency, 1000);
    LogCapture log;
    loadRun(0);
    untilStarted();
    Quelm_PlayerHandler& p = *player();
    // Crawling through the window, 4 seconds in it: the bonus comes once, and the text goes
    // three seconds after it appeared, not three seconds after the window.
    auto inWindow = [&](int count) {
        for (int i = 0; i < count; ++i) {
            p.distance = 0.52f;
            drive(60.f, 1);
            p.distance = 0.52f;
        }
    };
    inWindow(1);
    EXPECT_TRUE(shown("Distancetext"));
    // Together with the first frame this makes 149 frames, or 2.98 seconds. Two more make 3.02
    // seconds, just past the limit, and the last 49 bring the stay to 200 frames, or 4 seconds.
    inWindow(148);
    EXPECT_EQ(text("Distancetext"), "      +20");
    EXPECT_EQ(text("Distancetext1"), "500 Meters Crossed");
    EXPECT_TRUE(shown("Distancetext")) << "2.98 seconds up";
    inWindow(2);
    EXPECT_FALSE(shown("Distancetext")) << "3 seconds up, though still in the window";
    inWindow(49);
    EXPECT_FALSE(shown("Distancetext"));
    EXPECT_EQ(stored(keys::currency), 1020);
    EXPECT_TRUE(gamePlay()->milestonePaid(0));
    // Cleared so that the message checked below must come from the one frame after the window.
    log.clear();
    p.distance = 0.56f;
    frames(1);
    EXPECT_EQ(stored(keys::currency), 1020);
    EXPECT_TRUE(log.contains("No worries", LogLevel::Info));
}

TEST_F(GamePlayHandlerTest, DrivingPastTheFirstTwoMilestonesPaysFiftyInAll) {
    store->setInt(keys::currency, 1000);
    loadRun(0);
    untilStarted();
    Quelm_PlayerHandler& p = *player();
    while (p.distance < 1.1f) drive(150.f, 1);
    EXPECT_EQ(stored(keys::currency), 1000 + 20 + 30);
    EXPECT_EQ(text("Distancetext1"), "1000 Meters Crossed");
    EXPECT_TRUE(gamePlay()->milestonePaid(1));
    EXPECT_FALSE(gamePlay()->milestonePaid(2));
}

TEST_F(GamePlayHandlerTest, GameOverWaitsARealSecondThenPausesAndKeepsTheBestScore) {
    struct Case {
        int storedBest;
        int expected;
    };
    // The score of 1234.9 is cut to 1234, not rounded. It beats 1000 and leaves 2000 alone. With
    // 1234 already stored nothing changes, whereas rounding up would store 1235.
    for (const Case c : {Case{1000, 1234}, Case{2000, 2000}, Case{1234, 1234}}) {
        SCOPED_TRACE(c.storedBest);
        store->setInt(keys::bestScoreTimeAttack, c.storedBest);
        // Read anew in each case because the store keeps its values across the loop, so the count
        // has already grown by the second pass.
        const int played = stored(keys::totalPlayedCount);
        int pausedEvents = 0;
        Listen<> onPaused(Quelm_GamePlayHandler::OnPaused, [&] { ++pausedEvents; });
        loadRun(2);
        untilStarted();
        drive(60.f, 5);
        Quelm_PlayerHandler& p = *player();
        ads->clear();
        p.score = 1234.9f;
        p.OnGameOver();
        EXPECT_FALSE(gamePlay()->gameplayCanvas->enabled());
        EXPECT_EQ(scene().find("GameplayCanvas")->getComponent<Canvas>()->enabled(), false);
        EXPECT_EQ(scene().find("RunSounds")->getComponent<AudioSource>()->playCount(), 1) << "the crash sound";
        engine.setTimeScale(0.f);  // even with time stopped the wait ends: it counts real time
        // At 0.02 seconds a frame, 49 frames are 0.98 seconds and the next one completes the
        // second. Checking on both sides pins the length of the wait.
        frames(49);
        EXPECT_EQ(pausedEvents, 0);
        EXPECT_EQ(stored(keys::totalPlayedCount), played);
        frames(1);
        EXPECT_EQ(pausedEvents, 1);
        EXPECT_TRUE(shown("PausedMenu"));
        EXPECT_FALSE(gamePlay()->paused) << "the end pauses without the pause switch";
        EXPECT_EQ(stored(keys::bestScoreTimeAttack), c.expected);
        EXPECT_EQ(stored(keys::totalPlayedCount), played + 1);
        EXPECT_EQ(adverts(), (std::vector<std::string>{"show interstitial", "show large banner, bottom left",
                                                       "show interstitial"}));
        // Only the key of the mode that was played may be written; a run in time attack must leave
        // the one way score absent.
        EXPECT_FALSE(store->hasKey(keys::bestScoreOneWay));
    }
}

TEST_F(GamePlayHandlerTest, AfterTheRunResumeNeverHidesTheEndOfRunMenu) {
    loadRun(0);
    untilStarted();
    player()->OnGameOver();
    // Five frames more than the one-second wait after the end of a run, so the end menu is
    // certainly up.
    frames(55);
    ASSERT_TRUE(shown("PausedMenu"));
    EXPECT_FALSE(shown("Resume")) << "nothing to resume";
    // The resume path, by the pause menu and by the pause key, any number of times.
    auto* options = scene().findObjectOfType<Quelm_OptionsHandler>();
    // Both ways of resuming are tried in turn, as either could unfreeze time or hide the menu.
    // Repeating them shows that no hidden on and off state builds up between calls.
    for (int i = 0; i < 3; ++i) {
        options->ResumeGame();
        gamePlay()->PausedMenu();
        frames(1);
    }
    EXPECT_TRUE(shown("PausedMenu"));
    EXPECT_TRUE(shown("PausedButtons"));
    EXPECT_TRUE(shown("ResultsPanel"));
    EXPECT_EQ(engine.time().timeScale, 0.f);
    EXPECT_FALSE(gamePlay()->paused);
    // Play again, or back to the garage: both a tap away.
    EXPECT_TRUE(tap("PauseCanvas/PausedButtons/Restart"));
    // A scene change asked for by a button takes effect in the next frame, so one must run before
    // the active scene is read.
    frames(1);
    EXPECT_EQ(engine.activeSceneIndex(), kDayScene);
    untilStarted();
    EXPECT_TRUE(tap("GameplayCanvas/Pause"));
    // The end of the earlier run hid this button. The reloaded scene must offer it again, so the
    // hiding must not outlive the scene.
    EXPECT_TRUE(shown("Resume")) << "a new run can be paused and resumed again";
    EXPECT_TRUE(tap("PauseCanvas/PausedButtons/Resume"));
    player()->OnGameOver();
    frames(55);
    EXPECT_TRUE(tap("PauseCanvas/PausedButtons/MainMenu"));
    frames(1);
    EXPECT_EQ(engine.activeSceneIndex(), 1);
}

TEST_F(GamePlayHandlerTest, TheFifthChoiceKeepsTheBestScoreOfTheAuthoredMode) {
    // A stored choice of 4 selects no mode of its own and leaves the authored one in place. One
    // way is authored here, so that the key that gets written shows which mode was used.
    auto authored = [](Scene& s) { s.findObjectOfType<Quelm_GamePlayHandler>()->mode = Mode::OneWay; };
    loadRun(4, false, authored);
    untilStarted();
    player()->score = 500.f;
    player()->OnGameOver();
    frames(60);
    EXPECT_EQ(stored(keys::bestScoreOneWay), 500) << "the authored mode's key";
    EXPECT_EQ(stored(keys::totalPlayedCount), 1);
}

TEST_F(GamePlayHandlerTest, CountersStopAtTheTopInsteadOfWrapping) {
    // Adding one to the largest 32-bit value would overflow a signed integer, which C++ leaves
    // undefined. The counter has to stay at 2147483647.
    store->setInt(keys::totalPlayedCount, std::numeric_limits<std::int32_t>::max());
    loadRun(0);
    untilStarted();
    player()->OnGameOver();
    frames(60);
    EXPECT_EQ(stored(keys::totalPlayedCount), std::numeric_limits<std::int32_t>::max());
}

TEST_F(GamePlayHandlerTest, AMilestonePaidAtTheTopOfTheMoneyCounterStopsThere) {
    // Only 5 below the top, so the milestone's 20 does not fit. The sum must stop at the largest
    // value, and the milestone still counts as paid.
    store->setInt(keys::currency, std::numeric_limits<std::int32_t>::max() - 5);
    loadRun(0);
    untilStarted();
    Quelm_PlayerHandler& p = *player();
    p.distance = 0.52f;
    drive(60.f, 1);
    ASSERT_TRUE(gamePlay()->milestonePaid(0));
    EXPECT_EQ(stored(keys::currency), std::numeric_limits<std::int32_t>::max());
}

TEST_F(GamePlayHandlerTest, RestartReloadsTheRunAndTheSceneLoadClearsThePause) {
    loadRun(0);
    untilStarted();
    ASSERT_TRUE(tap("GameplayCanvas/Pause"));
    ads->clear();
    ASSERT_TRUE(tap("PauseCanvas/PausedButtons/Restart"));
    // The list is exact, so it also fixes that the large banner is hidden twice on the way out,
    // before the interstitial is shown.
    EXPECT_EQ(adverts(), (std::vector<std::string>{"hide large banner, bottom left", "hide large banner, bottom left",
                                                   "show interstitial"}));
    // This reference does not keep the handler alive. It turns empty once the old scene is
    // destroyed, which proves that the scene was rebuilt and not merely reset.
    const Ref<Quelm_GamePlayHandler> before(gamePlay());
    frames(1);
    EXPECT_FALSE(before) << "the old scene is gone";
    EXPECT_EQ(engine.activeSceneIndex(), kDayScene);
    EXPECT_EQ(engine.time().timeScale, 1.f);
    EXPECT_FALSE(AudioListener::current()->paused());
    EXPECT_FALSE(gamePlay()->paused);
    // The new run goes through its start delay again and does not carry on from the old one.
    EXPECT_FALSE(gamePlay()->gameStarted);
}

TEST_F(GamePlayHandlerTest, MainMenuGameLoadsTheGarage) {
    loadRun(0);
    frames(1);
    ads->clear();
    // Called on the handler directly. This way out only hides the large banner, while the pause
    // menu's garage button also shows an interstitial.
    gamePlay()->MainMenuGame();
    frames(1);
    EXPECT_EQ(engine.activeSceneIndex(), scene_table::kMainMenu);
    EXPECT_EQ(adverts(), (std::vector<std::string>{"hide large banner, bottom left"}));
}

TEST_F(GamePlayHandlerTest, ThePauseMenusGarageButtonCreditsTheRunMoneyOnce) {
    store->setInt(keys::currency, 300);
    // The run's money is kept apart from the player's currency until the run is left: 300 plus 15
    // gives 315.
    store->setInt(keys::money, 15);
    loadRun(0);
    untilStarted();
    ASSERT_TRUE(tap("GameplayCanvas/Pause"));
    ads->clear();
    // Fetched before the tap so that the second call can be made on the same object while the old
    // scene is still loaded.
    auto* options = scene().findObjectOfType<Quelm_OptionsHandler>();
    ASSERT_TRUE(tap("PauseCanvas/PausedButtons/MainMenu"));
    EXPECT_EQ(stored(keys::currency), 315);
    EXPECT_EQ(stored(keys::money), 0) << "credited, so cleared";
    EXPECT_EQ(adverts(), (std::vector<std::string>{"hide large banner, bottom left", "show interstitial"}));
    // The scene changes only in the next frame, so a second tap can still arrive. It finds the run
    // money already cleared and adds nothing.
    options->MainMenu();  // a second tap in the same frame
    EXPECT_EQ(stored(keys::currency), 315);
    frames(1);
    EXPECT_EQ(engine.activeSceneIndex(), scene_table::kMainMenu);

    // A later run without hits has nothing to credit.
    loadRun(0);
    untilStarted();
    ASSERT_TRUE(tap("GameplayCanvas/Pause"));
    ASSERT_TRUE(tap("PauseCanvas/PausedButtons/MainMenu"));
    EXPECT_EQ(stored(keys::currency), 315);
}

}  // namespace
}  // namespace bl
