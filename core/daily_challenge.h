#pragma once
// The daily challenge: one run a day, the same for every player on the same day, drawn from
// the day alone. Days are counted in UTC from 1970-01-01, so two players a timezone apart share
// their day's challenge for most of it, and nobody's clock setting makes a day of its own. The
// day's best score is kept in the save and replaced only by a better one; a new day starts
// from nothing.

#include <cstdint>
#include <optional>
#include <string>

namespace bl {
class SaveStore;
}  // namespace bl

namespace bl::daily {

/// Today's number: whole days since 1970-01-01 by the UTC clock.
std::int32_t today();
/// "2027-01-03".
std::string dateText(std::int32_t day);

/// The day's seed: a mix of its number, the same in every build (no library's random numbers,
/// whose spread differs between standard libraries).
std::uint32_t seedOf(std::int32_t day);
/// The n-th number drawn from a seed, for picking what a day's challenge is.
std::uint32_t draw(std::uint32_t seed, int n);

/// The best kept for the day, when that day has one.
std::optional<std::int32_t> best(const SaveStore& store, std::int32_t day);
/// Keeps a score for the day when it is the day's first or beats its best, and no later day's
/// best is kept already; true when kept.
bool record(SaveStore& store, std::int32_t day, std::uint32_t score);

}  // namespace bl::daily
