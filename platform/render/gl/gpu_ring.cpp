#include "platform/render/gl/gpu_ring.h"

#include <algorithm>
#include <cstring>

namespace bl::gl {
namespace {

// Offsets stay on a boundary every vertex attribute's type accepts.
constexpr GLsizeiptr kAlign = 64;
constexpr GLsizeiptr kFirstCapacity = 64 * 1024;

GLsizeiptr aligned(GLsizeiptr n) { return (n + kAlign - 1) / kAlign * kAlign; }

}  // namespace

GpuRing::~GpuRing() {
    for (Slot& s : slots_) release(s);
}

void GpuRing::release(Slot& slot) {
    if (!slot.buffer) return;
#ifndef __EMSCRIPTEN__
    if (slot.mapped) {
        glBindBuffer(target_, slot.buffer);
        glUnmapBuffer(target_);
    }
#endif
    glDeleteBuffers(1, &slot.buffer);
    slot = {};
}

void GpuRing::init(GLenum target, bool persistent) {
    target_ = target;
#ifdef __EMSCRIPTEN__
    (void)persistent;
    kind_ = Kind::Copied;
#else
    kind_ = persistent && epoxy_has_gl_extension("GL_EXT_buffer_storage") ? Kind::Persistent : Kind::Mapped;
#endif
}

void GpuRing::beginFrame() {
    frame_ = (frame_ + 1) % kFrames;
    used_ = 0;
}

void GpuRing::grow(Slot& slot, GLsizeiptr atLeast) {
    // The most any buffer held so far, doubled until it holds this frame's writes: the three
    // settle at the same size after a step or two.
    GLsizeiptr grown = kFirstCapacity;
    for (const Slot& s : slots_) grown = std::max(grown, s.capacity);
    while (grown < atLeast) grown *= 2;
    ++made_;
    // A new name: draws already issued keep the old storage until they are done with it.
    release(slot);
    slot.capacity = grown;
    used_ = 0;
    glGenBuffers(1, &slot.buffer);
    glBindBuffer(target_, slot.buffer);
#ifndef __EMSCRIPTEN__
    if (kind_ == Kind::Persistent) {
        constexpr GLbitfield kFlags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT_EXT | GL_MAP_COHERENT_BIT_EXT;
        glBufferStorageEXT(target_, grown, nullptr, kFlags);
        slot.mapped = glMapBufferRange(target_, 0, grown, kFlags);
        if (slot.mapped) return;
        // Refused after all: plain storage, written through maps from now on.
        kind_ = Kind::Mapped;
        glDeleteBuffers(1, &slot.buffer);
        glGenBuffers(1, &slot.buffer);
        glBindBuffer(target_, slot.buffer);
    }
#endif
    glBufferData(target_, grown, nullptr, GL_DYNAMIC_DRAW);
}

GLintptr GpuRing::write(const void* data, GLsizeiptr bytes) {
    Slot& slot = slots_[static_cast<std::size_t>(frame_)];
    if (!slot.buffer || used_ + bytes > slot.capacity) grow(slot, used_ + bytes);
    glBindBuffer(target_, slot.buffer);
    const GLintptr at = used_;
    if (bytes <= 0) return at;
    used_ += aligned(bytes);
    if (slot.mapped) {
        std::memcpy(static_cast<unsigned char*>(slot.mapped) + at, data, static_cast<std::size_t>(bytes));
        return at;
    }
#ifndef __EMSCRIPTEN__
    // Unsynchronised: no draw still queued reads this buffer (see the class comment), so the
    // driver need not wait for one or keep the old contents.
    if (kind_ == Kind::Mapped) {
        void* to = glMapBufferRange(target_, at, bytes,
                                    GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
        if (to) {
            std::memcpy(to, data, static_cast<std::size_t>(bytes));
            glUnmapBuffer(target_);
            return at;
        }
    }
#endif
    glBufferSubData(target_, at, bytes, data);
    return at;
}

}  // namespace bl::gl
