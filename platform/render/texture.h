#pragma once
// Textures made in code: the game ships no image files, so every texture is a few lines that
// fill pixels when a scene is built. A texture is shared read-only, like a mesh; the GL renderer
// uploads each one once per pointer.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/render/color.h"

namespace bl {

enum class TextureFilter {
    /// Blended between texels and mipmapped: surfaces seen at every distance (asphalt).
    Smooth,
    /// Each texel a sharp square, no mipmaps: a palette of flat colours looked up by uv.
    Nearest,
};

struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    /// Four bytes (red, green, blue, alpha) a texel, rows from v = 0 upwards.
    std::vector<std::uint8_t> pixels;
    TextureFilter filter = TextureFilter::Smooth;

    Texture() = default;
    /// Opaque black texels of that size (none for a size that is not positive).
    Texture(std::string name, int width, int height, TextureFilter filter = TextureFilter::Smooth);

    /// True when the size is positive and the pixels fill it exactly.
    bool valid() const;
    void set(int x, int y, Rgba color);
    Rgba at(int x, int y) const;
};

using TextureRef = std::shared_ptr<const Texture>;

/// The next mip level of RGBA texels `width` by `height`: half the size on each side, rounded
/// down (at least one), each texel the average of the two by two it covers (a side of one
/// counts its texel twice). Into `out`, resized to fit; the level's size into `width` and
/// `height`.
void halveRgba(std::span<const std::uint8_t> texels, int& width, int& height, std::vector<std::uint8_t>& out);

/// A flat-colour palette for merged meshes: one texel per colour in a row, so a mesh made of
/// many differently coloured parts draws in one call with one material. paletteUv lands on a
/// texel's centre, which nearest filtering reads back exactly.
TextureRef makePalette(std::string name, std::span<const Rgba> colors);
Vec2 paletteUv(int index, int count);

}  // namespace bl
