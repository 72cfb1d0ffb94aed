#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gl_fixture.h"
#include "platform/engine/scene.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_device.h"
#include "platform/render/shapes.h"
#include "platform/render/texture.h"
#include "platform/traffic/road_generator.h"
#include "platform/ui/text3d.h"

namespace bl {
namespace {

using testing::Pixel;

class GlSceneTest : public testing::GlFixture {
protected:
    Camera& camera(Vec3 position, Vec3 eulerDegrees, CameraClear clear = CameraClear::Color) {
        GameObject& o = scene().createObject("Main Camera");
        o.setTag("MainCamera");
        o.transform().setPosition(position);
        o.transform().setEulerAngles(eulerDegrees);
        Camera* c = o.addComponent<Camera>();
        c->clearFlags = clear;
        c->backgroundColor = rgba(0.f, 0.f, 0.f);
        return *c;
    }
    Light& sun(float intensity) {
        GameObject& o = scene().createObject("Sun");
        o.transform().setEulerAngles({50.f, 30.f, 0.f});
        return *o.addComponent<Light>(LightType::Directional, colors::white, intensity);
    }
};

TEST_F(GlSceneTest, BoxOverGroundShowsItsColourInTheMiddleAndTheGroundBelow) {
    // Looking down at the origin from above and behind: the box in the middle, the ground
    // plane (one-sided, so wrong winding would cull it) around it.
    camera({0.f, 4.f, -6.f}, {33.7f, 0.f, 0.f});
    sun(1.f);
    shapes::box(scene(), "Box", {0.f, 0.f, 0.f}, {1.5f, 1.5f, 1.5f}, Material::create("Red", colors::red));
    shapes::plane(scene().createObject("Ground"), "Plane", {0.f, -0.75f, 0.f}, {40.f, 1.f, 40.f},
                  Material::create("Grass", colors::green));
    draw();

    const Pixel middle = at(0.5f, 0.5f);
    EXPECT_GT(middle[0], 100) << "box missing from the middle";
    EXPECT_LT(middle[1], 40);
    EXPECT_LT(middle[2], 40);
    const Pixel ground = at(0.5f, 0.95f);
    EXPECT_GT(ground[1], 80) << "ground plane missing (culled by its winding?)";
    EXPECT_LT(ground[0], 40);
}

TEST_F(GlSceneTest, PlusXIsOnTheRightOfTheScreen) {
    camera({0.f, 0.f, -10.f}, {0.f, 0.f, 0.f});
    shapes::box(scene(), "Right", {3.f, 0.f, 0.f}, Vec3(1.5f), Material::create("Blue", colors::blue));
    draw();
    EXPECT_GT(at(0.5f + 0.5f * 3.f / (10.f * std::tan(glm::radians(30.f)) * 16.f / 9.f), 0.5f)[2], 100);
    EXPECT_EQ(testing::GlFixture::countDifferent(0.f, 0.f, 0.45f, 1.f, {0, 0, 0}), 0);
}

TEST_F(GlSceneTest, NightIsDarkerThanDayUnderTheSameSky) {
    Camera& cam = camera({0.f, 1.f, -6.f}, {0.f, 0.f, 0.f}, CameraClear::Skybox);
    cam.backgroundColor = rgba(0.3f, 0.5f, 0.8f);
    Light& light = sun(1.f);
    shapes::box(scene(), "Box", {0.f, 1.f, 0.f}, Vec3(1.5f), Material::create("Grey", colors::white));
    draw();
    const Pixel daySky = at(0.5f, 0.05f), dayBox = at(0.5f, 0.5f);
    light.intensity = 0.1f;
    draw();
    const Pixel nightSky = at(0.5f, 0.05f), nightBox = at(0.5f, 0.5f);
    EXPECT_GT(daySky[2], 120);
    EXPECT_LT(nightSky[2] * 2, daySky[2]);
    EXPECT_LT(nightBox[0] * 2, dayBox[0]);
}

TEST_F(GlSceneTest, HeadlightLightsWhatItPointsAt) {
    camera({0.f, 1.f, -6.f}, {0.f, 0.f, 0.f});
    shapes::box(scene(), "Wall", {0.f, 1.f, 2.f}, {8.f, 4.f, 0.2f}, Material::create("Wall", colors::white));
    sun(0.f);
    draw();
    const Pixel dark = at(0.5f, 0.5f);
    GameObject& lamp = scene().createObject("Headlight");
    lamp.transform().setPosition({0.f, 1.f, -1.f});
    Light* spot = lamp.addComponent<Light>(LightType::Spot, colors::white, 2.f);
    spot->range = 10.f;
    spot->spotAngle = 40.f;
    draw();
    EXPECT_GT(at(0.5f, 0.5f)[0], dark[0] + 60);
    // Outside the cone it stays dark.
    EXPECT_LT(at(0.05f, 0.5f)[0], dark[0] + 20);
}

TEST_F(GlSceneTest, AHighwayOfBoxesIsOneDrawCallPerMesh) {
    camera({0.f, 8.f, -20.f}, {20.f, 0.f, 0.f});
    sun(1.f);
    auto paint = Material::create("Traffic", colors::yellow);
    for (int i = 0; i < 300; ++i)
        shapes::box(scene(), "Car", {static_cast<float>(i % 4) * 3.f - 4.5f, 0.5f, static_cast<float>(i / 4) * 5.f},
                    {1.8f, 1.2f, 4.f}, paint);
    for (int i = 0; i < 20; ++i)
        shapes::cylinder(scene().createObject("Pole"), "P", {8.f, 1.f, i * 8.f}, {0.3f, 2.f, 0.3f}, paint);
    // Behind the camera, and too far off to cover a pixel: not drawn at all.
    for (int i = 0; i < 10; ++i) shapes::box(scene(), "Behind", {0.f, 0.f, -60.f - i}, Vec3(1.f), paint);
    for (int i = 0; i < 10; ++i) shapes::box(scene(), "Speck", {0.f, 0.f, 900.f + i}, Vec3(0.3f), paint);
    draw();
    const gl::FrameStats& stats = device_->stats();
    // The boxes, and the poles in their 24- and 12-sided cuts as they get further; the boxes and
    // the near poles once under the sun's shadow map and once beyond its reach, where the
    // program that never samples it draws them.
    EXPECT_EQ(stats.meshDrawCalls, 5);
    EXPECT_EQ(stats.culled, 20);
    EXPECT_EQ(stats.meshInstances, 320);
}

TEST_F(GlSceneTest, AFarWheelIsDrawnWithFewerSidesAndStillShows) {
    // No sun, so no shadow map's triangles in the count.
    camera({0.f, 0.f, 0.f}, {0.f, 0.f, 0.f});
    auto paint = Material::create("Tyre", colors::red);
    GameObject& wheel = scene().createObject("Wheel");
    shapes::cylinder(wheel, "Tyre", Vec3(0.f), {0.8f, 0.3f, 0.8f}, paint, {0.f, 0.f, 90.f});
    // Near, some tens of metres off, and far down the road: 24, 12 and 8 sides.
    const std::pair<float, int> cases[] = {{3.f, 24 * 4}, {15.f, 12 * 4}, {40.f, 8 * 4}};
    for (auto [distance, triangles] : cases) {
        wheel.transform().setPosition({0.f, 0.f, distance});
        draw();
        EXPECT_EQ(device_->stats().meshTriangles, triangles) << "at " << distance << " m";
        EXPECT_GT(countDifferent(0.4f, 0.4f, 0.6f, 0.6f, {0, 0, 0}), 0) << "nothing drawn at " << distance << " m";
    }
}

TEST_F(GlSceneTest, ABlobShadowIsDarkUnderneathAndFadesIntoTheGroundAtItsEdge) {
    // Straight down on a lit white ground with a shadow 8 metres across in the middle.
    camera({0.f, 10.f, 0.f}, {90.f, 0.f, 0.f});
    sun(1.f);
    GameObject& ground = scene().createObject("Ground");
    shapes::plane(ground, "Plane", Vec3(0.f), {60.f, 1.f, 60.f}, Material::create("Ground", colors::white));
    shapes::blobShadow(ground, 0.f, {8.f, 8.f});
    draw();
    const Pixel middle = at(0.5f, 0.5f);
    const Pixel far = at(0.05f, 0.5f);
    // 8 m across at 10 m under a 60-degree view: the edge is 4 m out, a quarter of the way
    // to the side of the screen; just inside it the shadow has all but faded.
    const Pixel edge = at(0.5f + 0.5f * 3.8f / (10.f * std::tan(glm::radians(30.f)) * 16.f / 9.f), 0.5f);
    EXPECT_LT(middle[0] + 60, far[0]) << "no shadow under the middle";
    EXPECT_GT(edge[0] + 25, far[0]) << "the shadow ends in a hard edge";
    EXPECT_GT(edge[0], middle[0] + 30) << "no fade between the middle and the edge";
}

TEST_F(GlSceneTest, TheWindowsFirstFramesAreDrawnPlain_ThenAsTheLevelAsks) {
    camera({0.f, 14.f, -2.f}, {80.f, 0.f, 0.f});
    sun(1.f);
    shapes::plane(scene().createObject("Ground"), "Plane", Vec3(0.f), {80.f, 1.f, 80.f},
                  Material::create("Ground", colors::white));
    shapes::box(scene(), "Block", {0.f, 1.5f, 0.f}, {2.f, 3.f, 2.f}, Material::create("Block", colors::red));
    // A renderer of its own, so its first frames are this test's.
    for (RenderQuality level : {RenderQuality::High, RenderQuality::Low}) {
        engine.service<RenderService>().setQuality(level);
        const Vec2 size(static_cast<float>(width()), static_cast<float>(height()));
        auto fresh = gl::GlRenderDevice::create(size);
        ASSERT_TRUE(fresh);
        const gl::GlRenderDevice& device = *fresh;
        engine.service<RenderService>().setDevice(std::move(fresh));
        const bool high = level == RenderQuality::High;
        for (long frame = 1; frame <= gl::GlRenderDevice::kPlainFirstFrames + 1; ++frame) {
            draw();
            const bool plain = frame <= gl::GlRenderDevice::kPlainFirstFrames;
            EXPECT_EQ(device.stats().shadowCasters > 0, high && !plain) << "frame " << frame;
            EXPECT_EQ(device.stats().sceneSize.x < size.x, !high && !plain) << "frame " << frame;
        }
    }
    device_ = nullptr;
}

TEST_F(GlSceneTest, TheSunCastsAShadowMapOnHighAndOnlyTheBlobsOnLow) {
    Camera& cam = camera({0.f, 14.f, -2.f}, {80.f, 0.f, 0.f});
    Light& light = sun(1.f);
    shapes::plane(scene().createObject("Ground"), "Plane", Vec3(0.f), {80.f, 1.f, 80.f},
                  Material::create("Ground", colors::white));
    shapes::box(scene(), "Block", {0.f, 1.5f, 0.f}, {2.f, 3.f, 2.f}, Material::create("Block", colors::red));
    // Where the sun's light, past the top of the block, meets the ground; and as far out on
    // the sunny side.
    Vec3 travel = light.transform().forward();
    const Vec3 across = glm::normalize(Vec3(travel.x, 0.f, travel.z));
    const float reach = 3.f * std::sqrt(travel.x * travel.x + travel.z * travel.z) / -travel.y;
    const Vec3 shade = across * (1.f + reach * 0.6f), sunny = -shade;
    auto pixel = [&](Vec3 p) {
        const Vec2 size(static_cast<float>(width()), static_cast<float>(height()));
        const Vec3 s = cam.worldToScreenPoint(p, size);
        return at(s.x / size.x, 1.f - s.y / size.y);
    };
    engine.service<RenderService>().setQuality(RenderQuality::High);
    draw();
    EXPECT_GT(device_->stats().shadowCasters, 0);
    EXPECT_LT(pixel(shade)[0] + 40, pixel(sunny)[0]) << "no shadow where the block hides the sun";

    engine.service<RenderService>().setQuality(RenderQuality::Low);
    draw();
    EXPECT_EQ(device_->stats().shadowCasters, 0);
    EXPECT_LT(std::abs(pixel(shade)[0] - pixel(sunny)[0]), 12) << "a shadow map on the low quality";

    // At night the sun's shadow is not worth its map even on the high quality.
    engine.service<RenderService>().setQuality(RenderQuality::High);
    light.intensity = 0.1f;
    draw();
    EXPECT_EQ(device_->stats().shadowCasters, 0);
}

// A camera on a small stage narrows the sun's shadow map to its own square: what stands beyond
// the square casts nothing, and the same texels on less ground give the shadow a sharp edge
// where the road's square leaves it blurred over several pixels.
TEST_F(GlSceneTest, ACameraWithItsOwnShadowSquareGetsASharperShadowOverLessGround) {
    Light& light = sun(1.f);
    shapes::plane(scene().createObject("Ground"), "Plane", Vec3(0.f), {80.f, 1.f, 80.f},
                  Material::create("Ground", colors::white));
    shapes::box(scene(), "Block", {0.f, 1.5f, 0.f}, {2.f, 3.f, 2.f}, Material::create("Block", colors::red));
    shapes::box(scene(), "FarBlock", {0.f, 1.5f, 30.f}, {2.f, 3.f, 2.f}, Material::create("Far", colors::red));
    // Straight down from 2 m over the block's shadow, the shadow's long edges across the picture.
    const Vec3 travel = light.transform().forward();
    const Vec3 across = glm::normalize(Vec3(travel.x, 0.f, travel.z));
    const float reach = 3.f * std::sqrt(travel.x * travel.x + travel.z * travel.z) / -travel.y;
    const Vec3 over = across * (1.f + reach * 0.55f);
    Camera& cam = camera({over.x, 2.f, over.z}, {90.f, glm::degrees(std::atan2(across.x, across.z)), 0.f});
    // Ground pixels neither in the shadow nor in the sun: the blur of its edge. The block's
    // corner (red) is left out.
    auto edgePixels = [&] {
        std::vector<int> ground;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) {
                const Pixel p = at((static_cast<float>(x) + 0.5f) / static_cast<float>(width()),
                                   (static_cast<float>(y) + 0.5f) / static_cast<float>(height()));
                if (p[0] < p[1] + 30) ground.push_back(p[1]);
            }
        const auto range = std::minmax_element(ground.begin(), ground.end());
        const int darkest = *range.first, brightest = *range.second;
        EXPECT_GT(brightest - darkest, 40) << "no shadow in the picture";
        return std::count_if(ground.begin(), ground.end(),
                             [&](int g) { return g > darkest + 12 && g < brightest - 12; });
    };
    draw();
    const int roadCasters = device_->stats().shadowCasters;
    const auto roadEdge = edgePixels();
    cam.shadowRadius = 6.f;
    cam.shadowCentre = over;
    draw();
    EXPECT_EQ(device_->stats().shadowCasters, roadCasters - 1) << "the far block is beyond the square";
    const auto ownEdge = edgePixels();
    EXPECT_LT(ownEdge * 2, roadEdge) << "the edge is as blurred as over the road's square";
}

TEST_F(GlSceneTest, SpeedLinesShowAtTheSidesOnlyWhileTheCameraAsksForThem) {
    Camera& cam = camera({0.f, 0.f, -8.f}, {0.f, 0.f, 0.f});
    draw();
    const int still = countDifferent(0.f, 0.f, 1.f, 1.f, {0, 0, 0});
    EXPECT_FALSE(device_->stats().speedLines);
    cam.motionCue = 1.f;
    draw();
    EXPECT_TRUE(device_->stats().speedLines);
    EXPECT_GT(countDifferent(0.f, 0.f, 0.25f, 1.f, {0, 0, 0}) + countDifferent(0.75f, 0.f, 1.f, 1.f, {0, 0, 0}),
              still + 40);
    // The middle, where the road ahead is, stays clear.
    EXPECT_EQ(countDifferent(0.45f, 0.4f, 0.55f, 0.6f, {0, 0, 0}), 0);
}

TEST_F(GlSceneTest, PlayingParticlesAndWorldTextDrawPixels) {
    camera({0.f, 0.f, -8.f}, {0.f, 0.f, 0.f});
    GameObject& smoke = scene().createObject("Smoke");
    smoke.transform().setPosition({-2.f, 0.f, 0.f});
    smoke.transform().setEulerAngles({-90.f, 0.f, 0.f});  // spraying upwards
    auto* ps = smoke.addComponent<ParticleSystem>();
    ps->startColor = colors::white;
    ps->startSize = 0.6f;
    ps->startSpeed = 1.f;
    ps->emission.rateOverTime = 60.f;
    GameObject& label = scene().createObject("Label");
    label.transform().setPosition({2.f, 0.f, 0.f});
    auto* text = label.addComponent<Text3D>();
    text->text = "42";
    text->fontSize = 40;
    text->characterSize = 0.3f;
    for (int i = 0; i < 30; ++i) engine.runFrame(1.0 / 60.0);
    draw();
    EXPECT_GT(device_->stats().particles, 0);
    EXPECT_GT(countDifferent(0.f, 0.f, 0.5f, 1.f, {0, 0, 0}), 50) << "no particles drawn";
    EXPECT_GT(countDifferent(0.5f, 0.f, 1.f, 1.f, {0, 0, 0}), 30) << "no world text drawn";
}

TEST_F(GlSceneTest, ANewSceneFreesTheMeshesOnlyTheOldOneDrew) {
    camera({0.f, 0.f, -10.f}, {0.f, 0.f, 0.f});
    shapes::part(scene(), "Tube", meshes::makeCylinder(7), {0.f, 0.f, 0.f}, Vec3(2.f),
                 Material::create("Red", colors::red));
    draw();
    ASSERT_EQ(device_->meshesOnGpu(), 1u);
    const Scene* before = &scene();
    // The same definition again: the new scene is often made where the old one stood.
    ASSERT_TRUE(engine.loadScene(0));
    draw();
    draw();
    EXPECT_EQ(device_->meshesOnGpu(), 0u) << (&scene() == before ? "at the same address" : "at a new address");
}

TEST_F(GlSceneTest, ASceneIsUploadedInTheFrameThatBuildsIt) {
    // The uploads belong to the frame that builds the scene, not to its first drawn frame.
    engine.setBuildList(
        {{"Test", nullptr}, {"Parts", [](Scene& s) {
                                 auto paint = Material::create("Red", colors::red);
                                 shapes::box(s, "Box", Vec3(0.f), Vec3(1.f), paint);
                                 shapes::part(s, "Tube", meshes::makeCylinder(7), {3.f, 0.f, 0.f}, Vec3(1.f), paint);
                             }}});
    ASSERT_TRUE(engine.loadScene(1));
    // The frame that switches: it draws the old scene and builds the new one at its end.
    engine.runFrame(1.0 / 60.0);
    ASSERT_EQ(engine.activeScene().name(), "Parts");
    EXPECT_EQ(device_->meshesOnGpu(), 2u);
}

TEST_F(GlSceneTest, NoCameraClearsToBlackWithoutFailing) {
    shapes::box(scene(), "Box", Vec3(0.f), Vec3(1.f), Material::create("Red", colors::red));
    draw();
    EXPECT_EQ(countDifferent(0.f, 0.f, 1.f, 1.f, {0, 0, 0}), 0);
}

TEST_F(GlSceneTest, ACodeMadeTextureShowsOnItsMeshAndABrokenOneFallsBackToTheColour) {
    // A plane filling the view, its texture red on the left half and blue on the right.
    camera({0.f, 5.f, 0.f}, {90.f, 0.f, 0.f});
    auto texture = std::make_shared<Texture>("Halves", 8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) texture->set(x, y, x < 4 ? colors::red : colors::blue);
    MaterialRef textured = Material::create("Textured", colors::white);
    textured->setTexture(texture);
    MeshRenderer* plane = shapes::plane(scene().createObject("Ground"), "Floor", Vec3(0.f), {20.f, 1.f, 20.f}, textured)
                              .getComponent<MeshRenderer>();
    draw();
    const Pixel left = at(0.25f, 0.5f), right = at(0.75f, 0.5f);
    EXPECT_GT(left[0], 100) << "the red half is missing";
    EXPECT_LT(left[2], 40);
    EXPECT_GT(right[2], 100) << "the blue half is missing";
    EXPECT_LT(right[0], 40);

    // Pixels that do not fill the size: logged once, drawn in the material's plain colour.
    auto broken = std::make_shared<Texture>("Broken", 8, 8);
    broken->pixels.resize(10);
    MaterialRef fallback = Material::create("Fallback", colors::green);
    fallback->setTexture(broken);
    plane->setSharedMaterial(fallback);
    draw();
    draw();
    const Pixel middle = at(0.5f, 0.5f);
    EXPECT_GT(middle[1], 100);
    EXPECT_LT(middle[0], 40);
    EXPECT_LT(middle[2], 40);
}

TEST_F(GlSceneTest, AnOutdoorSkyHasHillsOnTheHorizonAndAPlainOneDoesNot) {
    Camera& cam = camera({0.f, 2.f, 0.f}, {0.f, 0.f, 0.f}, CameraClear::Skybox);
    cam.backgroundColor = rgba(0.3f, 0.5f, 0.8f);
    sun(1.f);
    // Just above the middle of the picture, along the horizon, where the hills stand.
    auto row = [&] {
        std::vector<Pixel> pixels;
        for (int i = 0; i < 32; ++i) pixels.push_back(at((static_cast<float>(i) + 0.5f) / 32.f, 0.49f));
        return pixels;
    };
    draw();
    const std::vector<Pixel> plain = row();
    cam.landscapeSky = true;
    draw();
    const std::vector<Pixel> outdoor = row();
    int hills = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_GT(plain[i][2], plain[i][1]) << "a plain blue sky";
        if (outdoor[i][1] - outdoor[i][2] > plain[i][1] - plain[i][2] + 20) ++hills;
    }
    EXPECT_GT(hills, 8) << "hardly any hill along the horizon";
}

TEST_F(GlSceneTest, TheHighwayUploadsEveryDressingOnItsFirstFrameNotMidRun) {
    // A mesh first met mid-run costs its frame an upload and allocations: the road's pieces
    // take on new dressings as they leapfrog ahead, so all of them must be up from the start.
    GameObject& player = scene().createObject("Player");
    player.setTag("Player");
    Camera& eye = camera({0.f, 5.f, -12.f}, {12.f, 0.f, 0.f}, CameraClear::Skybox);
    eye.landscapeSky = true;
    eye.farClipPlane = 600.f;
    sun(1.f);
    scene().createObject("Road").addComponent<RoadGenerator>();
    draw();
    draw();
    const std::size_t uploaded = device_->meshesOnGpu();
    for (int frame = 1; frame <= 150; ++frame) {
        const float z = static_cast<float>(frame) * 20.f;
        player.transform().setPosition({0.f, 0.f, z});
        eye.transform().setPosition({0.f, 5.f, z - 12.f});
        engine.runFrame(1.0 / 60.0);
    }
    EXPECT_EQ(device_->meshesOnGpu(), uploaded) << "a dressing was first uploaded in the middle of the run";
}

}  // namespace
}  // namespace bl
