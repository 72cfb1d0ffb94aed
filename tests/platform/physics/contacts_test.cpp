/*
 * Runs small physics scenes and checks which contacts, triggers and motions come out. Each test
 * builds its objects in the callback given to PhysicsScene, moves time on with steps and then
 * looks the objects up by name. The ReportLog components are the witnesses: they keep an entry for
 * each report, with its kind, the other object's name, the relative velocity and the normals. One
 * step is 0.02 s, so 50 steps make a second, and the distances in the tests are worked out from
 * that.
 */
#include <gtest/gtest.h>

#include "platform/engine/scene.h"
#include "tests/platform/physics/physics_test_support.h"

namespace bl {
namespace {

using testing::PhysicsScene;
using testing::ReportLog;

TEST(PhysicsContacts, FallingBoxLandsRestsAndReportsTheImpactToBothSides) {
    PhysicsScene world([](Scene& s) {
        testing::ground(s).addComponent<ReportLog>();
        // A unit box centred at y = 3 has its underside at 2.5, so it drops 2.5 m onto the
        // ground's top at y = 0.
        testing::box(s, "Crate", {0, 3, 0}, Vec3(1.f), 10.f).addComponent<ReportLog>();
    });
    GameObject* crate = world.scene().find("Crate");
    world.steps(100);  // 2 s: about 0.7 s of fall, then rest

    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
    const Vec3 rest = crate->transform().position();
    world.steps(50);
    EXPECT_LT(glm::length(crate->transform().position() - rest), 1e-3f) << "a resting box must not creep";

    auto* crateLog = crate->getComponent<ReportLog>();
    auto* groundLog = world.scene().find("Ground")->getComponent<ReportLog>();
    // The count must be settled before first("enter") is dereferenced below, hence ASSERT here and
    // for the ground's log.
    ASSERT_EQ(crateLog->count("enter"), 1);
    EXPECT_EQ(crateLog->count("exit"), 0);
    ASSERT_EQ(groundLog->count("enter"), 1);

    // Falling 2.5 m gives about 7 m/s at the moment of impact, not the zero the solver leaves.
    const auto* hit = crateLog->first("enter");
    EXPECT_EQ(hit->other, "Ground");
    // sqrt(2 * 9.81 * 2.5) is about 7.0 m/s. Gravity adds about 0.2 m/s in a step, so the 0.5
    // tolerance covers an impact that falls between two steps.
    EXPECT_NEAR(glm::length(hit->relativeVelocity), std::sqrt(2 * 9.81f * 2.5f), 0.5f);
    // With no normals the loop below would pass without checking anything.
    ASSERT_FALSE(hit->normals.empty());
    for (Vec3 n : hit->normals) EXPECT_GT(n.y, 0.99f) << "the ground pushes the crate up";
    // The same contact seen from the ground has its normals turned round: each side gets them
    // pointing towards itself, away from the other object.
    for (Vec3 n : groundLog->first("enter")->normals) EXPECT_LT(n.y, -0.99f);
    EXPECT_EQ(groundLog->first("enter")->other, "Crate");
}

TEST(PhysicsContacts, ChildCollidersReportToTheirObjectAndTheBodyAndExitWhenApart) {
    PhysicsScene world([](Scene& s) {
        testing::ground(s);
        GameObject& car = s.createObject("Car");
        car.transform().setPosition({0, 1, 0});
        car.addComponent<Rigidbody>()->setMass(1000.f);
        car.addComponent<ReportLog>();
        // Positions are in world space even with a parent. The bumper's front is at z = 2.25 and
        // the cab's at 1.5, so with the wall's near face at 3.5 the bumper arrives first.
        GameObject& bumper = testing::box(s, "Bumper", {0, 1, 2}, {2, 0.5f, 0.5f}, 0.f, &car);
        bumper.addComponent<ReportLog>();
        testing::box(s, "Cab", {0, 1.2f, 0}, {2, 1.f, 3.f}, 0.f, &car);
        // A wall ahead, resting on the ground, that the car is pushed into.
        testing::box(s, "Wall", {0, 1, 4}, {6, 2, 1}, 0.f);
    });
    GameObject* car = world.scene().find("Car");
    auto* body = car->getComponent<Rigidbody>();
    // The cab's underside starts at y = 0.7 and needs about 0.38 s, or 19 steps, to reach the
    // ground. The push comes after that landing.
    world.steps(30);
    body->setVelocity({0, 0, 10});
    // The gap of 1.25 m takes about 0.13 s at 10 m/s, well inside these 0.6 s.
    world.steps(30);

    auto* carLog = car->getComponent<ReportLog>();
    auto* bumperLog = world.scene().find("Car/Bumper")->getComponent<ReportLog>();
    // Points into the log's own entries, so it is used only before the next steps call, which may
    // add entries.
    const ReportLog::Entry* wallHit = nullptr;
    for (const auto& e : bumperLog->entries)
        if (e.kind == "enter" && e.other == "Wall") wallHit = &e;
    ASSERT_NE(wallHit, nullptr) << "the bumper is what meets the wall";
    // The sign shows the convention: the other object's velocity minus one's own, here 0 - 10 for
    // a wall that stands still.
    EXPECT_NEAR(wallHit->relativeVelocity.z, -10.f, 1.f);
    for (Vec3 n : wallHit->normals) EXPECT_LT(n.z, -0.9f) << "the wall pushes back along -z";
    int carWallHits = 0;
    for (const auto& e : carLog->entries) carWallHits += e.kind == "enter" && e.other == "Wall";
    EXPECT_EQ(carWallHits, 1) << "the body's object hears about its child's contact too";

    body->setVelocity({0, 0, -10});
    world.steps(20);
    int exits = 0;
    for (const auto& e : bumperLog->entries) exits += e.kind == "exit" && e.other == "Wall";
    EXPECT_EQ(exits, 1);
}

TEST(PhysicsTriggers, EnterAndLeaveOnceEachAndTriggersPushNothing) {
    PhysicsScene world([](Scene& s) {
        GameObject& gate = testing::box(s, "Gate", {0, 1, 10}, {4, 4, 2}, 0.f);
        gate.getComponent<BoxCollider>()->setTrigger(true);
        gate.addComponent<ReportLog>();
        GameObject& car = testing::box(s, "Car", {0, 1, 0}, {2, 1, 4}, 1000.f);
        // There is no ground in this scene, so with gravity the car would drop away from the
        // gate's height.
        car.getComponent<Rigidbody>()->setUseGravity(false);
        car.addComponent<ReportLog>();
    });
    auto* body = world.scene().find("Car")->getComponent<Rigidbody>();
    world.steps(1);
    body->setVelocity({0, 0, 20});
    // The gate spans z = 9 to 11 and the car is 4 m long, so they overlap while the car's centre
    // is between 7 and 13.
    world.steps(75);  // 30 m: through the gate and out the other side

    auto* gateLog = world.scene().find("Gate")->getComponent<ReportLog>();
    auto* carLog = world.scene().find("Car")->getComponent<ReportLog>();
    EXPECT_EQ(gateLog->count("triggerEnter"), 1);
    EXPECT_EQ(gateLog->count("triggerExit"), 1);
    EXPECT_EQ(carLog->count("triggerEnter"), 1);
    EXPECT_EQ(carLog->count("triggerExit"), 1);
    EXPECT_EQ(carLog->count("enter"), 0) << "a trigger is not a collision";
    EXPECT_NEAR(body->velocity().z, 20.f, 1e-3f) << "a trigger pushes nothing";
    ASSERT_FALSE(gateLog->entries.empty());
    EXPECT_EQ(gateLog->entries.front().other, "Car");
}

TEST(PhysicsTriggers, TriggerRidingOnAKinematicBodyMeetsStaticSolids) {
    // Traffic: a kinematic car moved by code with a larger trigger volume around it.
    PhysicsScene world([](Scene& s) {
        GameObject& car = s.createObject("Traffic");
        car.transform().setPosition({0, 1, 0});
        car.addComponent<Rigidbody>()->setKinematic(true);
        testing::box(s, "Body", {0, 1, 0}, {2, 1, 4}, 0.f, &car);
        // Zone reaches x = 2 and overlaps the post at x = 1.25 to 1.75, while Body ends at x = 1
        // and misses it. Body sits inside Zone for the whole drive, so a single enter also means
        // that colliders of one body do not report each other.
        GameObject& zone = testing::box(s, "Zone", {0, 1, 0}, {4, 2, 6}, 0.f, &car);
        zone.getComponent<BoxCollider>()->setTrigger(true);
        zone.addComponent<ReportLog>();
        testing::box(s, "Post", {1.5f, 1, 20}, {0.5f, 2, 0.5f}, 0.f);
    });
    auto* body = world.scene().find("Traffic")->getComponent<Rigidbody>();
    for (int i = 0; i < 60; ++i) {
        // The target is built from the body's current position, so each call needs its own step:
        // 60 of them at 0.5 m give the 30 m checked below.
        body->movePosition(body->position() + Vec3(0, 0, 0.5f));
        world.steps(1);
    }
    auto* log = world.scene().find("Traffic/Zone")->getComponent<ReportLog>();
    EXPECT_EQ(log->count("triggerEnter"), 1);
    EXPECT_EQ(log->count("triggerExit"), 1);
    EXPECT_NEAR(body->position().z, 30.f, 1e-4f);
}

/// Deactivates its own object at the first contact: the rest of the delivery must go on safely.
class Vanish : public Component {
    BL_COMPONENT(Vanish)
public:
    void onCollisionEnter(const Collision& c) override {
        ++hits;
        // Both sides of the contact are taken out while reports are still being handed round: this
        // object at once, the other one through destroy.
        gameObject().setActive(false);
        scene().destroy(*c.gameObject);
    }
    int hits = 0;
};

TEST(PhysicsContacts, ObjectsDeactivatedOrDestroyedDuringReportsGetNothingMore) {
    PhysicsScene world([](Scene& s) {
        testing::ground(s).addComponent<ReportLog>();
        GameObject& a = testing::box(s, "A", {0, 0.6f, 0}, Vec3(1.f), 1.f);
        // The order matters: Vanish is added before ReportLog and hears of the contact first,
        // which is why A's log stays empty.
        a.addComponent<Vanish>();
        a.addComponent<ReportLog>();
        testing::box(s, "B", {3, 0.6f, 0}, Vec3(1.f), 1.f).addComponent<ReportLog>();
    });
    world.steps(40);
    GameObject* a = nullptr;
    // Goes through the object list, so the lookup does not depend on how find treats an inactive
    // object.
    for (const auto& o : world.scene().objects())
        if (o->name() == "A") a = o.get();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getComponent<Vanish>()->hits, 1);
    EXPECT_EQ(a->getComponent<ReportLog>()->entries.size(), 0u) << "its object went inactive before it was its turn";
    EXPECT_FALSE(a->activeInHierarchy());
    EXPECT_EQ(world.scene().find("Ground"), nullptr) << "destroyed at the end of that frame";
    EXPECT_EQ(world.world().colliderCount(), 1u) << "only B is left";
    // B fell on the same ground; the ground was destroyed, so B keeps falling without crashing.
    world.steps(30);
    EXPECT_LT(world.scene().find("B")->transform().position().y, 0.f);
}

TEST(PhysicsLayers, LayersSetApartPassThroughEachOther) {
    // This setting is shared by the whole process, so it must be reset at the end or later tests
    // would inherit it. The checks in between are EXPECTs, so a failed one still reaches the
    // reset.
    CollisionLayers::setCollides(0, 9, false);
    PhysicsScene world([](Scene& s) {
        testing::ground(s, 9);
        testing::box(s, "Ghost", {0, 1, 0}, Vec3(1.f), 1.f);
        GameObject& solid = testing::box(s, "Solid", {3, 1, 0}, Vec3(1.f), 1.f);
        // Solid shares the ground's layer and lands, which shows that only the pair 0 and 9 was
        // set apart.
        solid.setLayer(9);
    });
    world.steps(50);
    // One second of free fall is about 4.9 m, from y = 1 to roughly -3.9.
    EXPECT_LT(world.scene().find("Ghost")->transform().position().y, -2.f);
    EXPECT_NEAR(world.scene().find("Solid")->transform().position().y, 0.5f, 0.02f);
    CollisionLayers::reset();
}

TEST(PhysicsContacts, ABodyOutOfTheSimulationMeetsNothingAndComesBackAtItsObjectsSpeed) {
    // A kinematic car moved by code 0.5 m a step, with a trigger riding on it; a crate rests on
    // the ground right where the car will pass while the car is out of the simulation.
    PhysicsScene world([](Scene& s) {
        testing::ground(s);
        GameObject& car = s.createObject("Car");
        car.transform().setPosition({0, 1, -6});
        car.addComponent<Rigidbody>()->setKinematic(true);
        testing::box(s, "Body", {0, 1, -6}, {2, 1, 4}, 0.f, &car);
        testing::box(s, "Zone", {0, 1, -6}, {3, 2, 6}, 0.f, &car).getComponent<BoxCollider>()->setTrigger(true);
        testing::box(s, "Crate", {0, 0.5f, 0}, Vec3(1.f), 10.f).addComponent<ReportLog>();
    });
    GameObject& car = *world.scene().find("Car");
    auto* body = car.getComponent<Rigidbody>();
    auto* crate = world.scene().find("Crate");
    world.steps(20);  // the crate settles
    const Vec3 rest = crate->transform().position();
    body->setSimulated(false);
    // Moved as plain data right through the crate: no contact, no push, no hit for a ray.
    for (int i = 0; i < 24; ++i) {
        car.transform().setPosition(car.transform().position() + Vec3(0, 0, 0.5f));
        world.steps(1);
        RaycastHit hit;
        // The ray crosses the car's path from the side at the car's own z, and triggers count, so
        // Body or Zone would be found. The crate's body is passed to be left out, as its top lies
        // at the ray's height of 1.
        EXPECT_FALSE(world.world().raycast({5, 1, car.transform().position().z}, {-1, 0, 0}, hit, 10.f, kAllLayers,
                                           QueryTriggers::Collide, crate->getComponent<Rigidbody>()))
            << "step " << i;
    }
    EXPECT_LT(glm::length(crate->transform().position() - rest), 1e-3f);
    for (const auto& e : crate->getComponent<ReportLog>()->entries) EXPECT_EQ(e.other, "Ground") << e.kind;
    EXPECT_NEAR(car.transform().position().z, 6.f, 1e-4f) << "the object stays where code put it";
    // Back in, with a target given in the same step: it starts from its object and moves at the
    // target's speed (25 m/s) at once, and casts find it and its trigger again.
    body->setSimulated(true);
    for (int i = 0; i < 3; ++i) {
        // 0.5 m in 0.02 s is 25 m/s. Had the body started from z = -6, where it left the
        // simulation, the first step would cover 12.5 m and show 625 m/s.
        body->movePosition(car.transform().position() + Vec3(0, 0, 0.5f));
        world.steps(1);
        EXPECT_NEAR(body->velocity().z, 25.f, 1e-2f) << "step " << i;
    }
    EXPECT_NEAR(body->position().z, 7.5f, 1e-4f);
    RaycastHit hit;
    // Zone's side is at x = 1.5 and Body's at 1, so a ray from x = 5 meets the trigger first. With
    // triggers ignored it goes on to Body.
    ASSERT_TRUE(world.world().raycast({5, 1, 7.5f}, {-1, 0, 0}, hit, 10.f, kAllLayers, QueryTriggers::Collide));
    EXPECT_EQ(hit.gameObject()->name(), "Zone");
    ASSERT_TRUE(world.world().raycast({5, 1, 7.5f}, {-1, 0, 0}, hit, 10.f, kAllLayers, QueryTriggers::Ignore));
    EXPECT_EQ(hit.gameObject()->name(), "Body");
}

}  // namespace
}  // namespace bl
