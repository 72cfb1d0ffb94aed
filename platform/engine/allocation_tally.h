#pragma once
// Heap allocations counted by a program that counts them (the game's window build does, while
// it writes frame statistics). Nothing here counts: a program that replaces operator new sets
// the reader below, and the window's frame statistics report each frame's share.

#include <cstdint>

namespace bl {

struct AllocationTally {
    /// Made by the program's own code (the standard library's templates inlined into it
    /// included).
    std::uint64_t ours = 0;
    /// Made by the shared libraries it calls: in a window, the GL driver's shader compiler and
    /// its LLVM, the only C++ libraries loaded besides the standard one.
    std::uint64_t libraries = 0;
};

/// The totals so far; null unless the program counts.
inline AllocationTally (*allocationTally)() = nullptr;

}  // namespace bl
