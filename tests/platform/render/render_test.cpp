/*
 * Exercises the render components through their state, without opening a window or reading a
 * pixel. Each test gets an engine whose one scene starts empty, puts objects into it through
 * shapes, templates or addComponent, then reads materials, meshes, cameras, particles or animator
 * values back. Materials, templates and built-in meshes are reached through static calls rather
 * than through the engine, so what a test registers there can outlast its scene. Time passes just
 * where a test calls runFrames with a fixed step.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_world.h"
#include "platform/render/shapes.h"

namespace bl {
namespace {

class RenderTest : public ::testing::Test {
protected:
    // Runs before each test. The material library does not belong to the engine, so it is cleared
    // here to keep a name such as BusPaint from carrying its colour over from an earlier test.
    void SetUp() override {
        log::setEcho(false);
        MaterialLibrary::clear();
        // The null builder leaves the scene without objects, which lets tests count renderers from
        // zero.
        engine.setBuildList({{"Empty", nullptr}});
        // A fatal failure in SetUp makes GoogleTest skip the test body, so scene() is not used
        // without an active scene.
        ASSERT_TRUE(engine.startScene(0));
    }
    Scene& scene() { return engine.activeScene(); }

    Engine engine;
};

TEST_F(RenderTest, SharedMaterialChangeShowsOnEveryRendererUsingIt) {
    // Each template copy is built anew; asking the library by name is what makes them share.
    Templates::add("PaintedBus", [](GameObject& root) {
        shapes::box(root, "Body", {0, 1, 0}, {2, 2, 6}, MaterialLibrary::shared("BusPaint", colors::white));
    });
    GameObject* a = scene().instantiate("PaintedBus", Vec3(0.f), identityRotation());
    GameObject* b = scene().instantiate("PaintedBus", Vec3(5.f), identityRotation());
    ASSERT_TRUE(a && b);
    auto* ra = a->findChild("Body")->getComponent<MeshRenderer>();
    auto* rb = b->findChild("Body")->getComponent<MeshRenderer>();

    // The edit goes to the material object itself, which both renderers hold, so the second bus
    // turns red without being touched.
    ra->sharedMaterialAt(0)->setColor(colors::red);
    EXPECT_EQ(rb->sharedMaterial()->color(), colors::red);

    // An own copy breaks the sharing for that renderer only.
    ra->material()->setColor(colors::blue);
    // After material() the renderer's shared slot holds its own copy, so both accessors now lead
    // to the blue one.
    EXPECT_EQ(ra->sharedMaterial()->color(), colors::blue);
    EXPECT_EQ(rb->sharedMaterial()->color(), colors::red);
    EXPECT_EQ(ra->sharedMaterial()->name(), "BusPaint (Instance)");
    Templates::clear();
}

TEST_F(RenderTest, MaterialSlotsOutOfRangeAreRefusedWithALogLine) {
    LogCapture logs;
    auto& o = shapes::box(scene(), "Crate", Vec3(0.f), Vec3(1.f), Material::create("Wood"));
    auto* r = o.getComponent<MeshRenderer>();
    // A box made with one material has the single slot 0. Reading slot 3 gives null and one
    // warning, writing slot -1 gives false and another, which makes the two counted below.
    EXPECT_EQ(r->sharedMaterialAt(3), nullptr);
    EXPECT_FALSE(r->setSharedMaterial(-1, Material::create("Steel")));
    EXPECT_EQ(r->sharedMaterial()->name(), "Wood");
    EXPECT_EQ(logs.count(LogLevel::Warning), 2u);
    EXPECT_TRUE(r->setSharedMaterial(0, Material::create("Steel")));
    EXPECT_EQ(r->sharedMaterial()->name(), "Steel");
}

TEST_F(RenderTest, BuiltInMeshesAreClosedUnitShapesWoundOutwards) {
    for (const char* name : {"box", "cylinder", "plane", "wedge"}) {
        SCOPED_TRACE(name);
        MeshRef m = meshes::builtin(name);
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->valid());
        EXPECT_GT(m->triangleCount(), 0u);
        // Height is left out because a flat shape such as a plane could not pass a check for one
        // unit.
        EXPECT_NEAR(m->boundsMax.x - m->boundsMin.x, 1.f, 1e-5f);
        EXPECT_NEAR(m->boundsMax.z - m->boundsMin.z, 1.f, 1e-5f);
        for (std::size_t t = 0; t < m->indices.size(); t += 3) {
            Vec3 a = m->vertices[m->indices[t]], b = m->vertices[m->indices[t + 1]], c = m->vertices[m->indices[t + 2]];
            // The three corner normals are summed and left unscaled, since the sign of the dot
            // product is enough to tell whether winding and normals agree.
            Vec3 n = m->normals[m->indices[t]] + m->normals[m->indices[t + 1]] + m->normals[m->indices[t + 2]];
            // The comparison is strict, so a triangle without area fails too: its cross product is
            // zero.
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), n), 0.f) << "triangle " << t / 3;
        }
    }
    EXPECT_EQ(meshes::builtin("sphere"), nullptr);
    EXPECT_EQ(meshes::box(), meshes::box());
}

TEST_F(RenderTest, SlabsFillTheirSizeWoundAndLitOutwardsAndAreSharedPerShape) {
    // A plain bevelled box, a tapered and raked glass house, and a bevel too big for its slab.
    const meshes::SlabShape shapes[] = {
        {{2.5f, 2.6f, 11.f}, 0.14f, 1.f, 0.f, 0.f},
        {{1.6f, 0.6f, 2.2f}, 0.06f, 0.8f, 0.7f, 0.4f},
        {{0.2f, 0.2f, 0.2f}, 5.f, 1.f, 0.f, 0.f},
    };
    for (const meshes::SlabShape& shape : shapes) {
        SCOPED_TRACE(shape.size.z);
        MeshRef m = meshes::slab(shape);
        ASSERT_TRUE(m && m->valid());
        // The bounds must equal the requested size even for the third shape, where a bevel of 5
        // meets a slab 0.2 wide. A bevel applied without a limit would push the corners past each
        // other.
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(m->boundsMax[axis] - m->boundsMin[axis], shape.size[axis], 1e-4f);
        for (std::size_t t = 0; t < m->indices.size(); t += 3) {
            Vec3 a = m->vertices[m->indices[t]], b = m->vertices[m->indices[t + 1]], c = m->vertices[m->indices[t + 2]];
            const Vec3 n = m->normals[m->indices[t]];
            // Convex and centred: every face looks away from the middle, and is wound that way.
            EXPECT_GT(glm::dot(n, (a + b + c) / 3.f), 0.f) << "triangle " << t / 3 << " lit from inside";
            // Zero is accepted here, unlike for the built-in meshes, so a triangle that has
            // collapsed to no area does not fail the winding check.
            EXPECT_GE(glm::dot(glm::cross(b - a, c - a), n), 0.f) << "triangle " << t / 3;
        }
        // The shape is passed by its values, so two equal descriptions must lead to one mesh
        // object and not to two equal meshes.
        EXPECT_EQ(meshes::slab(shape), m) << "every copy of a vehicle draws the same mesh";
    }
    EXPECT_NE(meshes::slab(shapes[0]), meshes::slab(shapes[1]));
}

TEST_F(RenderTest, RenderWorldFollowsSwitchesAndTheMainCameraPrefersItsTag) {
    auto& o = shapes::box(scene(), "Crate", Vec3(0.f), Vec3(1.f), Material::create("Wood"));
    auto* r = o.getComponent<MeshRenderer>();
    RenderWorld& world = scene().system<RenderWorld>();
    ASSERT_EQ(world.renderers().size(), 1u);
    r->setEnabled(false);
    EXPECT_TRUE(world.renderers().empty());
    EXPECT_FALSE(r->isVisible());
    r->setEnabled(true);
    // The renderer itself is enabled again at this point, so it is the inactive object alone that
    // takes it out of the list.
    o.setActive(false);
    EXPECT_TRUE(world.renderers().empty());

    // The untagged camera is created first, so returning the first camera found would fail the
    // check on the tag.
    auto* other = scene().createObject("Other").addComponent<Camera>();
    GameObject& mainObject = scene().createObject("Main");
    mainObject.setTag("MainCamera");
    auto* main = mainObject.addComponent<Camera>();
    EXPECT_EQ(Camera::main(scene()), main);
    mainObject.setActive(false);
    // An inactive camera is passed over even with the tag, and the untagged one takes its place.
    EXPECT_EQ(Camera::main(scene()), other);
}

TEST_F(RenderTest, CameraProjectsAPointAheadToTheScreenCentre) {
    auto* cam = scene().createObject("Cam").addComponent<Camera>();
    // The camera stands at the origin and looks along +z, so the point lands at half of 1280 by
    // 720. The z of the result is the distance ahead, 10.
    Vec3 p = cam->worldToScreenPoint({0.f, 0.f, 10.f}, {1280.f, 720.f});
    EXPECT_NEAR(p.x, 640.f, 0.01f);
    EXPECT_NEAR(p.y, 360.f, 0.01f);
    EXPECT_NEAR(p.z, 10.f, 1e-4f);
    // +x is to the right on screen.
    EXPECT_GT(cam->worldToScreenPoint({1.f, 0.f, 10.f}, {1280.f, 720.f}).x, 640.f);
    cam->setFieldOfView(500.f);
    // The angle is clamped, 500 becoming 179, because a perspective view needs less than 180
    // degrees.
    EXPECT_EQ(cam->fieldOfView, 179.f);
}

TEST_F(RenderTest, OneShotEffectPlaysItsDurationThenStops) {
    auto* fx = scene().createObject("Sparks").addComponentWith<ParticleSystem>([](ParticleSystem& p) {
        p.loop = false;
        p.playOnAwake = false;
        p.duration = 0.5f;
        p.startLifetime = 0.5f;
        p.emission.burstCount = 30;
    });
    EXPECT_FALSE(fx->isPlaying());
    fx->play();
    EXPECT_TRUE(fx->isPlaying());
    // The burst is released by play() itself, before a frame has run.
    EXPECT_EQ(fx->particleCount(), 30);
    engine.runFrames(30, 1.0 / 60.0);  // 0.5 s: still inside the duration
    EXPECT_TRUE(fx->isPlaying());
    // Together that is 61 frames, about 1.017 s, which is past the 0.5 s duration plus the 0.5 s a
    // last particle may live.
    engine.runFrames(31, 1.0 / 60.0);
    EXPECT_FALSE(fx->isPlaying());

    fx->play();
    fx->stop();
    EXPECT_FALSE(fx->isPlaying());
    // The count goes up with each play(), and stop() does not take one back.
    EXPECT_EQ(fx->playCount(), 2);
}

TEST_F(RenderTest, AnimatorKeepsDeclaredBoolsAndWarnsOnceAboutOthers) {
    LogCapture logs;
    auto* anim = scene().createObject("horn").addComponent<Animator>();
    anim->addBool("Horn_Pressed");
    anim->setBool("Horn_Pressed", true);
    EXPECT_TRUE(anim->getBool("Horn_Pressed"));
    anim->setBool("Horn_Presed", true);
    // The name is misspelt on purpose. The second write and the read after it add no further
    // warning, so a call made every frame cannot flood the log.
    anim->setBool("Horn_Presed", true);
    EXPECT_FALSE(anim->getBool("Horn_Presed"));
    EXPECT_EQ(logs.count(LogLevel::Warning), 1u);
}

}  // namespace
}  // namespace bl
