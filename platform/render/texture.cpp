/*
 * Stores colours as rows of four-byte texels, builds one-row palettes from them and shrinks texels
 * to the next mip level. Float colours are rounded to bytes on the way in, so reading one back
 * gives the nearest step of 1/255. A palette's uv lookup needs the same colour count the palette
 * was made with.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <cmath>

namespace bl {
namespace {

// Clamping first keeps the cast within a byte; 0.5 gives 127.5, stored as 128.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

}  // namespace

Texture::Texture(std::string n, int w, int h, TextureFilter f) : name(std::move(n)), filter(f) {
    if (w <= 0 || h <= 0) return;
    width = w;
    height = h;
    pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
}

bool Texture::valid() const {
    return width > 0 && height > 0 &&
           pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

void Texture::set(int x, int y, Rgba c) {
    // The size and pixels are public and can fall out of step, so valid() guards the index below.
    if (x < 0 || y < 0 || x >= width || y >= height || !valid()) return;
    std::uint8_t* p =
        &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

Rgba Texture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || !valid()) return Rgba(0.f);
    const std::uint8_t* p =
        &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    return Rgba(p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f);
}

TextureRef makePalette(std::string name, std::span<const Rgba> colors) {
    // An empty list still gives one opaque black texel, so the texture stays valid.
    auto t = std::make_shared<Texture>(std::move(name), std::max<int>(1, static_cast<int>(colors.size())), 1,
                                       TextureFilter::Nearest);
    for (std::size_t i = 0; i < colors.size(); ++i) t->set(static_cast<int>(i), 0, colors[i]);
    return t;
}

Vec2 paletteUv(int index, int count) {
    count = std::max(count, 1);
    index = std::clamp(index, 0, count - 1);
    // The half moves from the texel's edge to its centre: index 2 of 4 gives 0.625, midway between
    // 0.5 and 0.75.
    return {(static_cast<float>(index) + 0.5f) / static_cast<float>(count), 0.5f};
}

void halveRgba(std::span<const std::uint8_t> texels, int& width, int& height, std::vector<std::uint8_t>& out) {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    out.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    const auto at = [&](int x, int y, int c) {
        return static_cast<int>(
            texels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4 +
                   static_cast<std::size_t>(c)]);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The clamp matters only for a side of one. An odd side drops its last texel: width 5
            // gives 2, reading columns 0 to 3.
            const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
            const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
            for (int c = 0; c < 4; ++c) {
                const int sum = at(x0, y0, c) + at(x1, y0, c) + at(x0, y1, c) + at(x1, y1, c);
                // Adding 2 rounds to nearest instead of down: a sum of 7 gives 2, not 1.
                out[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4 +
                    static_cast<std::size_t>(c)] = static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
    // Written last, because the lookups above use the old width as their row stride.
    width = w;
    height = h;
}

}  // namespace bl
