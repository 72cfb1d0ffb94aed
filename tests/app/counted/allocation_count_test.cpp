// The window build's allocation counter, in a program of its own (it replaces operator new for
// the whole program): the game's allocations are told apart from the GL driver's.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/allocation_count.h"
#include "platform/engine/allocation_tally.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/render/camera.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/gl/gl_render_device.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/shapes.h"
#include "platform/render/texture.h"
#include "platform/window/gl_window.h"
#include "tests/support/driver_leaks.h"
#include "tests/support/gl_required.h"

#if defined(__SANITIZE_ADDRESS__)
#define BL_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BL_UNDER_ASAN 1
#endif
#endif

namespace bl {
namespace {

// Mesa keeps the code it builds for a software renderer on disk between processes: off here,
// so that a first draw in this program is a first draw, whatever ran on the machine before.
// Set before any window opens (the driver reads it when it starts).
const bool kNoShaderDiskCache = setenv("MESA_SHADER_CACHE_DISABLE", "true", 1) == 0;

AllocationTally since(const AllocationTally& before) {
    const AllocationTally now = allocationTally();
    return {now.ours - before.ours, now.libraries - before.libraries};
}

TEST(AllocationCount, TheGamesOwnAreToldApartFromTheGlDrivers) {
    log::setEcho(false);
    ASSERT_EQ(allocationTally, nullptr) << "nothing counts until asked";
    app::startCountingAllocations();
    ASSERT_NE(allocationTally, nullptr);

    // Our own, straight and through the standard library's out-of-line parts.
    AllocationTally before = allocationTally();
    {
        auto one = std::make_unique<int>(1);
        std::string text(100, 'x');
        text.append(200, 'y');
        std::vector<int> numbers(1000);
        auto many = std::make_unique<int[]>(64);
    }
    AllocationTally made = since(before);
    EXPECT_EQ(made.ours, 5u);
    EXPECT_EQ(made.libraries, 0u);

#ifdef BL_UNDER_ASAN
    // The sanitizer's runtime stands between the driver and operator new, so the callers seen
    // are not the driver's: whose allocation is whose is checked in the plain build.
    GTEST_SKIP() << "the driver's allocations are told apart only without AddressSanitizer";
#endif
    testing::DriverAllocations driver;
    window::WindowSettings settings;
    settings.width = 64;
    settings.height = 64;
    settings.hidden = true;
    auto window = window::GlWindow::open(settings);
    if (!window) BL_SKIP_WITHOUT_GL("no GL ES 3 context on this machine");
    const GLuint program = gl::buildProgram("Flat",
                                            "#version 300 es\nvoid main() { gl_Position = vec4(float(gl_VertexID % 2),"
                                            " float(gl_VertexID / 2), 0.0, 1.0); }\n",
                                            "#version 300 es\nprecision mediump float;\nout vec4 c;\n"
                                            "void main() { c = vec4(1.0); }\n");
    ASSERT_NE(program, 0u);
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);

    // A first draw: the driver compiles the shaders for its rasteriser, all of it the driver's.
    before = allocationTally();
    glUseProgram(program);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glFinish();
    made = since(before);
    EXPECT_EQ(made.ours, 0u);
    EXPECT_GT(made.libraries, 0u) << "a software renderer's first draw allocates";
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
}

// What a run's first frame draws: textured and plain, opaque and blended, under the sun's
// shadow map, a spot light on the large ground and on a small box.
void dressScene(Scene& s) {
    auto texture = std::make_shared<Texture>("Checks", 8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) texture->set(x, y, (x + y) % 2 ? colors::white : colors::red);
    auto ground = Material::create("Ground", colors::white);
    ground->setTexture(texture);
    shapes::plane(s.createObject("Ground"), "Plane", Vec3(0.f), {60.f, 1.f, 60.f}, ground);
    shapes::box(s, "Box", {0.f, 1.f, 4.f}, Vec3(1.5f), Material::create("Grey", colors::white));
    shapes::box(s, "Glass", {2.f, 1.f, 4.f}, Vec3(1.f), Material::create("Glass", rgba(0.5f, 0.7f, 1.f, 0.5f)));
    GameObject& lamp = s.createObject("Headlight");
    lamp.transform().setPosition({0.f, 2.f, 0.f});
    lamp.transform().setEulerAngles({30.f, 0.f, 0.f});
    Light* spot = lamp.addComponent<Light>(LightType::Spot, colors::white, 2.f);
    spot->range = 20.f;
    spot->spotAngle = 40.f;
}

void cameraAndSun(Scene& s) {
    GameObject& eye = s.createObject("Main Camera");
    eye.setTag("MainCamera");
    eye.transform().setPosition({0.f, 4.f, -8.f});
    eye.transform().setEulerAngles({20.f, 0.f, 0.f});
    eye.addComponent<Camera>();
    GameObject& sun = s.createObject("Sun");
    sun.transform().setEulerAngles({50.f, 30.f, 0.f});
    sun.addComponent<Light>(LightType::Directional, colors::white, 1.f);
}

// The driver's allocations in the first frame that draws the dressed scene, by a new renderer
// that first drew `warmFrames` frames of a bare one.
std::uint64_t firstDressedFrame(Engine& engine, window::GlWindow& window, int warmFrames) {
    engine.setBuildList({{"Bare", cameraAndSun}, {"Dressed", [](Scene& s) {
                                                      cameraAndSun(s);
                                                      dressScene(s);
                                                  }}});
    EXPECT_TRUE(engine.startScene(0));
    engine.service<RenderService>().setQuality(RenderQuality::High);
    engine.service<RenderService>().setDevice(gl::GlRenderDevice::create(window.drawableSize()));
    engine.runFrames(warmFrames, 1.0 / 60.0);
    glFinish();
    EXPECT_TRUE(engine.loadScene(1));
    // The frame that builds it and the first that draws it.
    const AllocationTally before = allocationTally();
    engine.runFrames(2, 1.0 / 60.0);
    glFinish();
    const std::uint64_t made = allocationTally().libraries - before.libraries;
    engine.service<RenderService>().setDevice(std::make_unique<HeadlessRenderDevice>());
    return made;
}

TEST(AllocationCount, TheRenderersWarmUpBuildsTheDriversCodeBeforeASceneNeedsIt) {
#ifdef BL_UNDER_ASAN
    GTEST_SKIP() << "the driver's allocations are told apart only without AddressSanitizer";
#endif
    log::setEcho(false);
    ASSERT_TRUE(kNoShaderDiskCache);
    if (!allocationTally) app::startCountingAllocations();
    window::WindowSettings settings;
    settings.width = 96;
    settings.height = 64;
    settings.hidden = true;
    settings.vsync = false;
    auto window = window::GlWindow::open(settings);
    if (!window) GTEST_SKIP() << "no GL ES 3 context on this machine";
    Engine engine;
    // Each renderer builds its own programs, so the driver's code for them is built anew.
    const std::uint64_t cold = firstDressedFrame(engine, *window, 1);
    const std::uint64_t warm = firstDressedFrame(engine, *window, 60);
    EXPECT_GT(cold, 1000u) << "a software renderer builds its code at a program's first draw";
    EXPECT_LT(warm * 5, cold) << "cold " << cold << ", warm " << warm;
}

}  // namespace
}  // namespace bl
