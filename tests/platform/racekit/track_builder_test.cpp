// The track's meshes and colliders: surfaces that face the way they should (a wrong winding is
// culled and looks like a hole), ground under every wheel and walls where the barriers stand,
// in the real Bullet world.

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/physics/physics.h"
#include "platform/racekit/track.h"
#include "platform/racekit/track_builder.h"
#include "platform/render/mesh.h"
#include "scenes/tracks.h"

namespace bl {
namespace {

using racekit::Track;

/// Mean facing of a mesh's triangles against a direction chosen per triangle.
template <class Want>
float facing(const Mesh& m, Want want) {
    float sum = 0.f;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vec3 a = m.vertices[m.indices[t]], b = m.vertices[m.indices[t + 1]], c = m.vertices[m.indices[t + 2]];
        const Vec3 n = glm::cross(b - a, c - a);
        if (glm::length(n) < 1e-8f) continue;
        sum += glm::dot(glm::normalize(n), want((a + b + c) / 3.f)) > 0.f ? 1.f : -1.f;
    }
    return sum / static_cast<float>(m.triangleCount());
}

TEST(TrackBuilder, MeshesAreWholeAndFaceOutwards) {
    for (scenes::Circuit c : {scenes::Circuit::Oval, scenes::Circuit::Hairpin, scenes::Circuit::Hills}) {
        const Track& track = scenes::circuitTrack(c);
        SCOPED_TRACE(track.description().name);
        const racekit::TrackMeshes m = racekit::buildTrackMeshes(track);
        for (const auto& mesh : {m.road, m.kerbRed, m.kerbWhite, m.markings, m.startLine, m.barriers, m.ground}) {
            ASSERT_TRUE(mesh);
            SCOPED_TRACE(mesh->name);
            EXPECT_TRUE(mesh->valid());
            EXPECT_GT(mesh->triangleCount(), 0u);
        }
        auto up = [](Vec3) { return kUp; };
        EXPECT_EQ(facing(*m.road, up), 1.f) << "every road triangle faces the sky";
        EXPECT_EQ(facing(*m.kerbRed, up), 1.f);
        EXPECT_EQ(facing(*m.markings, up), 1.f);
        EXPECT_EQ(facing(*m.ground, up), 1.f);
    }
}

TEST(TrackBuilder, TheRoadHoldsUpACarAndTheBarriersStopOne) {
    log::setEcho(false);
    Engine engine;
    const Track& track = scenes::circuitTrack(scenes::Circuit::Hills);
    engine.setBuildList({{"Track", [](Scene& s) { scenes::buildTrackWorld(s, scenes::Circuit::Hills, false); }}});
    ASSERT_TRUE(engine.startScene(0));
    engine.runFrames(2, 0.02);
    const float half = 0.5f * track.description().width;
    for (int i = 0; i < track.nodeCount(); i += 53) {
        SCOPED_TRACE(i);
        const racekit::TrackPoint& p = track.node(i);
        for (float across : {-half - 1.f, -half + 0.5f, 0.f, half - 0.5f}) {
            const Vec3 above = p.position + p.right * across + Vec3(0.f, 5.f, 0.f);
            RaycastHit hit;
            ASSERT_TRUE(Physics::raycast(above, -kUp, hit, 20.f)) << "ground under the road at " << across;
            EXPECT_NEAR(hit.point.y, (p.position + p.right * across).y, 0.15f);
        }
        // Across the road at wheel height a wall stops the ray, on both sides, before the grass ends.
        for (float side : {-1.f, 1.f}) {
            RaycastHit hit;
            const Vec3 from = p.position + p.up * 0.5f;
            ASSERT_TRUE(Physics::raycast(from, p.right * side, hit, 60.f));
            EXPECT_GT(hit.distance, half + 1.f);
            EXPECT_LT(hit.distance, half + 12.f);
        }
    }
}

}  // namespace
}  // namespace bl
