#pragma once
// Reading back what was drawn: the pixels of the current frame (before the swap) as RGBA
// rows from the top, and writing them as a PNG.

#include <cstdint>
#include <string>
#include <vector>

namespace bl::gl {

/// RGBA, width × height × 4 bytes, first row at the top of the picture.
std::vector<std::uint8_t> readPixels(int width, int height);

/// Writes the current frame of the given size to a PNG file. False, logged, when the size is
/// not sensible or the file cannot be written.
bool saveScreenshot(const std::string& path, int width, int height);

}  // namespace bl::gl
