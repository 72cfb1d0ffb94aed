#pragma once
// A race scene for the race screen's tests: the real race screen (scenes/race_screen.h) and a
// real race manager with its ranking, over racers the test sets up by hand (a RacerStats per
// racer, the player tagged "Player" with its gauges), a fresh store in a temporary folder, and
// the "Startup" and "MainMenu" scenes the screen leaves for. The race manager has no track, so
// it spawns nothing and leaves the racers' numbers to the test; its count-down and pause work
// as in a race.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/racekit/circuit_controllers.h"
#include "platform/racekit/drift_scorer.h"
#include "platform/racekit/race_director.h"
#include "platform/racekit/racer_stats.h"
#include "platform/racekit/rank_board.h"
#include "platform/store/save_store.h"
#include "platform/ui/graphic.h"
#include "race/race_ui.h"
#include "scenes/race_screen.h"
#include "tests/support/temp_dir.h"

namespace bl::testing {

class RaceUiTest : public ::testing::Test {
protected:
    /// One physics step a frame.
    static constexpr double kFrame = 0.02;
    static constexpr int kRaceScene = 2;

    void SetUp() override {
        log::setEcho(false);
        store = SaveStore::open(dir / "save.db");
        SaveStore::setActive(store.get());
        engine.setBuildList({{"Startup", {}}, {"MainMenu", {}}, {"RaceFixture", [this](Scene& s) { buildRace(s); }}});
    }
    void TearDown() override { SaveStore::setActive(nullptr); }

    /// Loads the race scene and runs its first frame (the screen's start); `extra` runs on the
    /// race screen and race manager before they wake.
    void load(racekit::RaceType type = racekit::RaceType::Circuit,
              std::function<void(RaceUI&, racekit::RaceDirector&)> extra = {}) {
        type_ = type;
        extra_ = std::move(extra);
        ASSERT_TRUE(engine.startScene(kRaceScene));
        frames(1);
    }

    Scene& scene() { return engine.activeScene(); }
    RaceUI& ui() { return *RaceUI::instance(); }
    racekit::RaceDirector& race() { return *racekit::RaceDirector::instance(); }
    racekit::RankBoard& board() { return *race().rankBoard(); }

    void frames(int n) { engine.runFrames(n, kFrame); }
    void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }

    /// A racer at the back of the ranking. The first one made is the player, tagged "Player"
    /// and carrying a car's gauges (and a drift scorer in a drift race).
    racekit::RacerStats& racer(const std::string& name, const std::string& vehicle = "Car") {
        GameObject& o = scene().createObject(name);
        auto* stats = o.addComponent<racekit::RacerStats>();
        stats->racerName = name;
        stats->vehicleName = vehicle;
        if (board().totalRacers() == 0) {
            o.setTag("Player");
            stats->isPlayer = true;
            o.addComponent<racekit::CircuitCarController>();
            if (type_ == racekit::RaceType::Drift) o.addComponent<racekit::DriftScorer>();
        }
        board().add(o, *stats);
        return *stats;
    }
    /// Racers named "R1".."Rn", the first being the player; one frame so the screen finds it.
    std::vector<racekit::RacerStats*> racers(int n) {
        std::vector<racekit::RacerStats*> out;
        for (int i = 1; i <= n; ++i) out.push_back(&racer("R" + std::to_string(i)));
        frames(1);
        return out;
    }
    racekit::CircuitCarController& gauges() {
        return *scene().findWithTag("Player")->getComponent<racekit::CircuitCarController>();
    }

    static std::string text(const Ref<Text>& t) { return t ? t->text : std::string("<none>"); }
    static bool shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
    int stored(std::string_view key) const { return store->getInt(key); }

    TempDir dir;
    std::unique_ptr<SaveStore> store;
    Engine engine;

private:
    void buildRace(Scene& s) {
        RaceUI& screen = scenes::buildRaceScreen(s);
        GameObject& manager = s.createObject("RaceManager");
        auto* director = manager.addComponent<racekit::RaceDirector>();
        director->raceType = type_;
        director->autoStartAfter = 0.f;  // the grid waits for the start button
        if (extra_) extra_(screen, *director);
    }

    racekit::RaceType type_ = racekit::RaceType::Circuit;
    std::function<void(RaceUI&, racekit::RaceDirector&)> extra_;
};

}  // namespace bl::testing
