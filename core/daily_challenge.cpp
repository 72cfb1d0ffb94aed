#include "core/daily_challenge.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

#include "core/keys.h"
#include "platform/store/save_store.h"

namespace bl::daily {
namespace {

std::uint64_t mix(std::uint64_t z) {
    // splitmix64's finaliser: every bit of the day reaches every bit of the seed.
    z += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

}  // namespace

std::int32_t today() {
    using namespace std::chrono;
    const auto days = floor<duration<std::int64_t, std::ratio<86400>>>(system_clock::now().time_since_epoch());
    return static_cast<std::int32_t>(days.count());
}

std::string dateText(std::int32_t day) {
    // Days to a civil date (Howard Hinnant's algorithm), so no time zone database is needed.
    const std::int64_t z = static_cast<std::int64_t>(day) + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(y), static_cast<long long>(m),
                  static_cast<long long>(d));
    return text;
}

std::uint32_t seedOf(std::int32_t day) {
    // A run's seed is drawn from 0 to 2^31 - 1; the day's stays in the same range.
    return static_cast<std::uint32_t>(mix(static_cast<std::uint64_t>(static_cast<std::int64_t>(day))) & 0x7fffffffu);
}

std::uint32_t draw(std::uint32_t seed, int n) {
    return static_cast<std::uint32_t>(mix((static_cast<std::uint64_t>(seed) << 8) + static_cast<std::uint64_t>(n)) >>
                                      32);
}

std::optional<std::int32_t> best(const SaveStore& store, std::int32_t day) {
    if (!store.hasKey(keys::dailyChallengeDay, SaveKind::Integer) ||
        !store.hasKey(keys::dailyChallengeBest, SaveKind::Integer))
        return std::nullopt;
    if (store.getInt(keys::dailyChallengeDay) != day) return std::nullopt;
    const std::int32_t kept = store.getInt(keys::dailyChallengeBest);
    // A hand-edited negative best is no best: the day's first score replaces it.
    if (kept < 0) return std::nullopt;
    return kept;
}

bool record(SaveStore& store, std::int32_t day, std::uint32_t score) {
    const auto points = static_cast<std::int32_t>(
        std::min<std::uint32_t>(score, static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())));
    if (const std::optional<std::int32_t> kept = best(store, day); kept && points <= *kept) return false;
    // A day's best gives way to a later day's only: a run of yesterday's challenge that ends
    // after today's was played leaves today's best alone.
    if (store.hasKey(keys::dailyChallengeDay, SaveKind::Integer) && store.getInt(keys::dailyChallengeDay) > day)
        return false;
    store.setInt(keys::dailyChallengeDay, day);
    store.setInt(keys::dailyChallengeBest, points);
    return true;
}

}  // namespace bl::daily
