// Traffic hits against parked traffic cars, the put-back and blink, the bomb's
// drain, the fifth mode choice, the impact test and the recovery check.

#include <vector>

#include "core/keys.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/vehicle/vehicle_controller.h"
#include "tests/run/run_test_support.h"

namespace bl {
namespace {

using testing::Listen;
using testing::RunTest;

class CollisionsTest : public RunTest {
protected:
    /// The run live with the vehicle on the middle line.
    void start(int storedMode) {
        loadRun(storedMode);
        untilStarted();
        const Vec3 at = player()->transform().position();
        rideY = at.y;
        place({0.f, rideY, at.z});
    }
    float z() const { return player()->transform().position().z; }
    /// Drives at kmh until the handler has taken one more hit of any kind (money or a drain),
    /// at most limit frames; false when none came.
    bool driveIntoNextHit(float kmh, int limit = 400) {
        const int money = player()->money;
        const float bomb = player()->bombHealth;
        for (int i = 0; i < limit; ++i) {
            drive(kmh, 1);
            if (player()->money != money || player()->bombHealth != bomb) return true;
        }
        return false;
    }
    /// Back off from the car ahead and park a fresh one gap metres ahead (the last one goes).
    void newCarAhead(float gap) {
        if (GameObject* old = ahead.get()) scene().destroy(*old);
        ahead = Ref<GameObject>(&park({0.f, 0.f, z() + gap}));
    }
    /// The car goes and the vehicle drives on past the re-arm time.
    void clearAhead() {
        if (GameObject* old = ahead.get()) scene().destroy(*old);
        drive(40.f, 16);
    }
    bool partsShown() {
        for (GameObject* o : engine.activeScene().findGameObjectsWithTag("Hi"))
            if (auto* r = o->getComponent<Renderer>(); r && !r->enabled()) return false;
        return true;
    }

