#pragma once
// Counts every heap allocation the main thread of the benchmark program makes (the frame runs
// there; a sound track synthesised on a worker of its own is start-up work, not the frame's).
// Include it in exactly one source file of a program: it replaces the global operator new. With
// BUSLANE_TRACE_ALLOCATIONS set, every allocation made while bench::tracing is on prints its
// call stack to stderr (symbolise it with addr2line -C -f -e PROGRAM ADDRESS...).

#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<std::size_t> allocations{0};
/// The thread that runs static initialisation, which is the one that runs main and the frames
/// (zero, and so never matched, for the few allocations made before it is set).
inline const pthread_t mainThread = pthread_self();
/// Turned on around the frames a benchmark measures.
inline std::atomic<bool> tracing{false};
inline bool traceWanted() {
    static const bool wanted = std::getenv("BUSLANE_TRACE_ALLOCATIONS") != nullptr;
    return wanted;
}
}  // namespace bench

// g++ sees the standard library's own new/delete pairs through these replacements and wrongly
// calls them mismatched.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    if (!pthread_equal(pthread_self(), bench::mainThread)) {
        if (void* p = std::malloc(size ? size : 1)) return p;
        throw std::bad_alloc();
    }
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (bench::tracing.exchange(false)) {
        void* frames[32];
        const int depth = backtrace(frames, 32);
        static const char header[] = "allocation in a measured frame:\n";
        (void)!write(2, header, sizeof header - 1);
        backtrace_symbols_fd(frames, depth, 2);
        bench::tracing = true;
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// The standard library's temporary buffers (stable_sort) take the nothrow form; left to the
// runtime's own, its memory would come back through the delete above, which AddressSanitizer
// reports as a mismatch.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
