// The lap scene as the game builds it: the chosen vehicle, its opponents, a bus's parts on the
// line, the pause.

#include "tests/race/lap_scene_support.h"

namespace bl::testing {
namespace {

TEST_F(LapSceneTest, TheChosenVehicleRacesThreeOpponentsOfItsKind) {
    store->setInt(keys::selectedPlayerCarIndex, 3);
    load(false);
    EXPECT_EQ(engine->activeSceneName(), "LapRace");
    const StartRace& start = *scene().findObjectOfType<StartRace>();
    for (int i = 0; i < StartRace::kVehicles; ++i)
        EXPECT_EQ(start.Player[static_cast<std::size_t>(i)]->activeSelf(), i == 3) << i;
    EXPECT_EQ(start.Player[3]->name(), "PlayerCar4(Clone)") << "the garage's keys reach it";
    EXPECT_TRUE(start.CamerasMain[3]->activeInHierarchy());
    EXPECT_FALSE(start.Camerasfin[3]->activeInHierarchy());

    for (const char* tag : {"NPC01", "NPC02", "NPC03"}) {
        SCOPED_TRACE(tag);
        GameObject* opponent = scene().findWithTag(tag);
        ASSERT_NE(opponent, nullptr);
        EXPECT_EQ(opponent->getComponent<VehicleController>()->maximumSpeed,
                  start.Player[3]->getComponent<VehicleController>()->maximumSpeed);
        int tagged = 0, player = 0;
        for (Collider* c : opponent->getComponentsInChildren<Collider>(true)) {
            tagged += c->gameObject().compareTag(tag);
            player += c->gameObject().compareTag("Hi");
        }
        EXPECT_EQ(tagged, 1) << "one crossing, one count";
        EXPECT_EQ(player, 0);
    }
}

TEST_F(LapSceneTest, AStoredVehicleOutsideTheSevenRacesTheFirst) {
    store->setInt(keys::selectedPlayerCarIndex, 12);
    LogCapture log;
    load(false);
    EXPECT_EQ(race().chosen(), 0);
    EXPECT_TRUE(race().playerVehicle()->gameObject().activeSelf());
    EXPECT_TRUE(log.contains("Stored vehicle 12 is not one of", LogLevel::Warning));
}

TEST_F(LapSceneTest, ABusDrivenOverTheLineCountsOneLapForAllItsParts) {
    load(false, true);
    seconds(6.5);  // past "GO!"
    VehicleController* bus = race().playerVehicle();
    Rigidbody* body = bus->rigidbody();
    const StartRace& start = *scene().findObjectOfType<StartRace>();
    // Behind the line, rolling over it at 50 km/h: the body and the roof both enter.
    const Vec3 line = start.gameObject().transform().position();
    const Vec3 at{line.x - 3.5f, bus->transform().position().y, line.z - 15.f};
    bus->transform().setPosition(at);
    body->setPosition(at);
    body->setVelocity({0.f, 0.f, 14.f});
    LogCapture log;
    seconds(2.5);
    ASSERT_TRUE(log.contains("here i am"));
    std::size_t entries = 0;
    for (const LogLine& l : log.lines()) entries += l.text == "here i am";
    EXPECT_GE(entries, 2u) << "the fixture should show several parts entering";
    EXPECT_EQ(store->getInt(keys::lap), 2);
    EXPECT_EQ(start.lapsdone, 1);
}

TEST_F(LapSceneTest, ThePauseButtonStopsTimeAndTheWayBackOpensTheGarage) {
    load(false);
    seconds(7.0);
    UiSystem& ui = scene().system<UiSystem>();
    ASSERT_TRUE(ui.press("Pause"));
    const double clock = LapTimeManager::seconds();
    seconds(2.0);
    EXPECT_EQ(engine->time().timeScale, 0.f);
    EXPECT_EQ(LapTimeManager::seconds(), clock);
    ASSERT_TRUE(ui.press("Resume"));
    seconds(1.0);
    EXPECT_GT(LapTimeManager::seconds(), clock);
    ASSERT_TRUE(ui.press("Pause"));
    ASSERT_TRUE(ui.press("PauseGarage"));
    frames(1);
    EXPECT_EQ(engine->activeSceneIndex(), scene_table::kStartup);
    EXPECT_EQ(engine->time().timeScale, 1.f);
    seconds(3.1);
    EXPECT_EQ(engine->activeSceneIndex(), scene_table::kMainMenu);
}

}  // namespace
}  // namespace bl::testing
