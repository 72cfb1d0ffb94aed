// The track map of the race screens: the circuit's outline and a dot where each racer is, in
// the rank board's order with the leader ringed, inside its box and clear of every control at
// each screen shape; the CONTROLS page's switch turns it off for good.

#include "race/track_map.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/entries.h"
#include "core/keys.h"
#include "core/scene_table.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "platform/racekit/race_director.h"
#include "platform/racekit/racer_stats.h"
#include "platform/racekit/rank_board.h"
#include "platform/store/save_store.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include "race/lap_screen.h"
#include "scenes/build_list.h"
#include "tests/support/game_test.h"
#include "tests/support/layout_check.h"
#include "tests/support/screen_check.h"
#include "tests/support/temp_dir.h"

namespace bl {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class TrackMapTest : public testing::GameTest {
protected:
    // Starts the scene and runs it for the given time at 60 frames a second, so 18 seconds is
    // about 1080 frames. The start is checked with EXPECT because ASSERT cannot be used in a
    // function that returns a value. The map is searched for with true so that a switched-off one
    // is found as well, which the last test relies on.
    TrackMap* startRace(int index, double seconds) {
        EXPECT_TRUE(engine.startScene(index));
        engine.runFrames(static_cast<int>(seconds / kFrame), kFrame);
        return engine.activeScene().findObjectOfType<TrackMap>(true);
    }

    /// The map is one scale and no turn of the ground seen from above: every pair of racers is
    /// as far apart on the map, in the same direction, as on the track, times one scale.
    static void expectDotsWhereTheRacersAre(const TrackMap& map) {
        const auto& shown = map.shown();
        // Two racers are needed to derive the scale. A failed ASSERT here leaves only this helper,
        // and the calling test carries on.
        ASSERT_GE(shown.size(), 2u);
        // Seen from above, height is dropped: world x runs along the map's x and world z along the
        // map's y.
        auto world = [](const TrackMap::Shown& s) {
            const Vec3 p = s.racer->transform().position();
            return Vec2(p.x, p.z);
        };
        auto onMap = [](const TrackMap::Shown& s) {
            return s.dot->gameObject().getComponent<RectTransform>()->anchoredPosition;
        };
        // The scale is not read from the map but measured from the first two racers, who must
        // therefore stand apart. Each pair is then held to this one scale, so a stretched or
        // turned map fails.
        const float scale =
            glm::length(onMap(shown[0]) - onMap(shown[1])) / glm::length(world(shown[0]) - world(shown[1]));
        EXPECT_GT(scale, 0.f);
        // Dot positions are measured from the middle of the area, so a dot is inside while neither
        // coordinate exceeds half the size. An area 200 wide allows x from -100 to 100.
        const Vec2 half = map.area->sizeDelta * 0.5f;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_LE(std::abs(onMap(shown[i]).x), half.x) << i;
            EXPECT_LE(std::abs(onMap(shown[i]).y), half.y) << i;
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                // With a scale of 0.5, a racer 40 metres further along x must have its dot 20
                // units further right. An error of less than one unit is accepted.
                const Vec2 expected = (world(shown[j]) - world(shown[i])) * scale;
                EXPECT_LT(glm::distance(onMap(shown[j]) - onMap(shown[i]), expected), 1.f) << i << " to " << j;
            }
        }
        // The leader's ring sits under the first dot.
        ASSERT_NE(map.leaderMark(), nullptr);
        EXPECT_TRUE(map.leaderMark()->gameObject().activeInHierarchy());
        // Compared exactly, since the ring must take the very position of the first dot and not
        // merely lie near it.
        EXPECT_EQ(map.leaderMark()->gameObject().getComponent<RectTransform>()->anchoredPosition, onMap(shown[0]));
    }
};

TEST_F(TrackMapTest, ACircuitRaceShowsEveryRacerInTheRankBoardsOrderWhereItIs) {
    // Long enough for the start to be over and the racers to have spread out. The state is
    // asserted below, so a longer start sequence would show up there first.
    TrackMap* map = startRace(scene_table::kOvalCircuit, 18.0);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->gameObject().activeInHierarchy());
    racekit::RaceDirector* race = racekit::RaceDirector::instance();
    ASSERT_EQ(race->raceState(), racekit::RaceState::Racing);
    const auto board = race->rankBoard()->racers();
    // Asserted before the loop because the map's entries are indexed by the board's positions.
    ASSERT_EQ(map->shown().size(), board.size());
    int players = 0;
    for (std::size_t i = 0; i < board.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(map->shown()[i].racer, board[i].racer);
        const Rgba colour = map->shown()[i].dot->color;
        if (board[i].stats->isPlayer) {
            ++players;
            EXPECT_EQ(colour, map->playerColor);
        } else {
            EXPECT_EQ(colour, map->racerColor);
        }
    }
    // Without this count the colour checks would also pass on a board where no racer is marked as
    // the player.
    EXPECT_EQ(players, 1);
    expectDotsWhereTheRacersAre(*map);
}

