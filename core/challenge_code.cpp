/*
 * Turns a Challenge into 100 bits and those bits into twenty five-bit symbols, and back. Writer
 * and Reader walk the same bit array by position alone, so encodeChallenge and decodeChallenge
 * must name the fields in the same order with the same widths. Decoding counts the symbols, then
 * compares the check, then the version, and fills in a challenge only when all three pass.
 */
#include "core/challenge_code.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace bl {
namespace {

// Crockford's base 32.
constexpr std::string_view kAlphabet = kChallengeSymbols;
// The widths put by encodeChallenge before the check: 4 + 1 + 6 + 5 × 3 + 2 × 1 + 32 + 30 = 90.
constexpr int kPayloadBits = 90;
constexpr int kCheckBits = 10;
constexpr int kSymbols = (kPayloadBits + kCheckBits) / 5;  // 20
static_assert(kSymbols == static_cast<int>(kChallengeCodeLength));
constexpr std::uint32_t kVersion = 1;

// 90 payload bits then 10 check bits, most significant first.
using Bits = std::array<bool, kPayloadBits + kCheckBits>;

struct Writer {
    Bits& bits;
    int at = 0;
    // Writes the low width bits, highest first: put(5, 3) appends 1, 0, 1. Higher bits are dropped
    // silently and the array's end is not checked, so callers bound both.
    void put(std::uint64_t value, int width) {
        for (int i = width - 1; i >= 0; --i) bits[static_cast<std::size_t>(at++)] = ((value >> i) & 1u) != 0;
    }
};

struct Reader {
    const Bits& bits;
    int at = 0;
    std::uint64_t take(int width) {
        std::uint64_t v = 0;
        for (int i = 0; i < width; ++i) v = (v << 1) | (bits[static_cast<std::size_t>(at++)] ? 1u : 0u);
        return v;
    }
};

/// CRC-10 (x^10 + x^9 + x^5 + x^4 + x + 1) of the payload bits: it finds every change of one
/// or two neighbouring symbols, the typing slips a check must catch.
std::uint32_t crc10(const Bits& bits) {
    constexpr std::uint32_t kPoly = 0x233;
    std::uint32_t crc = 0;
    for (int i = 0; i < kPayloadBits; ++i) {
        // The register starts at zero, so an all-zero payload has check 0: twenty zeros pass the
        // check and are turned away by the version instead.
        const bool top = ((crc >> (kCheckBits - 1)) & 1u) != bits[static_cast<std::size_t>(i)];
        crc = (crc << 1) & ((1u << kCheckBits) - 1);
        if (top) crc ^= kPoly & ((1u << kCheckBits) - 1);
    }
    return crc;
}

int symbolValue(char c) {
    const char symbol = challengeSymbol(c);
    return symbol == 0 ? -1 : static_cast<int>(kAlphabet.find(symbol));
}

// Without this an oversized value would wrap in put: scene 64 in six bits would read back as 0,
// where clamping gives 63.
int clampTo(int v, int hi) { return std::clamp(v, 0, hi); }

}  // namespace

std::string encodeChallenge(const Challenge& c) {
    Bits bits{};
    Writer w{bits};
    w.put(kVersion, 4);
    w.put(c.kind == Challenge::Kind::Race ? 1u : 0u, 1);
    w.put(static_cast<std::uint64_t>(clampTo(c.scene, 63)), 6);
    w.put(static_cast<std::uint64_t>(clampTo(c.mode, 7)), 3);
    w.put(static_cast<std::uint64_t>(clampTo(c.vehicle, 7)), 3);
    w.put(static_cast<std::uint64_t>(clampTo(c.speedLevel, 7)), 3);
    w.put(static_cast<std::uint64_t>(clampTo(c.handlingLevel, 7)), 3);
    w.put(static_cast<std::uint64_t>(clampTo(c.brakeLevel, 7)), 3);
    w.put(c.nos ? 1u : 0u, 1);
    w.put(c.turbo ? 1u : 0u, 1);
    w.put(c.seed, 32);
    w.put(std::min(c.target, Challenge::kMaxTarget), 30);
    // Comes after every payload field, since the check is computed from the bits already written.
    w.put(crc10(bits), kCheckBits);
    std::string out;
    Reader r{bits};
    for (int i = 0; i < kSymbols; ++i) {
        if (i > 0 && i % 5 == 0) out += '-';
        out += kAlphabet[static_cast<std::size_t>(r.take(5))];
    }
    return out;
}

char challengeSymbol(char typed) {
    // The unsigned cast matters: toupper is undefined for negative values other than EOF, which a
    // plain char may hold.
    const auto c = static_cast<char>(std::toupper(static_cast<unsigned char>(typed)));
    if (c == 'O') return '0';
    if (c == 'I' || c == 'L') return '1';
    return c != 0 && kAlphabet.find(c) != std::string_view::npos ? c : 0;
}

ChallengeDecode decodeChallenge(std::string_view code) {
    ChallengeDecode result;
    Bits bits{};
    Writer w{bits};
    int symbols = 0;
    for (char ch : code) {
        if (ch == '-' || ch == ' ') continue;
        const int v = symbolValue(ch);
        if (v < 0) {
            result.error = "That challenge code has a character no code uses; check it and try again.";
            return result;
        }
        // Stops before a twenty-first symbol is written past the array; the count of 21 then
        // selects the "longer" message.
        if (++symbols > kSymbols) break;
        w.put(static_cast<std::uint64_t>(v), 5);
    }
    if (symbols != kSymbols) {
        result.error = "A challenge code is 20 letters and digits; that one is " +
                       std::string(symbols > kSymbols ? "longer" : "shorter") + ".";
        return result;
    }
    Reader r{bits};
    const auto version = static_cast<std::uint32_t>(r.take(4));
    Reader check{bits, kPayloadBits};
    if (crc10(bits) != static_cast<std::uint32_t>(check.take(kCheckBits))) {
        result.error = "That challenge code is damaged (its check does not match); check it and try again.";
        return result;
    }
    // Judged after the check, so a mistyped first symbol is reported as damage and not as another
    // version.
    if (version != kVersion) {
        result.error = "That challenge code was made by another version of the game.";
        return result;
    }
    Challenge c;
    c.kind = r.take(1) != 0 ? Challenge::Kind::Race : Challenge::Kind::Run;
    c.scene = static_cast<int>(r.take(6));
    c.mode = static_cast<int>(r.take(3));
    c.vehicle = static_cast<int>(r.take(3));
    c.speedLevel = static_cast<int>(r.take(3));
    c.handlingLevel = static_cast<int>(r.take(3));
    c.brakeLevel = static_cast<int>(r.take(3));
    c.nos = r.take(1) != 0;
    c.turbo = r.take(1) != 0;
    c.seed = static_cast<std::uint32_t>(r.take(32));
    c.target = static_cast<std::uint32_t>(r.take(30));
    result.challenge = c;
    return result;
}

// A tie does not beat: against a race target of 5000, 4999 wins and 5000 does not. Runs ignore
// finished.
bool beats(const Challenge& c, std::uint32_t result, bool finished) {
    if (c.kind == Challenge::Kind::Run) return result > c.target;
    if (!finished) return false;
    return c.target == 0 || result < c.target;
}

}  // namespace bl
