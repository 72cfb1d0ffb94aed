#pragma once
// The window build's allocation counter (app/allocation_count.cpp, linked into the game's
// executable only, so the tests' and benchmarks' own counters stay theirs).

namespace bl::app {

/// From now on, every heap allocation is counted, as the game's or a library's
/// (bl::allocationTally reads the totals).
void startCountingAllocations();

}  // namespace bl::app
