// The buffers the frames write their instances and vertices into, on the real driver: each
// frame its own buffer, nothing made anew in a steady frame, and what was written reads back.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/engine/log.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/gpu_ring.h"
#include "platform/window/gl_window.h"

namespace bl::gl {
namespace {

// Runs GpuRing against a live GL context from a hidden window, once for each value of the bool
// that init takes. A test begins a frame, writes byte patterns and uses the offsets that write
// returns to copy the same bytes back out of the ring's current buffer. Buffer names and the
// storageMade count then show when storage was reused and when it was replaced.
class GpuRingTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        log::setEcho(false);
        window::WindowSettings s;
        s.width = 64;
        s.height = 64;
        s.hidden = true;
        s.vsync = false;
        window_ = window::GlWindow::open(s);
        // The skip returns from SetUp, so the test body does not run and ring_ stays null.
        if (!window_) GTEST_SKIP() << "no GL ES 3 context on this machine";
        ring_ = std::make_unique<GpuRing>();
        ring_->init(GL_ARRAY_BUFFER, GetParam());
    }
    void TearDown() override {
        // The ring goes before the window because its GL calls need the context that the window
        // holds.
        ring_.reset();
        window_.reset();
    }

    // The bytes at `at` in the ring's buffer, copied out through a buffer of our own.
    std::vector<unsigned char> readBack(GLintptr at, GLsizeiptr bytes) {
        GLuint staging = 0;
        glGenBuffers(1, &staging);
        glBindBuffer(GL_COPY_WRITE_BUFFER, staging);
        glBufferData(GL_COPY_WRITE_BUFFER, bytes, nullptr, GL_STREAM_READ);
        glBindBuffer(GL_COPY_READ_BUFFER, ring_->buffer());
        // A GL buffer can have just one mapping at a time, so the bytes are copied to a staging
        // buffer and that one is mapped. The copy targets leave the GL_ARRAY_BUFFER binding alone.
        glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, at, 0, bytes);
        // Starts as zeros, so a failed map shows up as a mismatch with the pattern.
        std::vector<unsigned char> out(static_cast<std::size_t>(bytes));
        if (const void* p = glMapBufferRange(GL_COPY_WRITE_BUFFER, 0, bytes, GL_MAP_READ_BIT)) {
            std::memcpy(out.data(), p, out.size());
            glUnmapBuffer(GL_COPY_WRITE_BUFFER);
        }
        glDeleteBuffers(1, &staging);
        return out;
    }

    std::unique_ptr<window::GlWindow> window_;
    std::unique_ptr<GpuRing> ring_;
};

std::vector<unsigned char> pattern(std::size_t bytes, unsigned char seed) {
    std::vector<unsigned char> v(bytes);
    // Wraps at 256 and repeats after 256 bytes: seed 1 gives 1, 8, 15. Data read from a slightly
    // wrong offset therefore does not match.
    for (std::size_t i = 0; i < bytes; ++i) v[i] = static_cast<unsigned char>(seed + i * 7);
    return v;
}

TEST_P(GpuRingTest, EachFrameWritesIntoItsOwnBufferFromItsStartAndTheFourthReusesTheFirsts) {
    const auto a = pattern(1000, 1), b = pattern(300, 50);
    std::vector<GLuint> buffers;
    for (int frame = 0; frame < 6; ++frame) {
        ring_->beginFrame();
        const GLintptr first = ring_->write(a.data(), static_cast<GLsizeiptr>(a.size()));
        const GLintptr second = ring_->write(b.data(), static_cast<GLsizeiptr>(b.size()));
        EXPECT_EQ(first, 0);
        // A frame's second write follows its first, on an attribute's boundary.
        EXPECT_GE(second, static_cast<GLintptr>(a.size()));
        // The first write ends at 1000, which is no multiple of 16, so the second can start at
        // 1008 at the earliest.
        EXPECT_EQ(second % 16, 0);
        EXPECT_EQ(readBack(first, static_cast<GLsizeiptr>(a.size())), a);
        EXPECT_EQ(readBack(second, static_cast<GLsizeiptr>(b.size())), b);
        buffers.push_back(ring_->buffer());
    }
    EXPECT_NE(buffers[0], buffers[1]);
    EXPECT_NE(buffers[1], buffers[2]);
    EXPECT_NE(buffers[0], buffers[2]);
    // The 3 is the ring's length written out; a change to kFrames must be carried over here.
    for (int frame = 3; frame < 6; ++frame) EXPECT_EQ(buffers[frame], buffers[frame - 3]);
    EXPECT_EQ(ring_->storageMade(), GpuRing::kFrames) << "each buffer made once; steady frames make none";
}

TEST_P(GpuRingTest, AFrameThatNeedsMoreThanItsBufferHoldsGrowsItOnceAndStillReadsBack) {
    ring_->beginFrame();
    const auto small = pattern(100, 3);
    ring_->write(small.data(), static_cast<GLsizeiptr>(small.size()));
    const GLuint before = ring_->buffer();
    const GLsizeiptr capacity = ring_->frameCapacity();
    // Larger than the whole buffer, so it could not fit even if the first write were absent.
    const auto big = pattern(static_cast<std::size_t>(capacity) + 4096, 9);
    const GLintptr at = ring_->write(big.data(), static_cast<GLsizeiptr>(big.size()));
    EXPECT_EQ(at, 0) << "the new storage holds the write from its start";
    EXPECT_EQ(ring_->storageMade(), 2);
    EXPECT_GE(ring_->frameCapacity(), static_cast<GLsizeiptr>(big.size()));
    EXPECT_NE(ring_->buffer(), before) << "draws already issued keep the old storage";
    EXPECT_EQ(readBack(at, static_cast<GLsizeiptr>(big.size())), big);
    // The other two grow at their first frame of that size; after that nothing is made.
    for (int frame = 0; frame < 6; ++frame) {
        ring_->beginFrame();
        EXPECT_EQ(ring_->write(big.data(), static_cast<GLsizeiptr>(big.size())), 0);
    }
    // With three buffers this is 2 + 2 = 4. The six frames go round the ring twice, so the second
    // round must reuse the grown storage.
    EXPECT_EQ(ring_->storageMade(), 2 + (GpuRing::kFrames - 1));
}

INSTANTIATE_TEST_SUITE_P(KeptMappedOrMappedEachWrite, GpuRingTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             // Test name suffixes must be unique and hold no spaces or dashes.
                             return p.param ? "KeptMapped" : "MappedEachWrite";
                         });

}  // namespace
}  // namespace bl::gl
