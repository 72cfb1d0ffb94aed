/*
 * Checks the generated road and the art that dresses it. The fixture starts a scene with a tagged
 * player and a road generator; its tests move the player along z, run a frame and then inspect the
 * road's colliders or pieces. The Roadside tests need no engine and look straight at the shared
 * art, textures and window material. That art outlives a single test, so the night test ends by
 * going back to day.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/colliders.h"
#include "platform/render/mesh_renderer.h"
#include "platform/traffic/highway.h"
#include "platform/traffic/road_generator.h"
#include "platform/traffic/roadside.h"

namespace bl {
namespace {

class RoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        engine.setBuildList({{"Road", [this](Scene& s) {
                                  GameObject& p = s.createObject("Player");
                                  p.setTag("Player");
                                  // The build function sets both pointers while the scene starts;
                                  // they point into that scene and are null before it.
                                  player = &p.transform();
                                  road = s.createObject("Road").addComponent<RoadGenerator>();
                              }}});
        ASSERT_TRUE(engine.startScene(0));
        engine.runFrame(1.0 / 60);
    }
    /// The mesh a piece's part draws, by the part's name.
    static MeshRef partMesh(const GameObject& piece, std::string_view name) {
        // Searches direct children only. A matching name without a renderer is passed over, and
        // null means the part is absent, which the gantry count relies on.
        for (const GameObject* child : piece.children())
            if (child->name() == name)
                if (const auto* r = child->getComponent<MeshRenderer>()) return r->mesh();
        return nullptr;
    }

    Engine engine;
    Transform* player = nullptr;
    RoadGenerator* road = nullptr;
};

TEST_F(RoadTest, OnlyTheRailsAndTheGroundCollideHoweverTheRoadIsDressed) {
    // Two kilometres, so every piece is moved and dressed again many times.
    for (int frame = 0; frame < 200; ++frame) {
        player->setPosition({0.f, 0.f, static_cast<float>(frame) * 10.f});
        engine.runFrame(1.0 / 60);
        // Checks frames 0, 50, 100 and 150, at z 0, 500, 1000 and 1500; the frames between still
        // move the road along.
        if (frame % 50 != 0) continue;
        const std::vector<Collider*> colliders = road->gameObject().getComponentsInChildren<Collider>(true);
        int rails = 0, planes = 0;
        for (const Collider* c : colliders) {
            if (dynamic_cast<const BoxCollider*>(c)) {
                ++rails;
                // The absolute value lets one constant serve the rails on both sides.
                EXPECT_NEAR(std::abs(c->transform().position().x), highway::kBarrierX, 1e-4f)
                    << c->gameObject().name() << " is not where a rail stands";
            }
            if (dynamic_cast<const PlaneCollider*>(c)) ++planes;
        }
        // Two rails for each piece, but one ground plane for the whole road.
        EXPECT_EQ(rails, 2 * road->pieceCount) << "at z " << player->position().z;
        EXPECT_EQ(planes, 1);
        // A collider that is neither box nor plane makes the total larger than the sum. A stray
        // box would already have upset the rail count above.
        EXPECT_EQ(colliders.size(), static_cast<std::size_t>(rails + planes)) << "scenery must not collide";
    }
}

TEST_F(RoadTest, EachStretchOfRoadIsDressedByWhereItLiesAndTheDressingVaries) {
    const roadside::RoadsideArt& art = roadside::art();
    std::set<const Mesh*> seenLeft, seenRight;
    int gantries = 0, pieces = 0;
    for (int frame = 0; frame < 300; ++frame) {
        player->setPosition({0.f, 0.f, static_cast<float>(frame) * 12.f});
        engine.runFrame(1.0 / 60);
        for (const Ref<GameObject>& ref : road->pieces()) {
            const GameObject& piece = *ref;
            const float ahead = piece.transform().position().z - player->position().z;
            // Rounding to the nearest piece absorbs small float errors: a piece at 2.999 lengths
            // is slot 3, where truncation would give 2 and so perhaps another dressing.
            const auto slot =
                static_cast<std::int64_t>(std::lround(piece.transform().position().z / highway::kPieceLength));
            // Works out the expected dressing again from slot, side and number of choices, so the
            // same stretch must look the same whichever piece object lies there.
            const roadside::SideDressing& left =
                art.left[static_cast<std::size_t>(roadside::dressingFor(slot, 0, static_cast<int>(art.left.size())))];
            const MeshRef shown = partMesh(piece, "SceneryLeft");
            // Near the player the full dressing, towards the fog the plainer one; never another's.
            if (ahead < roadside::kFullDetailAhead - 1.f) {
                // From one unit short of the detail limit to one piece length beyond it, the test
                // accepts either mesh.
                EXPECT_EQ(shown, left.scenery) << "slot " << slot;
            } else if (ahead > roadside::kFullDetailAhead + highway::kPieceLength) {
                EXPECT_EQ(shown, left.farScenery) << "slot " << slot;
            }
            // Windows do not depend on distance. A dressing without windows holds null, which must
            // match a missing part.
            EXPECT_EQ(partMesh(piece, "WindowsLeft"), left.windows);
            seenLeft.insert(left.scenery.get());
            seenRight.insert(partMesh(piece, "SceneryRight").get());
            // Both counters count sightings, so a piece that stays on the road for several frames
            // is counted in each of them, gantry or not.
            if (partMesh(piece, "Gantry")) ++gantries;
            ++pieces;
        }
    }
    // Integer division rounds down: with five dressings, seeing two is enough.
    EXPECT_GE(seenLeft.size(), art.left.size() / 2);
    EXPECT_GE(seenRight.size(), art.right.size() / 2);
    EXPECT_GT(gantries, 0) << "no sign gantry in 3.6 km";
    // Fewer than a quarter of the sightings may have a gantry; out of 3000, at most 749.
    EXPECT_LT(gantries * 4, pieces) << "gantries are now and then, not on every piece";
}

TEST(Roadside, TheFarDressingIsPlainerAndEveryMeshIsDrawable) {
    const roadside::RoadsideArt& art = roadside::art();
    for (const auto* sides : {&art.left, &art.right})
        for (const roadside::SideDressing& d : *sides) {
            // Stops the test on a null mesh, since the next lines dereference both. Windows are
            // optional and checked only where present.
            ASSERT_TRUE(d.scenery && d.farScenery);
            EXPECT_TRUE(d.scenery->valid() && d.farScenery->valid());
            EXPECT_LT(d.farScenery->triangleCount(), d.scenery->triangleCount());
            if (d.windows) {
                EXPECT_TRUE(d.windows->valid());
            }
        }
    for (const MeshRef& m : {art.asphalt, art.furniture[0], art.furniture[1], art.land, art.gantries.front()})
        EXPECT_TRUE(m && m->valid() && m->triangleCount() > 0);
    EXPECT_TRUE(art.asphaltMaterial->texture()->valid());
    EXPECT_TRUE(art.landMaterial->texture()->valid());
}

TEST(Roadside, TheTexturesAreMadeOnceWhicheverThreadAsksFirst) {
    // As the window's warm-up and a run starting at once would.
    TextureRef fromWarmUp;
    std::thread warmUp([&] { fromWarmUp = roadside::asphaltTexture(); });
    const TextureRef fromRun = roadside::asphaltTexture();
    // The thread writes its result through a captured reference, so it must be joined before that
    // result is read.
    warmUp.join();
    ASSERT_TRUE(fromRun && fromRun->valid());
    EXPECT_EQ(fromWarmUp, fromRun);
    // The material has to hold the very texture both threads received, not an equal copy.
    EXPECT_EQ(roadside::art().asphaltMaterial->texture(), fromRun);
    EXPECT_EQ(roadside::art().landMaterial->texture(), roadside::grassTexture());
}

TEST(Roadside, ADayRunAfterANightRunHasDarkWindows) {
    // The window material is shared by every run of the process.
    const MaterialRef windows = roadside::art().windowMaterial;
    // Sets day explicitly, because an earlier test in the process may have left the shared
    // material lit.
    roadside::setNight(false);
    const Rgba day = windows->color();
    EXPECT_EQ(windows->emissionColor(), colors::black);
    roadside::setNight(true);
    EXPECT_GT(windows->emissionColor().r, 0.5f) << "windows light up at night";
    roadside::setNight(false);
    EXPECT_EQ(windows->color(), day);
    EXPECT_EQ(windows->emissionColor(), colors::black);
}

}  // namespace
}  // namespace bl
