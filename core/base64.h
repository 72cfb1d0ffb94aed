#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks), as the colour entries of
// the save store hold their bytes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bl::base64 {

std::string encode(std::span<const std::uint8_t> bytes);

/// Nothing when the text is not Base64. Whitespace is skipped, as the usual decoders do, so a
/// text wrapped by hand still reads.
std::optional<std::vector<std::uint8_t>> decode(std::string_view text);

}  // namespace bl::base64
