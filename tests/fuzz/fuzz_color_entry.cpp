// Colour entries come from a save file anyone can edit.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto decoded = bl::decodeFloatArray(std::string_view(reinterpret_cast<const char*>(data), size));
    if (decoded.problem == bl::FloatArrayDecode::Problem::None && decoded.floats.size() > size) __builtin_trap();
    return 0;
}
