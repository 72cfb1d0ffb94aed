/*
 * Casts rays into one fixed scene and checks what they hit, how far away, and what they pass by.
 * The fixture lines up a traffic car, a trigger around it and a wall along +x, with an object on
 * the ignored layer along -x, so a ray from the origin meets them in a known order. Layer mask,
 * trigger option and reach then decide which one is reported. Several tests move or switch off an
 * object and cast again without a step, since a query has to see the change at once.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/scene.h"
#include "platform/physics/physics.h"
#include "tests/platform/physics/physics_test_support.h"

namespace bl {
namespace {

using testing::PhysicsScene;

constexpr int kTrafficLayer = 8;

class PhysicsRaycast : public ::testing::Test {
protected:
    // Along the line y = 1, z = 0 the zone covers x from 1 to 5, the body 2 to 4 and the wall 7.5
    // to 8.5; the ignored object lies between -3.5 and -2.5. The distances expected in the tests
    // come from these faces.
    PhysicsRaycast()
        : world([](Scene& s) {
              testing::ground(s);
              // A traffic car: a solid body and a larger trigger around it, on the traffic layer.
              GameObject& car = s.createObject("TrafficCar");
              car.setLayer(kTrafficLayer);
              car.transform().setPosition({3, 1, 0});
              // Kinematic, so the car stays where it is put instead of falling. The two boxes
              // below have no body of their own and move with this one.
              car.addComponent<Rigidbody>()->setKinematic(true);
              GameObject& body = testing::box(s, "Body", {3, 1, 0}, {2, 1.5f, 4}, 0.f, &car);
              body.setLayer(kTrafficLayer);
              GameObject& zone = testing::box(s, "Zone", {3, 1, 0}, {4, 3, 6}, 0.f, &car);
              zone.setLayer(kTrafficLayer);
              zone.getComponent<BoxCollider>()->setTrigger(true);
              // A wall on the default layer beyond it.
              testing::box(s, "Wall", {8, 1, 0}, {1, 4, 10}, 0.f);
              GameObject& hidden = testing::box(s, "IgnoreMe", {-3, 1, 0}, {1, 4, 10}, 0.f);
              hidden.setLayer(kIgnoreRaycastLayer);
          }) {}
    PhysicsScene world;
};

TEST_F(PhysicsRaycast, MasksAndTriggersDecideWhatIsHit) {
    struct Case {
        const char* what;
        LayerMask mask;
        QueryTriggers triggers;
        const char* expected;  // null: nothing
        float distance;
    };
    const Case cases[] = {
        {"default layers skip triggers", kDefaultRaycastLayers, QueryTriggers::Ignore, "Body", 2.f},
        {"asked for, the trigger comes first", kDefaultRaycastLayers, QueryTriggers::Collide, "Zone", 1.f},
        {"traffic layer only", layerBit(kTrafficLayer), QueryTriggers::Ignore, "Body", 2.f},
        {"other layers skip the car", layerBit(kDefaultLayer), QueryTriggers::Collide, "Wall", 7.5f},
        {"a layer with nothing on it", layerBit(20), QueryTriggers::Collide, nullptr, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        const bool got = world.world().raycast({0, 1, 0}, {1, 0, 0}, hit, 50.f, c.mask, c.triggers);
        // For a miss there is no hit to look at, so the case ends here.
        if (!c.expected) {
            EXPECT_FALSE(got);
            continue;
        }
        ASSERT_TRUE(got);
        EXPECT_EQ(hit.gameObject()->name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 0.01f);
        EXPECT_NEAR(hit.point.x, c.distance, 0.01f);
        EXPECT_NEAR(hit.normal.x, -1.f, 1e-3f);
        // gameObject() is the object with the collider, while transform() belongs to the body that
        // carries it. The wall has no body, so there both are the same.
        EXPECT_EQ(hit.transform()->gameObject().name(), std::string(c.expected) == "Wall" ? "Wall" : "TrafficCar");
    }
}

TEST_F(PhysicsRaycast, ATriggerOfAMovedBodyIsWhereTheBodyIsForACastThatAsksForIt) {
    // A cast that ignores triggers first, as the rays of a step do; then one that wants them.
    // Turned a quarter, the car shows its length to the ray: 4 m for the body, 6 m for the zone.
    struct Move {
        float z, yaw, bodyAt, zoneAt;
    };
    GameObject* car = world.scene().find("TrafficCar");
    // The ray starts at x = -2, 5 m from the car's centre. Less half the width that is 5 - 1 = 4
    // for the body and 5 - 2 = 3 for the zone; turned, half the length gives 5 - 2 = 3 and 5 - 3 =
    // 2.
    for (const Move& m : {Move{20.f, 0.f, 4.f, 3.f}, Move{40.f, 0.f, 4.f, 3.f}, Move{60.f, 90.f, 3.f, 2.f}}) {
        SCOPED_TRACE(m.z);
        // No step follows before the casts, so they have to take over the new place themselves.
        car->transform().setPositionAndRotation({3, 1, m.z}, eulerToQuat({0.f, m.yaw, 0.f}));
        RaycastHit hit;
        const Vec3 from{-2, 1, m.z};
        ASSERT_TRUE(world.world().raycast(from, {1, 0, 0}, hit, 50.f, kDefaultRaycastLayers, QueryTriggers::Ignore));
        EXPECT_EQ(hit.gameObject()->name(), "Body");
        EXPECT_NEAR(hit.distance, m.bodyAt, 0.01f);
        // The cast before this one had no use for the trigger. Had it marked the move as dealt
        // with for the body alone, the zone would still be found at its old place, or not at all.
        ASSERT_TRUE(world.world().raycast(from, {1, 0, 0}, hit, 50.f, kDefaultRaycastLayers, QueryTriggers::Collide));
        EXPECT_EQ(hit.gameObject()->name(), "Zone");
        EXPECT_NEAR(hit.distance, m.zoneAt, 0.01f);
        // The next move then starts from a world that has been stepped.
        world.steps(1);
    }
    // Once stepped, the trigger left behind at the last place is gone from there.
    RaycastHit hit;
    // The car now stands at z = 60, and turned a quarter its zone reaches only 2 m to each side
    // along z, far from this ray at z = 40.
    EXPECT_FALSE(
        world.world().raycast({-2, 1, 40}, {1, 0, 0}, hit, 9.f, layerBit(kTrafficLayer), QueryTriggers::Collide));
}

TEST_F(PhysicsRaycast, DefaultLayersSkipIgnoreRaycastAndRespectTheReach) {
    RaycastHit hit;
    EXPECT_FALSE(world.world().raycast({0, 1, 0}, {-1, 0, 0}, hit, 50.f)) << "layer 2 is left out by default";
    // The same ray hits once all layers are in the mask, so the miss before it is due to the mask
    // and not to the place.
    EXPECT_TRUE(world.world().raycast({0, 1, 0}, {-1, 0, 0}, hit, 50.f, kAllLayers));
    EXPECT_FALSE(world.world().raycast({0, 1, 0}, {1, 0, 0}, hit, 1.5f)) << "the body starts 2 m away";
}

TEST_F(PhysicsRaycast, LongGroundIsHitEverywhereAndFollowsWhenMoved) {
    // A ray straight down at many points of a long road: the ground plane never misses.
    int misses = 0;
    for (int i = 0; i < 200; ++i) {
        RaycastHit hit;
        // The points swing within 6 m of the middle and run from z = -9000 to 10303. The nearest
        // to the boxes is z = 21 for i = 93, so the ground is the only thing below them.
        const Vec3 from{std::sin(i * 0.7f) * 6.f, 5.f, i * 97.f - 9000.f};
        // A hit more than 1 mm off the plane counts as a miss too, which catches a loss of
        // precision far from the origin.
        if (!world.world().raycast(from, {0, -1, 0}, hit, 10.f) || std::abs(hit.point.y) > 1e-3f) ++misses;
    }
    EXPECT_EQ(misses, 0);

    GameObject* ground = world.scene().find("Ground");
    ground->transform().setPosition({0, -2, 0});
    RaycastHit hit;
    // Cast at x = 20, beside the boxes. The ground is now 7 m below the start, within the reach of
    // 10.
    ASSERT_TRUE(world.world().raycast({20, 5, 0}, {0, -1, 0}, hit, 10.f));
    EXPECT_NEAR(hit.point.y, -2.f, 1e-3f) << "a static collider moved by code moves in the world at once";
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-4f);
}

TEST_F(PhysicsRaycast, InactiveObjectsAndBadRaysHitNothing) {
    world.scene().find("TrafficCar")->setActive(false);
    RaycastHit hit;
    // With all layers and triggers asked for, nothing but the inactive parent can keep the body
    // and the zone from being hit before the wall.
    ASSERT_TRUE(world.world().raycast({0, 1, 0}, {1, 0, 0}, hit, 50.f, kAllLayers, QueryTriggers::Collide));
    EXPECT_EQ(hit.gameObject()->name(), "Wall");

    LogCapture logs;
    EXPECT_FALSE(world.world().raycast({NAN, 1, 0}, {1, 0, 0}, hit, 50.f));
    EXPECT_TRUE(logs.contains("not a number", LogLevel::Warning));
    // A direction of zero length points nowhere, so this cast reports a miss as well.
    EXPECT_FALSE(world.world().raycast({0, 1, 0}, {0, 0, 0}, hit, 50.f));
}

TEST_F(PhysicsRaycast, TheActiveSceneIsReachableWithoutAWorldAtHand) {
    RaycastHit hit;
    // No world is passed in: the call finds the one of the active scene, which the fixture has
    // started. At x = 0 the ray falls between the boxes and meets the ground after 5 m.
    ASSERT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}, hit, 10.f));
    EXPECT_EQ(hit.gameObject()->name(), "Ground");
}

}  // namespace
}  // namespace bl
