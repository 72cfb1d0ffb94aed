#pragma once
// A challenge a friend can replay: which scene, which mode, the seed the run's traffic is drawn
// from, the vehicle with its upgrades, and the score (a traffic run) or the time (a race) to
// beat, packed into twenty letters and digits, the last two a check. The alphabet leaves out
// I, L, O and U, and reading one back forgives case, spaces, dashes and the look-alikes
// (O for 0, I and L for 1), so a code read out over a phone or typed from a screenshot works.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bl {

struct Challenge {
    enum class Kind : std::uint8_t { Run = 0, Race = 1 };
    Kind kind = Kind::Run;
    int scene = 0;       // build index, 0 to 63
    int mode = 0;        // a run's "SelectedModeIndex", a race's difficulty "mullevel"; 0 to 7
    int vehicle = 0;     // "SelectedPlayerCarIndex", 0 to 7
    int speedLevel = 0;  // upgrade levels, 0 to 7
    int handlingLevel = 0;
    int brakeLevel = 0;
    bool nos = false;
    bool turbo = false;
    std::uint32_t seed = 0;
    /// A run: the score to beat (whole points). A race: the finishing time to beat in
    /// hundredths of a second, 0 when the maker did not finish (any finish beats it).
    std::uint32_t target = 0;

    static constexpr std::uint32_t kMaxTarget = (1u << 30) - 1;

    friend bool operator==(const Challenge&, const Challenge&) = default;
};

/// The symbols a code is written in (Crockford's base 32), and how many a code has.
inline constexpr std::string_view kChallengeSymbols = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
inline constexpr std::size_t kChallengeCodeLength = 20;
/// The symbol a typed character stands for: its capital, 0 for O, 1 for I and L; 0 (the
/// character) for one no code uses.
char challengeSymbol(char typed);

/// "ABCDE-FGHJK-MNPQR-STVWX". Values out of their ranges are clamped into them.
std::string encodeChallenge(const Challenge& challenge);

struct ChallengeDecode {
    std::optional<Challenge> challenge;
    /// What is wrong, in words a player reads, when there is no challenge.
    std::string error;
};
ChallengeDecode decodeChallenge(std::string_view code);

/// Whether a result beats the challenge: a higher score, or a finish in less time (any finish
/// when the maker set no time).
bool beats(const Challenge& challenge, std::uint32_t result, bool finished = true);

}  // namespace bl
