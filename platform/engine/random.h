#pragma once
// The game's one source of random choices (traffic, lane changes, music). Seeded once per run
// (--seed), so the same seed and inputs give the same run. The mapping from raw numbers to
// ranges is written out here rather than left to the standard distributions, whose results
// differ between standard libraries.

#include <cstdint>
#include <random>

namespace bl {

class Random {
public:
    static void seed(std::uint64_t seed) { engine() = std::mt19937_64(seed); }
    /// An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
        return static_cast<int>(minInclusive + static_cast<std::int64_t>(engine()() % span));
    }
    /// A float in [minInclusive, maxInclusive].
    static float range(float minInclusive, float maxInclusive) {
        return minInclusive + (maxInclusive - minInclusive) * value();
    }
    /// A float in [0, 1].
    static float value() { return static_cast<float>((engine()() >> 40) / static_cast<double>((1u << 24) - 1)); }
    static bool chance(float probability) { return value() < probability; }

private:
    static std::mt19937_64& engine() {
        static std::mt19937_64 e(1);
        return e;
    }
};

}  // namespace bl
