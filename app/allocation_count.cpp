// Counts the window build's heap allocations, the game's apart from the GL driver's, for the
// frame statistics (--frame-stats): every `operator new` and every `malloc` family call, since
// the driver is C and never reaches `operator new`. An allocation is the game's when the first
// caller outside the C++ runtime is code of this executable; it is a library's when that caller
// is in any other shared object. With no statistics asked for, an allocation costs one extra load.
// With BUSLANE_TRACE_ALLOCATIONS set, each of the game's allocations after the first 120 frames'
// statistics prints its call stack to stderr (symbolise with addr2line -C -f -e buslane ADDRESS).

#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <dlfcn.h>
#include <errno.h>
#include <execinfo.h>
#include <link.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "app/allocation_count.h"
#include "platform/engine/allocation_tally.h"

// glibc's own allocator under its internal names: the replacements below forward to it.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace {

struct Range {
    std::uintptr_t begin = 0, end = 0;
    bool holds(const void* p) const {
        const auto a = reinterpret_cast<std::uintptr_t>(p);
        return a >= begin && a < end;
    }
};

std::atomic<bool> counting{false};
std::atomic<std::uint64_t> ours{0}, libraries{0};
// The executable's code, and the C++ runtime's (libstdc++ and its unwinder), whose out-of-line
// parts (a string's growth, operator new[]) allocate on behalf of whoever called them.
Range program, runtime[2];
thread_local bool walking = false;
// Set while an allocation is being counted: what the counting itself allocates (the unwinder,
// the symbol lookup) is not counted again, nor walked into without end.
thread_local bool inCount = false;
bool tracing = false;
std::atomic<int> framesRead{0};
constexpr int kTraceAfterFrames = 120;

int noteObject(dl_phdr_info* info, std::size_t, void*) {
    const char* name = info->dlpi_name ? info->dlpi_name : "";
    Range* into = nullptr;
    if (name[0] == '\0' && program.end == 0)
        into = &program;
    else if (std::strstr(name, "libstdc++"))
        into = &runtime[0];
    else if (std::strstr(name, "libgcc_s"))
        into = &runtime[1];
    if (!into) return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& h = info->dlpi_phdr[i];
        if (h.p_type != PT_LOAD || !(h.p_flags & PF_X)) continue;
        const std::uintptr_t begin = info->dlpi_addr + h.p_vaddr;
        const std::uintptr_t end = begin + h.p_memsz;
        if (into->end == 0 || begin < into->begin) into->begin = begin;
        if (end > into->end) into->end = end;
    }
    return 0;
}

enum class Kind : std::uint64_t { Ours = 0, Runtime = 1, Library = 2 };

// The standard library's templates that the executable holds a copy of and exports, which the
// shared libraries' calls then land in (the linker lets the program's copy stand for all):
// a driver's string growing runs there. A function of the program's own is told from those by
// its exported symbol's name, and only when the address falls inside that symbol.
bool standardLibraryCopy(const void* pc) {
    Dl_info info{};
    void* entry = nullptr;
    if (!dladdr1(pc, &info, &entry, RTLD_DL_SYMENT) || !info.dli_sname || !entry) return false;
    const auto* symbol = static_cast<const ElfW(Sym)*>(entry);
    const auto at = reinterpret_cast<std::uintptr_t>(pc), start = reinterpret_cast<std::uintptr_t>(info.dli_saddr);
    if (at < start || at >= start + symbol->st_size) return false;
    const char* n = info.dli_sname;
    return std::strncmp(n, "_ZNSt", 5) == 0 || std::strncmp(n, "_ZNKSt", 6) == 0 || std::strncmp(n, "_ZSt", 4) == 0 ||
           std::strncmp(n, "_ZN9__gnu_cxx", 13) == 0 || std::strncmp(n, "_ZNK9__gnu_cxx", 14) == 0;
}

// What each return address in the program was found to be, so the symbol is looked up once:
// an entry is the address shifted up two bits with its kind below, zero when empty. Threads
// may race on an entry; each holds a whole answer or none.
constexpr std::size_t kKnownSlots = 1 << 14;
std::atomic<std::uint64_t> known[kKnownSlots];