    float rideY = 0.f;
    Ref<GameObject> ahead;
};

TEST_F(CollisionsTest, OneWayTwoPutBacksWithABlinkThenTheThirdHitEndsTheRun) {
    int died = 0;
    Listen<PlayerRunView&> onDied(PlayerRunView::OnPlayerDied, [&](PlayerRunView&) { ++died; });
    start(0);
    Quelm_PlayerHandler& p = *player();
    GameObject* hands = scene().findWithTag("hands");
    GameObject* needle = scene().findWithTag("light");
    ASSERT_NE(hands, nullptr);
    ASSERT_NE(needle, nullptr);

    for (int hit = 1; hit <= 2; ++hit) {
        SCOPED_TRACE(hit);
        newCarAhead(25.f);
        ASSERT_TRUE(driveIntoNextHit(40.f));
        EXPECT_EQ(p.money, 5 * hit);
        EXPECT_EQ(stored(keys::money), 5 * hit);
        EXPECT_EQ(p.crashes, hit);
        EXPECT_FALSE(p.acceptingHits());
        const float hitZ = z();
        // The put-back waits a thousandth of a second, into the next frame. The driver keeps
        // the throttle on (were the bus read as stopped dead, the recovery check of that
        // frame would first move it 10 metres on).
        drive(40.f, 1);
        const Vec3 at = player()->transform().position();
        EXPECT_EQ(at.x, 0.f);
        EXPECT_EQ(at.y, 2.f);
        EXPECT_NEAR(at.z, hitZ - 20.f, 0.5f);
        EXPECT_EQ(body()->velocity(), Vec3(0.f, 0.f, 5.f));
        EXPECT_EQ(player()->transform().rotation(), identityRotation());
        // The blink: hidden first, shown every other 0.3 s, all shown after 2.1 s.
        EXPECT_FALSE(partsShown());
        EXPECT_FALSE(hands->activeSelf());
        EXPECT_FALSE(needle->activeSelf());
        frames(15);
        EXPECT_TRUE(partsShown());
        EXPECT_TRUE(hands->activeSelf());
        EXPECT_TRUE(p.acceptingHits()) << "hits count again after 0.3 s";
        frames(15);
        EXPECT_FALSE(partsShown());
        frames(80);
        EXPECT_TRUE(partsShown());
        EXPECT_TRUE(hands->activeSelf());
        EXPECT_TRUE(needle->activeSelf());
        EXPECT_FALSE(p.isGameOver());
    }

    ads->clear();
    newCarAhead(25.f);
    ASSERT_TRUE(driveIntoNextHit(40.f));
    EXPECT_TRUE(p.isGameOver());
    EXPECT_TRUE(body()->isKinematic()) << "the third hit freezes the vehicle where it is";
    EXPECT_FALSE(vehicle()->canControl);
    EXPECT_FALSE(vehicle()->engineRunning());
    EXPECT_EQ(stored(keys::money), 15);
    EXPECT_EQ(p.crashes, 2);
    EXPECT_EQ(p.trafficHitCount(), 0);
    EXPECT_EQ(died, 1);
    const std::vector<std::string> expected = {"show interstitial", "show large banner, bottom left"};
    EXPECT_EQ(adverts(), expected);
}

TEST_F(CollisionsTest, FifthChoiceCountsEveryHitAndNeverEnds) {
    start(4);
    Quelm_PlayerHandler& p = *player();
    for (int hit = 1; hit <= 7; ++hit) {
        newCarAhead(12.f);
        ASSERT_TRUE(driveIntoNextHit(40.f)) << hit;
        EXPECT_EQ(p.crashes, hit);
        EXPECT_FALSE(p.isGameOver());
        clearAhead();
    }
    EXPECT_EQ(stored(keys::money), 35);
    EXPECT_EQ(p.trafficHitCount(), 1) << "0 1 2 0 1 2 0 1";
    EXPECT_FALSE(body()->isKinematic());
}

TEST_F(CollisionsTest, ContactsWithinTheRearmTimeAreOneHit) {
    start(4);  // no put-back, so the vehicle can bump the same car again at once
    Quelm_PlayerHandler& p = *player();
    newCarAhead(12.f);
    ASSERT_TRUE(driveIntoNextHit(40.f));
    // Back off half a metre and bump it again, about a tenth of a second later.
    place({0.f, rideY, z() - 0.5f});
    int frame = 0;
    for (; frame < 10; ++frame) drive(40.f, 1);
    EXPECT_EQ(p.money, 5);
    EXPECT_EQ(p.crashes, 1);
    EXPECT_EQ(p.trafficHitCount(), 1);
    frames(10);
    ASSERT_TRUE(p.acceptingHits());
    place({0.f, rideY, z() - 0.5f});
    ASSERT_TRUE(driveIntoNextHit(40.f, 20));
    EXPECT_EQ(p.money, 10);
    EXPECT_EQ(p.crashes, 2);
}

TEST_F(CollisionsTest, BombHitsDrainByImpactSpeedAndTheThirdOfACycleDrainsNothing) {
    start(3);
    Quelm_PlayerHandler& p = *player();
    newCarAhead(30.f);
    ASSERT_TRUE(driveIntoNextHit(72.f));  // 20 m/s into a standing car
    EXPECT_NEAR(p.bombHealth, 90.f, 0.1f);
    EXPECT_EQ(p.crashes, 0);
    EXPECT_EQ(p.money, 5);
    EXPECT_FALSE(p.bombTriggered) << "a hit does not arm it";

    clearAhead();
    newCarAhead(30.f);
    ASSERT_TRUE(driveIntoNextHit(36.f));  // 10 m/s
    EXPECT_NEAR(p.bombHealth, 85.f, 0.1f);

    clearAhead();
    newCarAhead(30.f);
    ASSERT_TRUE(driveIntoNextHit(72.f));
    EXPECT_NEAR(p.bombHealth, 85.f, 0.1f) << "the third hit of a cycle drains nothing";
    EXPECT_EQ(p.trafficHitCount(), 0);
    EXPECT_EQ(p.money, 15);
    EXPECT_FALSE(p.isGameOver());
}

TEST_F(CollisionsTest, ABombDrainedByHitsExplodesInTheNextFrameEvenUnarmed) {
    start(3);
    Quelm_PlayerHandler& p = *player();
    p.bombHealth = 8.f;
    newCarAhead(30.f);
    ASSERT_TRUE(driveIntoNextHit(72.f));
    EXPECT_FALSE(p.bombTriggered);
    frames(1);
    EXPECT_TRUE(p.isGameOver());
    EXPECT_EQ(p.bombHealth, 0.f);
    EXPECT_TRUE(body()->isKinematic());
    EXPECT_NE(scene().find("Explosion(Clone)"), nullptr);
}

TEST_F(CollisionsTest, AHardWallHitBreaksTheComboButIsNoTrafficHit) {
    start(0);
    Quelm_PlayerHandler& p = *player();
    p.combo = 4;
    GameObject& wall = scene().createObject("Wall");
    wall.transform().setPosition({0.f, 1.5f, z() + 20.f});
    wall.addComponent<BoxCollider>(Vec3{6.f, 3.f, 1.f});
    drive(60.f, 100);
    EXPECT_EQ(p.combo, 0);
    EXPECT_EQ(p.money, 0);
    EXPECT_EQ(p.crashes, 0);
    EXPECT_FALSE(scene().objects().empty());
    EXPECT_FALSE(store->hasKey(keys::money));
}

TEST_F(CollisionsTest, AGentleTouchKeepsTheCombo) {
    start(4);
    Quelm_PlayerHandler& p = *player();
    newCarAhead(8.f);
    for (int i = 0; i < 200 && p.money == 0; ++i) {
        p.combo = 3;
        drive(8.f, 1);  // about 2 m/s: under the 6 m/s of minimumCollisionForGameOver
    }
    EXPECT_EQ(p.money, 5) << "still a traffic hit";
    EXPECT_EQ(p.combo, 3);
}

TEST_F(CollisionsTest, RecoveryPutsAStoppedOrStrayedVehicleAheadOnTheRoad) {
    loadRun(0);
    rideY = 1.f;
    frames(1);
    // Standing still through the start delay.
    for (int i = 0; i < 400 && !gamePlay()->gameStarted; ++i) drive(0.f, 1);
    const float before = z();
    drive(0.f, 1);  // the first live frame reads a standstill
    EXPECT_NEAR(z(), before + 10.f, 1e-3f);
    EXPECT_EQ(player()->transform().position().x, 0.f);
    EXPECT_EQ(player()->transform().position().y, 2.f);
    EXPECT_EQ(body()->velocity(), Vec3(0.f, 0.f, 20.f));

    frames(30);
    drive(80.f, 1);
    place({12.f, rideY + 0.6f, z()});
    const float strayed = z();
    drive(80.f, 1);
    EXPECT_EQ(player()->transform().position().x, 0.f);
    EXPECT_NEAR(z(), strayed + 10.f, 0.5f);

    // Not while the body is kinematic.
    drive(80.f, 1);
    body()->setKinematic(true);
    place({15.f, 1.f, z()});
    frames(2);
    EXPECT_EQ(player()->transform().position().x, 15.f);
}

TEST_F(CollisionsTest, WithoutTheRoadGeneratorThereIsNoRecovery) {
    loadRun(0, false, [](Scene& s) { s.destroy(*s.find("Road")); });
    untilStarted();
    EXPECT_FALSE(player()->roadPooling);
    place({12.f, 1.f, 0.f});
    drive(0.f, 5);
    EXPECT_NEAR(player()->transform().position().x, 12.f, 0.1f);
}

}  // namespace
}  // namespace bl
