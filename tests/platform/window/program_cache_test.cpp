// The shader programs kept between runs as the driver's binaries, on the real driver: a program
// built once is loaded the next time and draws; a file that is cut short, changed or refused is
// built from the sources again and written anew; a folder that cannot be written costs nothing.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/gl_program.h"
#include "platform/window/gl_window.h"

namespace bl::gl {
namespace {

namespace fs = std::filesystem;

const char* kVertex = R"(#version 300 es
void main() {
    // One triangle over the whole clip square.
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID >> 1) * 4 - 1));
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

class ProgramCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        window::WindowSettings s;
        s.width = 16;
        s.height = 16;
        s.hidden = true;
        s.vsync = false;
        window_ = window::GlWindow::open(s);
        if (!window_) GTEST_SKIP() << "no GL ES 3 context on this machine";
        GLint formats = 0;
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        if (formats <= 0) GTEST_SKIP() << "this driver hands out no program binaries";
        folder_ = fs::temp_directory_path() / ("buslane-program-cache-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        program_cache::setFolder(folder_);
        program_cache::resetCounts();
    }
    void TearDown() override {
        program_cache::setFolder({});
        window_.reset();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    std::vector<fs::path> files() const {
        std::vector<fs::path> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder_, ec)) out.push_back(e.path());
        return out;
    }

    // Whether the program draws the window orange (read back from its middle).
    bool drawsOrange(GLuint program) {
        glViewport(0, 0, 16, 16);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        GLuint vao = 0;
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glUseProgram(program);
        glUniform4f(glGetUniformLocation(program, "uColor"), 1.f, 0.5f, 0.f, 1.f);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        unsigned char px[4] = {};
        glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glDeleteVertexArrays(1, &vao);
        return px[0] > 240 && px[1] > 100 && px[1] < 156 && px[2] < 16;
    }

    std::unique_ptr<window::GlWindow> window_;
    fs::path folder_;
};

TEST_F(ProgramCacheTest, AProgramBuiltOnceIsLoadedFromItsBinaryTheNextTimeAndDrawsTheSame) {
    const GLuint first = buildProgram("test", kVertex, kFragment);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(program_cache::counts().built, 1);
    EXPECT_EQ(program_cache::counts().stored, 1);
    ASSERT_EQ(files().size(), 1u);
    EXPECT_TRUE(drawsOrange(first));
    const GLuint second = buildProgram("test", kVertex, kFragment);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(program_cache::counts().loaded, 1);
    EXPECT_EQ(program_cache::counts().built, 1) << "nothing compiled the second time";
    EXPECT_TRUE(drawsOrange(second));
    // Other sources are another program: a file of their own, never the first one's binary.
    const std::string other = std::string(kFragment) + "// a changed shader\n";
    ASSERT_NE(buildProgram("other", kVertex, other.c_str()), 0u);
    EXPECT_EQ(program_cache::counts().built, 2);
    EXPECT_EQ(files().size(), 2u);
    glDeleteProgram(first);
    glDeleteProgram(second);
}

TEST_F(ProgramCacheTest, ABrokenOrRefusedBinaryIsBuiltFromTheSourcesAndWrittenAnew) {
    struct Case {
        const char* what;
        void (*spoil)(std::vector<char>&);
    };
    const Case cases[] = {
        {"cut short", [](std::vector<char>& b) { b.resize(b.size() / 2); }},
        {"empty", [](std::vector<char>& b) { b.clear(); }},
        {"not ours", [](std::vector<char>& b) { b.assign(64, 'x'); }},
        {"a byte of the binary changed", [](std::vector<char>& b) { b.back() = static_cast<char>(b.back() ^ 0x5a); }},
        // A sound file whose binary the driver does not take (an updated driver, say): the head's
        // hash made to match the garbage, so it is the driver that refuses it.
        {"refused by the driver",
         [](std::vector<char>& b) {
             constexpr std::size_t kHead = 24;
             for (std::size_t i = kHead; i < b.size(); ++i) b[i] = static_cast<char>(i * 31);
             std::uint64_t h = 0xcbf29ce484222325ull;
             for (std::size_t i = kHead; i < b.size(); ++i)
                 h = (h ^ static_cast<unsigned char>(b[i])) * 0x100000001b3ull;
             std::memcpy(b.data() + 16, &h, sizeof h);
         }},
    };
    ASSERT_NE(buildProgram("test", kVertex, kFragment), 0u);
    ASSERT_EQ(files().size(), 1u);
    const fs::path file = files().front();
    for (const Case& c : cases) {
        std::vector<char> bytes;
        {
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        c.spoil(bytes);
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        program_cache::resetCounts();
        const GLuint rebuilt = buildProgram("test", kVertex, kFragment);
        ASSERT_NE(rebuilt, 0u) << c.what;
        EXPECT_EQ(program_cache::counts().refused, 1) << c.what;
        EXPECT_EQ(program_cache::counts().built, 1) << c.what;
        EXPECT_TRUE(drawsOrange(rebuilt)) << c.what;
        // Written anew: the next start loads it.
        const GLuint again = buildProgram("test", kVertex, kFragment);
        EXPECT_EQ(program_cache::counts().loaded, 1) << c.what;
        EXPECT_EQ(files().size(), 1u) << c.what << ": no half-written file left beside it";
        glDeleteProgram(rebuilt);
        glDeleteProgram(again);
    }
}

TEST_F(ProgramCacheTest, AFolderThatCannotBeWrittenLeavesTheProgramsBuiltFromTheirSources) {
    // A file where the folder should be.
    { std::ofstream(folder_) << "in the way"; }
    for (int i = 0; i < 2; ++i) {
        const GLuint p = buildProgram("test", kVertex, kFragment);
        ASSERT_NE(p, 0u);
        EXPECT_TRUE(drawsOrange(p));
        glDeleteProgram(p);
    }
    EXPECT_EQ(program_cache::counts().built, 2);
    EXPECT_EQ(program_cache::counts().stored, 0);
    EXPECT_EQ(program_cache::counts().loaded, 0);
    fs::remove(folder_);
}

}  // namespace
}  // namespace bl::gl
