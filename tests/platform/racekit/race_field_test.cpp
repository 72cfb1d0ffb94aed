// The field of a game race scene: a mix of the game's buses, racing stock whatever the player
// has bought.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "core/keys.h"
#include "core/scene_table.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/racekit/race_director.h"
#include "platform/racekit/racer_stats.h"
#include "platform/store/save_store.h"
#include "platform/vehicle/vehicle_controller.h"
#include "scenes/build_list.h"
#include "tests/support/temp_dir.h"

namespace bl::racekit {
namespace {

TEST(RaceField, TheOpponentsRaceStockWhateverThePlayerBought) {
    log::setEcho(false);
    scenes::registerTemplates();
    bl::testing::TempDir dir;
    std::unique_ptr<SaveStore> store = SaveStore::open(dir / "save.db");
    SaveStore::setActive(store.get());
    store->setInt(keys::selectedPlayerCarIndex, 0);
    store->setInt(keys::mullevel, 3);
    const std::string mine = "PlayerCar1(Clone)";
    for (const std::string& key : {keys::speedLevel(mine), keys::handlingLevel(mine), keys::brakeLevel(mine)})
        store->setInt(key, 5);
    store->setInt(keys::nos(mine), 1);
    store->setInt(keys::turbo(mine), 1);
    {
        Engine engine;
        engine.setBuildList(scenes::buildList());
        ASSERT_TRUE(engine.startScene(scene_table::kOvalCircuit));
        engine.runFrames(3, 1.0 / 60.0);
        const RaceDirector* race = RaceDirector::instance();
        ASSERT_NE(race, nullptr);
        ASSERT_GE(race->racers().size(), 2u);
        const auto* player = race->racers()[0]->getComponent<VehicleController>();
        ASSERT_NE(player, nullptr);
        EXPECT_TRUE(player->useNOS) << "the player's car has what was bought";
        std::set<std::string> models;
        for (std::size_t i = 1; i < race->racers().size(); ++i) {
            const GameObject& o = *race->racers()[i];
            const auto* c = o.getComponent<VehicleController>();
            const std::string name = o.getComponent<RacerStats>()->vehicleName;
            SCOPED_TRACE(name);
            models.insert(name);
            EXPECT_FALSE(c->useNOS);
            EXPECT_FALSE(c->useTurbo);
            // No rival in a quicker bus than the player's stock one: a good player can win.
            EXPECT_LE(c->maximumSpeed, 1.03f * 150.f);
            if (name != "PlayerCar1") continue;
            // The city bus as it leaves the factory, though the player's has level 5 of each.
            EXPECT_EQ(c->maximumSpeed, 150.f);
            EXPECT_EQ(c->steeringAssistStrength, 1.f);
            EXPECT_EQ(c->brakingAssistStrength, 1.f);
        }
        EXPECT_TRUE(models.contains("PlayerCar1")) << "some rivals drive the player's model";
        EXPECT_GE(models.size(), 2u) << "a mix of the game's buses";
        EXPECT_GT(player->maximumSpeed, race->racers()[1]->getComponent<VehicleController>()->maximumSpeed);
    }
    SaveStore::setActive(nullptr);
}

}  // namespace
}  // namespace bl::racekit
