// The window build's allocation counter, in a program of its own (it replaces operator new for
// the whole program): the game's allocations are told apart from the GL driver's.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/allocation_count.h"
#include "platform/engine/allocation_tally.h"
#include "platform/engine/log.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/gl_program.h"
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

}  // namespace
}  // namespace bl