TEST_F(TrackMapTest, TheLapRaceShowsItsFourRacersInTheOrderOfItsStandings) {
    // Stored before the scene starts, so that the level is already in place when the race is set
    // up.
    store->setInt(keys::mullevel, 1);
    TrackMap* map = startRace(scene_table::kLapRace, 14.0);
    ASSERT_NE(map, nullptr);
    const LapStandings* standings = engine.activeScene().findObjectOfType<LapStandings>();
    ASSERT_NE(standings, nullptr);
    ASSERT_EQ(map->shown().size(), standings->order().size());
    EXPECT_EQ(map->shown().size(), 4u);
    for (std::size_t i = 0; i < map->shown().size(); ++i)
        EXPECT_EQ(map->shown()[i].racer, standings->racers[standings->order()[i]].body.get()) << i;
    expectDotsWhereTheRacersAre(*map);
}

// The map stands where no finger is needed: no control shares any of its area at any shape of
// screen, and every control still takes a tap with it up.
TEST_F(TrackMapTest, EveryControlStaysClearAndTappableWithTheMapOn) {
    for (int index : {scene_table::kOvalCircuit, scene_table::kLapRace}) {
        store->setInt(keys::mullevel, 1);
        TrackMap* map = startRace(index, 12.0);
        ASSERT_NE(map, nullptr);
        ASSERT_TRUE(map->gameObject().activeInHierarchy());
        Scene& scene = engine.activeScene();
        // One wide, one extra wide and one nearly square screen: 16:9, 20:9 and 4:3. The
        // rectangles are computed for the given size, so the race need not be started again for
        // each.
        for (const Vec2 screen : {Vec2{1280.f, 720.f}, Vec2{1600.f, 720.f}, Vec2{1024.f, 768.f}}) {
            SCOPED_TRACE(std::to_string(index) + " at " + std::to_string(screen.x) + "x" + std::to_string(screen.y));
            const UiRect box = canvasRectOf(map->gameObject(), screen);
            const UiRect all = canvasRectOf(*scene.find("RaceCanvas"), screen);
            EXPECT_GE(box.min.x, all.min.x);
            EXPECT_GE(box.min.y, all.min.y);
            int controls = 0;
            for (const auto& o : scene.objects()) {
                const Selectable* s = o->getComponent<Selectable>();
                const EventTrigger* t = o->getComponent<EventTrigger>();
                // A control is anything active that carries a Selectable or an EventTrigger.
                // Looking for buttons alone would miss controls that only have a trigger.
                if (!o->activeInHierarchy() || (!s && !t)) continue;
                ++controls;
                const UiRect r = canvasRectOf(*o, screen);
                // Two rectangles are apart when one lies wholly to one side of the other. Touching
                // edges are allowed: a control ending at x 200 is clear of a map that begins at
                // 200.
                const bool apart =
                    r.max.x <= box.min.x || r.min.x >= box.max.x || r.max.y <= box.min.y || r.min.y >= box.max.y;
                EXPECT_TRUE(apart) << testing::screenPath(*o) << " is under the map";
            }
            // Guards the loop above, which would pass without checking anything if the scene's
            // controls were not found.
            EXPECT_GE(controls, 5) << "the pedals, the steering and pause";
            // Only faults that name the map count here, so a fault in another part of the screen
            // does not fail this test.
            for (const std::string& fault : testing::checkScreen(scene, screen).faults)
                EXPECT_EQ(fault.find("TrackMap"), std::string::npos) << fault;
            for (const std::string& fault : testing::checkLayout(scene, screen).faults)
                EXPECT_EQ(fault.find("TrackMap"), std::string::npos) << fault;
        }
    }
}

TEST_F(TrackMapTest, TheControlsPageSwitchTurnsTheMapOffForEveryRace) {
    EXPECT_TRUE(trackMapOn()) << "on in a new save";
    ASSERT_TRUE(engine.startScene(scene_table::kOvalCircuit));
    Scene& scene = engine.activeScene();
    // The switch is built by hand inside a race scene instead of opening the CONTROLS page. Its
    // caption is handed over during setup, and one frame runs before the text is read.
    Text& caption = *scene.createObject("Caption").addComponent<Text>();
    auto* toggle =
        scene.createObject("Switch").addComponentWith<TrackMapSwitch>([&](TrackMapSwitch& s) { s.caption = &caption; });
    engine.runFrame(kFrame);
    EXPECT_EQ(caption.text, "TRACK MAP: ON");
    toggle->toggle();
    // The fallback passed here is true, so false can only come from an entry that the switch
    // really stored.
    EXPECT_FALSE(getBoolEntry(*store, keys::trackMap, true));
    EXPECT_EQ(caption.text, "TRACK MAP: OFF");
    // Each scene is started afresh and must pick the setting up from the store. The map object
    // still exists; it is only inactive.
    for (int index : {scene_table::kOvalCircuit, scene_table::kLapRace}) {
        TrackMap* map = startRace(index, 0.5);
        ASSERT_NE(map, nullptr);
        EXPECT_FALSE(map->gameObject().activeInHierarchy()) << index;
    }
}

}  // namespace
}  // namespace bl
