/*
 * Turns bytes into padded Base64 text and back. Encoding packs three bytes into 24 bits and looks
 * up four 6-bit digits; decoding strips whitespace, then maps characters through a table built at
 * compile time from the same alphabet string, so both directions share one digit order.
 */
#include "core/base64.h"

#include <array>

namespace bl::base64 {
namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Bytes outside the alphabet, "=" among them, stay at -1, which is how decode spots a bad
// character.
constexpr std::array<std::int8_t, 256> makeReverse() {
    std::array<std::int8_t, 256> table{};
    table.fill(-1);
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}
constexpr std::array<std::int8_t, 256> reverse = makeReverse();

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) out += alphabet[(n >> shift) & 63];
    }
    const std::size_t rest = bytes.size() - i;
    // One byte left over, "M", gives "TQ=="; two, "Ma", give "TWE=".
    if (rest > 0) {
        std::uint32_t n = bytes[i] << 16;
        if (rest == 2) n |= bytes[i + 1] << 8;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += rest == 2 ? alphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> decode(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (!isSpace(c)) clean += c;
    if (clean.size() % 4 != 0) return std::nullopt;

    // At most two signs count as padding, so "A===" still meets a "=" in the loop and fails.
    std::size_t padding = 0;
    while (padding < 2 && padding < clean.size() && clean[clean.size() - 1 - padding] == '=') ++padding;

    std::vector<std::uint8_t> out;
    out.reserve(clean.size() / 4 * 3);
    // Fewer than 8 bits are pending after each step, so older bits may fall off the top of n.
    // "TQ==" brings 12 bits: one byte, and four dropped.
    std::uint32_t n = 0;
    int bits = 0;
    for (std::size_t i = 0; i < clean.size() - padding; ++i) {
        const std::int8_t v = reverse[static_cast<unsigned char>(clean[i])];
        if (v < 0) return std::nullopt;  // includes an "=" before the end
        n = (n << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((n >> bits) & 0xff));
        }
    }
    return out;
}

}  // namespace bl::base64
