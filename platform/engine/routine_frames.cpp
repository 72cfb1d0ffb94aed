#include <array>
#include <new>

#include "platform/engine/routine.h"

namespace bl {
namespace {

constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are kept; larger ones are rare

struct FreeFrame {
    FreeFrame* next;
};

// Per thread: frames are made and ended on the thread that runs the routines.
thread_local std::array<FreeFrame*, kClasses> freeFrames{};

std::size_t classOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

// A few frames of every size are made with the first routine of the thread (at a scene's start,
// not in the middle of play): the first hit or the first milestone of a run, each starting a
// routine of a size not seen before, then take a kept frame rather than the heap. About 130 KiB.
constexpr int kFramesMadeAhead = 4;
thread_local bool madeAhead = false;

void makeFramesAhead() {
    madeAhead = true;
    for (std::size_t c = 0; c < kClasses; ++c)
        for (int i = 0; i < kFramesMadeAhead; ++i) {
            auto* f = static_cast<FreeFrame*>(::operator new((c + 1) * kGrain));
            f->next = freeFrames[c];
            freeFrames[c] = f;
        }
}

}  // namespace

void* allocateRoutineFrame(std::size_t size) {
    if (!madeAhead) makeFramesAhead();
    const std::size_t c = classOf(size);
    if (c >= kClasses) return ::operator new(size);
    if (FreeFrame* f = freeFrames[c]) {
        freeFrames[c] = f->next;
        return f;
    }
    return ::operator new((c + 1) * kGrain);
}

void freeRoutineFrame(void* frame, std::size_t size) noexcept {
    const std::size_t c = classOf(size);
    if (c >= kClasses) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = freeFrames[c];
    freeFrames[c] = f;
}

}  // namespace bl
