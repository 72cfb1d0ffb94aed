/*
 * Packs booleans and colours into the store's integer and text values and reads them back. A
 * colour becomes one type byte and four floats, stored as Base64. Reading goes through
 * decodeFloatArray, which only classifies bad text, then getFloatArrayEntry, which logs it and
 * yields no floats, so firstFour falls back to zeros.
 */
#include "core/entries.h"

#include <array>
#include <bit>
#include <cstdint>
#include <string>

#include "core/base64.h"
#include "platform/engine/log.h"

namespace bl {
namespace {

// Array-type code at the head of the block; the other codes (integer, boolean, text, vectors,
// quaternion, colour) belong to entry kinds the game does not use.
constexpr std::uint8_t floatArrayCode = 0;
constexpr std::size_t colorBlockSize = 1 + 4 * sizeof(float);

// The shifts put the low byte first on any machine: 1.0f, 0x3f800000, is written as 00 00 80 3f.
// getFloat must mirror this order.
void putFloat(std::uint8_t* out, float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

float getFloat(const std::uint8_t* in) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    return std::bit_cast<float>(bits);
}

Color firstFour(const std::vector<float>& floats) {
    if (floats.size() < 4) return {};
    return {floats[0], floats[1], floats[2], floats[3]};
}

}  // namespace

bool setBoolEntry(SaveStore& store, std::string_view key, bool value) {
    store.setInt(key, value ? 1 : 0);
    return true;
}

bool getBoolEntry(const SaveStore& store, std::string_view key) { return getBoolEntry(store, key, false); }

bool getBoolEntry(const SaveStore& store, std::string_view key, bool def) {
    // An integer other than 0 or 1, say 2, reads false even when def is true.
    return store.getInt(key, def ? 1 : 0) == 1;
}

void setColorEntry(SaveStore& store, std::string_view key, Color color) {
    std::array<std::uint8_t, colorBlockSize> block{};
    block[0] = floatArrayCode;
    putFloat(&block[1], color.r);
    putFloat(&block[5], color.g);
    putFloat(&block[9], color.b);
    putFloat(&block[13], color.a);
    store.setString(key, base64::encode(block));
}

Color getColorEntry(const SaveStore& store, std::string_view key) { return firstFour(getFloatArrayEntry(store, key)); }

Color getColorEntry(const SaveStore& store, std::string_view key, Color def) {
    // Checked here because an absent key and a damaged entry both come back as an empty array, and
    // only the absent one may take def.
    if (!store.hasKey(key)) return def;
    return firstFour(getFloatArrayEntry(store, key));
}

FloatArrayDecode decodeFloatArray(std::string_view text) {
    FloatArrayDecode out;
    const auto bytes = base64::decode(text);
    // A lone type byte passes as an array of no floats. A colour's 17 bytes leave 16, so four
    // floats; a block of 16 would leave 15, not a multiple of 4, and is corrupt.
    if (!bytes || bytes->empty() || (bytes->size() - 1) % 4 != 0) {
        out.problem = FloatArrayDecode::Problem::Corrupt;
        return out;
    }
    if ((*bytes)[0] != floatArrayCode) {
        out.problem = FloatArrayDecode::Problem::NotFloats;
        return out;
    }
    out.floats.resize((bytes->size() - 1) / 4);
    for (std::size_t i = 0; i < out.floats.size(); ++i) out.floats[i] = getFloat(bytes->data() + 1 + 4 * i);
    return out;
}

std::vector<float> getFloatArrayEntry(const SaveStore& store, std::string_view key) {
    if (!store.hasKey(key)) return {};
    // A key of another kind reads as the empty text, which decodes to no bytes: damaged too.
    FloatArrayDecode decoded = decodeFloatArray(store.getString(key));
    if (decoded.problem == FloatArrayDecode::Problem::Corrupt)
        log::error("Corrupt preference file for " + std::string(key));
    if (decoded.problem == FloatArrayDecode::Problem::NotFloats)
        log::error(std::string(key) + " is not a " + "Float" + " array");
    // Both problem cases return before the resize, so the floats are empty here. The explicit move
    // is needed because a member of a local is not moved by itself.
    return std::move(decoded.floats);
}

}  // namespace bl
