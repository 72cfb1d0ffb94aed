#pragma once
// The buffers the frames write their instances and vertices into, without the driver ever
// re-making their storage: three of them, one for each of three frames in turn, so the frame
// still being drawn (the window keeps one in flight) reads a buffer nobody writes, and the
// writes need no wait and no fresh storage. Re-specifying one buffer each frame (orphaning)
// costs a software driver new storage and its bookkeeping every time.
//
// Three buffers rather than three thirds of one: each frame's data then starts at offset 0 as
// it always did, and llvmpipe builds its vertex code for where in a buffer the attributes lie,
// so data at a new place in a buffer is code the warm-up never built.
//
// Where the driver offers buffer storage (GL_EXT_buffer_storage), each buffer stays mapped for
// good and a write is a copy, no GL call at all: on llvmpipe every map and every
// glBufferSubData allocates its transfer. Elsewhere each write maps its range unsynchronised;
// in WebGL, which maps nothing, it is a glBufferSubData.

#include <array>

#include "platform/render/gl/gl_api.h"

namespace bl::gl {

class GpuRing {
public:
    static constexpr int kFrames = 3;
    enum class Kind { Persistent, Mapped, Copied };

    GpuRing() = default;
    ~GpuRing();
    GpuRing(const GpuRing&) = delete;
    GpuRing& operator=(const GpuRing&) = delete;

    /// Chooses how to write (the context current); `target` is where the buffers are bound to
    /// be written. `persistent` false never keeps them mapped (to compare the two).
    void init(GLenum target, bool persistent = true);
    /// This frame's buffer (a new name after its storage grows).
    GLuint buffer() const { return slots_[static_cast<std::size_t>(frame_)].buffer; }
    Kind kind() const { return kind_; }
    /// The next frame's writes go into the next buffer, from its start.
    void beginFrame();
    /// Copies `bytes` into this frame's buffer after what the frame wrote before and returns
    /// their offset in buffer() (left bound to the target). When the frame needs more than the
    /// buffer holds, its storage is made anew at twice the size: what the frame wrote before is
    /// then readable only by the draws already issued, so a pass writes its data before the
    /// draws that read it.
    GLintptr write(const void* data, GLsizeiptr bytes);
    /// Bytes this frame's buffer holds.
    GLsizeiptr frameCapacity() const { return slots_[static_cast<std::size_t>(frame_)].capacity; }
    /// Times storage was made (each buffer's first included): a steady frame adds none.
    int storageMade() const { return made_; }

private:
    struct Slot {
        GLuint buffer = 0;
        void* mapped = nullptr;
        GLsizeiptr capacity = 0;
    };
    void release(Slot& slot);
    void grow(Slot& slot, GLsizeiptr atLeast);

    GLenum target_ = GL_ARRAY_BUFFER;
    Kind kind_ = Kind::Copied;
    std::array<Slot, kFrames> slots_{};
    GLsizeiptr used_ = 0;
    int frame_ = 0;
    int made_ = 0;
};

}  // namespace bl::gl
