#pragma once
// The two entry forms every component builds on the save store: the boolean entry (an integer
// 1 or 0, because the vehicle package reads some of them as plain integers) and the colour
// entry (a Base64 text of a typed float-array block, the layout older saves already hold).

#include <string_view>
#include <vector>

#include "core/color.h"
#include "platform/store/save_store.h"

namespace bl {

/// Stores 1 or 0; always returns true.
bool setBoolEntry(SaveStore& store, std::string_view key, bool value);
/// True only when the key holds exactly the integer 1; absent reads false.
bool getBoolEntry(const SaveStore& store, std::string_view key);
/// As above, with `def` when the key is absent.
bool getBoolEntry(const SaveStore& store, std::string_view key, bool def);

/// Stores the 24-character Base64 text of the colour's 17-byte block.
void setColorEntry(SaveStore& store, std::string_view key, Color color);
/// Absent reads 0, 0, 0, 0; see getColorEntry with a default for the rest.
Color getColorEntry(const SaveStore& store, std::string_view key);
/// `def` when the key is absent; 0, 0, 0, 0 when the entry holds fewer than four floats or
/// does not decode (logged, and the stored text is left as it is).
Color getColorEntry(const SaveStore& store, std::string_view key, Color def);

/// A float-array entry's text decoded: its floats, or what is wrong with it.
struct FloatArrayDecode {
    enum class Problem { None, Corrupt, NotFloats };
    std::vector<float> floats;
    Problem problem = Problem::None;
};
FloatArrayDecode decodeFloatArray(std::string_view text);

/// The floats of a float-array entry; empty when absent, and empty with an error line when
/// the entry is damaged or holds another array type.
std::vector<float> getFloatArrayEntry(const SaveStore& store, std::string_view key);

}  // namespace bl
