/*
 * Checks the rotation conventions and the way a child's pose follows its parent. Angles are in
 * degrees, and a yaw of 90 turns forward to +x. The first tests work on the conversion functions
 * alone, while the last needs an engine with a scene to create linked objects in.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace bl {
namespace {

void expectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformTest, EulerAnglesRoundTripInZeroTo360) {
    struct Case {
        Vec3 in, out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},     {{10, 20, 30}, {10, 20, 30}}, {{0, -90, 0}, {0, 270, 0}},
        {{-10, 0, 0}, {350, 0, 0}}, {{0, 450, 0}, {0, 90, 0}},    {{30, 200, 350}, {30, 200, 350}},
        {{90, 0, 0}, {90, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        // Compared in degrees with a wider tolerance, since the trip through a float quaternion
        // loses some precision. Results come back within 0 to 360, so -90 is expected as 270 and
        // 450 as 90. At a pitch of 90, yaw and roll turn about the same axis, and the expected
        // split leaves both at zero.
        expectNear(quatToEuler(eulerToQuat(c.in)), c.out, 2e-2f);
    }
}

TEST(TransformTest, RotationOrderIsZThenXThenY) {
    // Yaw 90 then pitch: the forward axis turns to +x first.
    expectNear(eulerToQuat({0, 90, 0}) * kForward, {1, 0, 0});
    // Pitch 90 tips forward down.
    expectNear(eulerToQuat({90, 0, 0}) * kForward, {0, -1, 0});
    // Roll first: up rolls to -x, then the yaw turns -x to +z. Yaw first would leave up as -x.
    expectNear(eulerToQuat({0, 90, 90}) * kUp, {0, 0, 1});
}

TEST(TransformTest, ChildFollowsParentAndKeepsWorldPoseWhenReparented) {
    Engine engine;
    engine.setBuildList({{"A", [](Scene&) {}}});
    engine.startScene(0);
    Scene& s = engine.activeScene();
    GameObject& parent = s.createObject("P");
    GameObject& child = s.createObject("C", &parent);
    child.transform().setLocalPosition({0, 0, 2});
    parent.transform().setPosition({5, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    // The parent's yaw takes the local (0, 0, 2) to (2, 0, 0), and its position adds 5 on x.
    expectNear(child.transform().position(), {7, 0, 0});
    expectNear(child.transform().forward(), {1, 0, 0});
    std::uint64_t stamp = child.transform().changeStamp();
    parent.transform().translate({0, 1, 0});
    EXPECT_NE(child.transform().changeStamp(), stamp) << "a parent's move shows on the child";
    // Detaching must rewrite the local pose from the world pose; keeping the local (0, 0, 2) would
    // make the child jump there.
    child.setParent(nullptr);
    expectNear(child.transform().position(), {7, 1, 0});
    expectNear(child.transform().eulerAngles(), {0, 90, 0});
    // The point lies 3 ahead on world x from the child at (7, 1, 0). The child faces +x, so
    // locally that is 3 along z.
    expectNear(child.transform().inverseTransformPoint({10, 1, 0}), {0, 0, 3});
}

}  // namespace
}  // namespace bl
