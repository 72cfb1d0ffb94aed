#pragma once
// The game's font: DejaVu Sans baked once at start into a one-channel atlas with
// stb_truetype, then laid out on the CPU (wrapping, alignment, shrink to fit) for screen text
// and text in the world alike. Only the font we ship is ever loaded: stb_truetype is not
// hardened against hostile font files.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace bl::gl {

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

/// One glyph's quad at the baked size: offsets from the pen on the baseline (y up) and its
/// atlas rectangle in 0 to 1.
struct GlyphQuad {
    Vec2 min{0.f};
    Vec2 max{0.f};
    Vec2 uvMin{0.f};
    Vec2 uvMax{0.f};
};

/// A line of laid-out text: a byte range of the source and its width at the size asked.
struct TextLine {
    std::size_t begin = 0;
    std::size_t end = 0;
    float width = 0.f;
};

class Font {
public:
    /// Reads and bakes the font. False, with one log line, when the file is missing or not a
    /// font; the font then measures as empty and draws nothing.
    bool load(const std::string& path);
    bool loaded() const { return loaded_; }

    int atlasWidth() const { return atlasWidth_; }
    int atlasHeight() const { return atlasHeight_; }
    const std::vector<std::uint8_t>& atlas() const { return atlas_; }
    /// A texel of the atlas that is fully covered, so solid rectangles share the text batch.
    Vec2 solidUv() const { return solidUv_; }

    /// Metrics at a pixel size (the distance from the top of an "A"-line to its bottom).
    float ascent(float px) const { return ascent_ * px; }
    float descent(float px) const { return descent_ * px; }
    float lineHeight(float px) const { return lineHeight_ * px; }

    /// The glyph of a code point (a '?' for any we did not bake) and its advance, both at
    /// 1 pixel size.
    const GlyphQuad& glyph(char32_t codepoint, float& advance) const;
    float measure(std::string_view text, float px) const;
    /// Splits text at line breaks and, when maxWidth > 0, wraps at spaces (a word longer
    /// than the line is broken where it no longer fits).
    void wrap(std::string_view text, float px, float maxWidth, std::vector<TextLine>& lines) const;

    /// Decodes one UTF-8 code point at pos and moves pos past it; a broken sequence reads as
    /// one '?' per byte.
    static char32_t decode(std::string_view text, std::size_t& pos);

private:
    struct Entry {
        char32_t codepoint = 0;
        GlyphQuad quad;
        float advance = 0.f;
    };
    const Entry* find(char32_t c) const;

    bool loaded_ = false;
    int atlasWidth_ = 0;
    int atlasHeight_ = 0;
    std::vector<std::uint8_t> atlas_;
    Vec2 solidUv_{0.f};
    float ascent_ = 0.8f;
    float descent_ = -0.2f;
    float lineHeight_ = 1.2f;
    std::vector<Entry> latin_;   // U+0020 to U+00FF by index
    std::vector<Entry> extras_;  // a few symbols beyond, searched
    Entry fallback_;
};

}  // namespace bl::gl