Kind kindOf(const void* pc) {
    if (runtime[0].holds(pc) || runtime[1].holds(pc)) return Kind::Runtime;
    if (!program.holds(pc)) return Kind::Library;
    const auto a = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pc));
    std::size_t slot = (a * 0x9E3779B97F4A7C15ull) >> 50;
    for (std::size_t probe = 0; probe < 8; ++probe, slot = (slot + 1) % kKnownSlots) {
        const std::uint64_t e = known[slot].load(std::memory_order_relaxed);
        if (e == 0) break;
        if ((e >> 2) == a) return static_cast<Kind>(e & 3);
    }
    const Kind k = standardLibraryCopy(pc) ? Kind::Runtime : Kind::Ours;
    std::uint64_t empty = 0;
    for (std::size_t probe = 0; probe < 8; ++probe, slot = (slot + 1) % kKnownSlots)
        if (known[slot].compare_exchange_strong(empty, (a << 2) | static_cast<std::uint64_t>(k)) || (empty >> 2) == a)
            break;
        else
            empty = 0;
    return k;
}

// Past the runtime's own frames to the code that asked. Unsure (a stack too deep to read)
// counts as the game's: a fault of ours is never hidden as the driver's.
bool askedByLibrary(void* caller) {
    const Kind first = kindOf(caller);
    if (first != Kind::Runtime) return first == Kind::Library;
    if (walking) return false;
    walking = true;
    void* frames[32];
    const int depth = backtrace(frames, 32);
    int i = 0;
    while (i < depth && frames[i] != caller) ++i;
    Kind k = Kind::Ours;
    for (++i; i < depth; ++i)
        if ((k = kindOf(frames[i])) != Kind::Runtime) break;
    walking = false;
    return k == Kind::Library;
}

void trace() {
    if (walking) return;
    walking = true;
    void* frames[32];
    const int depth = backtrace(frames, 32);
    // The frame as the statistics number it (their reads are counted, one a frame).
    char header[64];
    const int n = std::snprintf(header, sizeof header, "allocation by the game in frame %d:\n",
                                framesRead.load(std::memory_order_relaxed) - 1);
    if (n > 0) (void)!write(2, header, static_cast<std::size_t>(n));
    backtrace_symbols_fd(frames, depth, 2);
    walking = false;
}

inline void count(void* caller) {
    if (!counting.load(std::memory_order_relaxed) || inCount) return;
    inCount = true;
    if (askedByLibrary(caller)) {
        libraries.fetch_add(1, std::memory_order_relaxed);
    } else {
        ours.fetch_add(1, std::memory_order_relaxed);
        if (tracing && framesRead.load(std::memory_order_relaxed) > kTraceAfterFrames) trace();
    }
    inCount = false;
}

bl::AllocationTally tally() {
    framesRead.fetch_add(1, std::memory_order_relaxed);
    return {ours.load(std::memory_order_relaxed), libraries.load(std::memory_order_relaxed)};
}

}  // namespace

namespace bl::app {

void startCountingAllocations() {
    dl_iterate_phdr(noteObject, nullptr);
    // The unwinder loads on its first use and allocates as it does: let that happen uncounted.
    void* frames[4];
    backtrace(frames, 4);
    tracing = std::getenv("BUSLANE_TRACE_ALLOCATIONS") != nullptr;
    allocationTally = tally;
    counting = true;
}

}  // namespace bl::app

// g++ sees the standard library's own new/delete pairs through these replacements and wrongly
// calls them mismatched.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    count(__builtin_return_address(0));
    if (void* p = __libc_malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align) {
    count(__builtin_return_address(0));
    const auto a = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a multiple of the alignment.
    if (void* p = __libc_memalign(a, size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
// Every other form too: one left to the runtime (or to a sanitizer's runtime, which brings its
// own) would hand out blocks that ours then frees, or the other way round.
void* operator new[](std::size_t size) {
    count(__builtin_return_address(0));
    if (void* p = __libc_malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    count(__builtin_return_address(0));
    const auto a = static_cast<std::size_t>(align);
    if (void* p = __libc_memalign(a, size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    count(__builtin_return_address(0));
    return __libc_malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    count(__builtin_return_address(0));
    return __libc_malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    count(__builtin_return_address(0));
    const auto a = static_cast<std::size_t>(align);
    return __libc_memalign(a, size ? size : 1);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    count(__builtin_return_address(0));
    const auto a = static_cast<std::size_t>(align);
    return __libc_memalign(a, size ? size : 1);
}
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { __libc_free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free(p); }

// The C allocator as well: a shared library's calls resolve to the executable's definitions
// first. A sanitizer brings its own allocator, which these would bypass.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define BL_KEEP_LIBC_MALLOC 1
#endif
#endif
#ifndef BL_KEEP_LIBC_MALLOC
extern "C" {
void* malloc(std::size_t size) {
    count(__builtin_return_address(0));
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
    count(__builtin_return_address(0));
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
    count(__builtin_return_address(0));
    return __libc_realloc(p, size);
}
void free(void* p) { __libc_free(p); }
void* memalign(std::size_t alignment, std::size_t size) {
    count(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    count(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    count(__builtin_return_address(0));
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}
#endif
#endif
