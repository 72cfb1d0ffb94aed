/*
 * Copies the bound read frame buffer into memory, turns it into a top-down opaque picture, and
 * hands it to the PNG writer. saveScreenshot goes through readPixels and takes an empty result as
 * a refused size. Both need a current GL context, and the read waits for pending drawing to
 * finish.
 */
#include "platform/render/gl/screenshot.h"

#include <cstring>

#include "platform/engine/log.h"
#include "platform/render/gl/gl_api.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace bl::gl {

std::vector<std::uint8_t> readPixels(int width, int height) {
    // Checked before the casts to an unsigned type, where a negative size would become huge. The
    // upper limit caps the buffer at 16384 * 16384 * 4 bytes, 1 GiB.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return {};
    const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    std::vector<std::uint8_t> pixels(w * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL reads from the bottom row up; pictures go top down.
    const std::size_t row = w * 4;
    std::vector<std::uint8_t> swap(row);
    // Rows swap in pairs from the outside in: with 5 rows, 0 with 4 and 1 with 3, while row 2
    // stays.
    for (std::size_t y = 0; y < h / 2; ++y) {
        std::uint8_t* a = pixels.data() + y * row;
        std::uint8_t* b = pixels.data() + (h - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    // The window is opaque whatever alpha blending left in the buffer.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return pixels;
}

bool saveScreenshot(const std::string& path, int width, int height) {
    std::vector<std::uint8_t> pixels = readPixels(width, height);
    if (pixels.empty()) {
        log::error("Screenshot of " + std::to_string(width) + " x " + std::to_string(height) + " pixels refused");
        return false;
    }
    // The last argument is the row length in bytes, matching the tightly packed rows; a zero
    // return means failure.
    if (!stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4)) {
        log::error("Screenshot could not be written to " + path);
        return false;
    }
    log::info("Screenshot written to " + path);
    return true;
}

}  // namespace bl::gl
