/*
 * Checks what a Rigidbody does when code takes hold of it: moved through its object, made
 * kinematic, put to sleep, given bad values. Each test builds a small scene, changes the body
 * between steps of 0.02 s and compares its position or velocity with a value worked out by hand.
 * The last test runs one chaotic scene twice and compares the results exactly.
 */
#include <gtest/gtest.h>

#include "platform/engine/scene.h"
#include "tests/platform/physics/physics_test_support.h"

namespace bl {
namespace {

using testing::PhysicsScene;

TEST(PhysicsBodies, MovingTheObjectTeleportsTheBodyAndKeepsItsVelocity) {
    PhysicsScene world([](Scene& s) { testing::box(s, "Ball", {0, 10, 0}, Vec3(1.f), 1.f); });
    GameObject* ball = world.scene().find("Ball");
    auto* body = ball->getComponent<Rigidbody>();
    // Without gravity the height stays put, so the checks on y see only the teleport.
    body->setUseGravity(false);
    body->setVelocity({0, 0, 5});
    // 10 steps of 0.02 s at 5 m/s move it 1 m. The same distance after the teleport gives z = 101.
    world.steps(10);
    EXPECT_NEAR(ball->transform().position().z, 1.f, 1e-3f);

    ball->transform().setPosition({0, 2, 100});
    world.steps(10);
    EXPECT_NEAR(ball->transform().position().z, 101.f, 1e-3f);
    EXPECT_NEAR(ball->transform().position().y, 2.f, 1e-3f);
    EXPECT_NEAR(body->velocity().z, 5.f, 1e-3f);

    body->setPosition({7, 7, 7});
    EXPECT_EQ(ball->transform().position(), Vec3(7, 7, 7)) << "setting the body's position moves the object at once";
}

TEST(PhysicsBodies, KinematicFreezesWhereItIsAndIgnoresVelocity) {
    PhysicsScene world([](Scene& s) {
        testing::ground(s);
        testing::box(s, "Bus", {0, 3, 0}, {2, 2, 8}, 5000.f);
    });
    auto* body = world.scene().find("Bus")->getComponent<Rigidbody>();
    body->setVelocity({0, 0, 30});
    world.steps(5);
    body->setKinematic(true);
    const Vec3 frozen = body->position();
    body->setVelocity({0, 0, 30});
    world.steps(20);
    // Compared exactly, since a kinematic body must not drift at all.
    EXPECT_EQ(body->position(), frozen);
    EXPECT_EQ(body->velocity(), Vec3(0.f));
    body->setKinematic(false);
    // 2 s are ample for a fall of about 2 m, which takes some 0.6 s. The bus is 2 m high, so its
    // centre comes to rest at 1.
    world.steps(100);
    EXPECT_NEAR(body->position().y, 1.f, 0.02f) << "dynamic again, it falls onto the road";
}

TEST(PhysicsBodies, SleepAndWake) {
    PhysicsScene world([](Scene& s) {
        testing::ground(s);
        testing::box(s, "Crate", {0, 0.5f, 0}, Vec3(1.f), 10.f);
    });
    auto* body = world.scene().find("Crate")->getComponent<Rigidbody>();
    body->sleep();
    EXPECT_TRUE(body->isSleeping());
    body->wakeUp();
    EXPECT_FALSE(body->isSleeping());
    body->setVelocity({0, 4, 0});
    // One step at 4 m/s lifts it 0.08 m, less 0.004 m for gravity: about 0.576. A body still
    // asleep would stay at 0.5.
    world.steps(1);
    EXPECT_GT(body->position().y, 0.55f);
}

TEST(PhysicsBodies, BadValuesAreRefusedWithALogLine) {
    PhysicsScene world([](Scene& s) { testing::box(s, "Crate", {0, 5, 0}, Vec3(1.f), 10.f); });
    auto* body = world.scene().find("Crate")->getComponent<Rigidbody>();
    LogCapture logs;
    body->setMass(-1.f);
    body->setVelocity({NAN, 0, 0});
    body->setPosition({0, INFINITY, 0});
    EXPECT_EQ(body->mass(), 10.f);
    EXPECT_EQ(logs.count(LogLevel::Warning), 3u);
    // A NaN or an infinity that had been stored would show in the position after a few steps.
    world.steps(5);
    EXPECT_TRUE(std::isfinite(body->position().y));
}

/// A stack of crates knocked over by a ball: chaotic enough that any hidden difference between
/// two runs shows in the final positions.
std::vector<Vec3> runPile() {
    PhysicsScene world([](Scene& s) {
        testing::ground(s);
        // Three columns, four rows: i / 3 is a whole number, so crate 7 stands at x = 1.05, y =
        // 2.52. The small gaps keep the crates from overlapping at the start.
        for (int i = 0; i < 12; ++i)
            testing::box(s, "Crate" + std::to_string(i), {(i % 3) * 1.05f, 0.5f + (i / 3) * 1.01f, 0}, Vec3(1.f), 5.f);
        GameObject& ball = s.createObject("Ball");
        ball.transform().setPosition({1, 1.5f, -6});
        ball.addComponent<SphereCollider>(0.5f);
        ball.addComponent<Rigidbody>()->setMass(50.f);
    });
    world.scene().find("Ball")->getComponent<Rigidbody>()->setVelocity({0, 1, 15});
    world.steps(150);
    std::vector<Vec3> out;
    // Positions are taken in the scene's own order, which lets the two runs be compared index by
    // index.
    for (const auto& o : world.scene().objects()) out.push_back(o->transform().position());
    return out;
}

TEST(PhysicsDeterminism, TwoIdenticalRunsEndIdentically) {
    // Each call builds its own engine and world, so nothing carries over, and the results are
    // compared without a tolerance.
    const auto first = runPile();
    const auto second = runPile();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "object " << i;
}

}  // namespace
}  // namespace bl
