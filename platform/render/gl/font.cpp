/*
 * Turns a font file into a coverage atlas and a table of glyph quads, then answers layout
 * questions from that table. load stores quads, advances and line metrics divided by the bake
 * size, so they are scaled by whatever pixel size is wanted. Text passes through decode one code
 * point at a time, find looks each one up, and glyph puts the '?' entry in place of a miss.
 * measure sums the advances, and wrap cuts the text into byte ranges by the same steps.
 */
#include "platform/render/gl/font.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/engine/log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace bl::gl {
namespace {

// Baked size and oversampling: sharp enough from the 14-unit labels to the 96-unit headings
// on a 1280 × 720 window.
constexpr float kBakePixels = 48.f;
constexpr int kAtlasSize = 1024;

// Symbols the screens use beyond Latin-1: money, dashes, quotes, bullets, arrows, stars.
constexpr char32_t kExtras[] = {0x20AC, 0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026,
                                0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2606, 0x25B6, 0x25C0, 0x2713};

}  // namespace

bool Font::load(const std::string& path) {
    loaded_ = false;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::error("Font " + path + " could not be opened; texts will not be drawn");
        return false;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // The length test comes first because stb takes no buffer size and would read the header past
    // the end of a shorter file.
    if (data.size() < 12 || stbtt_GetFontOffsetForIndex(data.data(), 0) < 0 ||
        !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        log::error("Font " + path + " is not a TrueType font; texts will not be drawn");
        return false;
    }

    atlasWidth_ = atlasHeight_ = kAtlasSize;
    atlas_.assign(static_cast<std::size_t>(kAtlasSize * kAtlasSize), 0);
    constexpr int latinCount = 0x100 - 0x20;
    constexpr int extraCount = static_cast<int>(std::size(kExtras));
    std::vector<stbtt_packedchar> latinPacked(latinCount), extraPacked(extraCount);
    std::vector<int> extraCodes(kExtras, kExtras + extraCount);
    stbtt_pack_range ranges[2] = {};
    ranges[0].font_size = kBakePixels;
    ranges[0].first_unicode_codepoint_in_range = 0x20;
    ranges[0].num_chars = latinCount;
    ranges[0].chardata_for_range = latinPacked.data();
    ranges[1].font_size = kBakePixels;
    // A non-null code point list makes stb ignore the first-code-point field; ranges[0] keeps its
    // list null and so runs upwards from 0x20.
    ranges[1].array_of_unicode_codepoints = extraCodes.data();
    ranges[1].num_chars = extraCount;
    ranges[1].chardata_for_range = extraPacked.data();

    stbtt_pack_context pack;
    // One texel of padding, and a solid block in the corner for rectangles.
    if (!stbtt_PackBegin(&pack, atlas_.data(), kAtlasSize, kAtlasSize, 0, 1, nullptr)) {
        log::error("Font atlas could not be started; texts will not be drawn");
        return false;
    }
    // Must precede the packing call. Glyphs are rasterised at double width, yet the quads stb
    // returns stay in plain bake pixels.
    stbtt_PackSetOversampling(&pack, 2, 1);
    const int packed = stbtt_PackFontRanges(&pack, data.data(), 0, ranges, 2);
    stbtt_PackEnd(&pack);
    if (!packed) log::warning("Font atlas is full; some characters will show as '?'");

    // The solid block goes in the bottom-right corner, which the packer fills last.
    for (int y = kAtlasSize - 4; y < kAtlasSize; ++y)
        for (int x = kAtlasSize - 4; x < kAtlasSize; ++x) atlas_[static_cast<std::size_t>(y * kAtlasSize + x)] = 255;
    // The middle of the 4 × 4 block: 1022 / 1024, about 0.998, so linear filtering blends only
    // texels of 255.
    solidUv_ = Vec2((kAtlasSize - 2.f) / kAtlasSize, (kAtlasSize - 2.f) / kAtlasSize);

    // stb's scale maps ascent minus descent to the bake size, so ascent_ - descent_ comes to 1.
    // With asc 900, desc -100 and gap 50 the scale is 0.048, giving 0.9, -0.1 and a line height of
    // 1.05.
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakePixels);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    ascent_ = asc * scale / kBakePixels;
    descent_ = desc * scale / kBakePixels;
    lineHeight_ = (asc - desc + gap) * scale / kBakePixels;

    // The pen starts at 0, so the quad is relative to it and the x that stb moves on is the
    // advance.
    auto toEntry = [&](const stbtt_packedchar* chars, int index, char32_t code) {
        float x = 0.f, y = 0.f;
        stbtt_aligned_quad q;
        stbtt_GetPackedQuad(chars, kAtlasSize, kAtlasSize, index, &x, &y, &q, 0);
        Entry e;
        e.codepoint = code;
        // stb lays out with y down from the baseline; ours grows up.
        e.quad.min = Vec2(q.x0, -q.y1) / kBakePixels;
        e.quad.max = Vec2(q.x1, -q.y0) / kBakePixels;
        // The flip of y swaps the v coordinates too: uvMin goes with the glyph's bottom edge and
        // so takes t1.
        e.quad.uvMin = Vec2(q.s0, q.t1);
        e.quad.uvMax = Vec2(q.s1, q.t0);
        e.advance = x / kBakePixels;
        return e;
    };
    // Emptied first so that a second load does not append; find relies on entry i being code point
    // 0x20 + i.
    latin_.clear();
    for (int i = 0; i < latinCount; ++i)
        latin_.push_back(toEntry(latinPacked.data(), i, static_cast<char32_t>(0x20 + i)));
    extras_.clear();
    for (int i = 0; i < extraCount; ++i) extras_.push_back(toEntry(extraPacked.data(), i, kExtras[i]));
    fallback_ = latin_['?' - 0x20];
    loaded_ = true;
    return true;
}

// Latin-1 is a direct index, the extras a linear search. Control characters below 0x20 are in
// neither and give null.
const Font::Entry* Font::find(char32_t c) const {
    if (c >= 0x20 && c < 0x100 && !latin_.empty()) return &latin_[c - 0x20];
    for (const Entry& e : extras_)
        if (e.codepoint == c) return &e;
    return nullptr;
}

// The reference points into the font's own tables, so it must not be kept across another load.
const GlyphQuad& Font::glyph(char32_t c, float& advance) const {
    const Entry* e = find(c);
    if (!e) e = &fallback_;
    advance = e->advance;
    return e->quad;
}

// pos must be below s.size(), as the first byte is read unchecked. Each call moves pos by at least
// one byte, which is what ends the loops in measure and wrap.
char32_t Font::decode(std::string_view s, std::size_t& pos) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    auto cont = [&](std::size_t i) { return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80; };
    int len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (len == 0) {
        ++pos;
        return U'?';
    }
    // Only the lead byte is skipped on a break, so a valid character after it survives: E2 82 41
    // reads as '?', '?', 'A'.
    for (int i = 1; i < len; ++i)
        if (!cont(pos + static_cast<std::size_t>(i))) {
            ++pos;
            return U'?';
        }
    // The lead byte's payload bits, then six more from each following byte: E2 82 AC gives 0x2,
    // 0x82, then 0x20AC.
    char32_t c = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (int i = 1; i < len; ++i)
        c = (c << 6) | (static_cast<unsigned char>(s[pos + static_cast<std::size_t>(i)]) & 0x3F);
    pos += static_cast<std::size_t>(len);
    return c;
}

float Font::measure(std::string_view text, float px) const {
    if (!loaded_) return 0.f;
    float width = 0.f;
    for (std::size_t i = 0; i < text.size();) {
        float advance = 0.f;
        glyph(decode(text, i), advance);
        width += advance;
    }
    return width * px;
}

// Lines are byte ranges into text, so text must outlive their use. Empty text still gives one
// empty line, as does whatever follows a final line break.
void Font::wrap(std::string_view text, float px, float maxWidth, std::vector<TextLine>& lines) const {
    lines.clear();
    std::size_t lineStart = 0;
    std::size_t lastSpace = std::string_view::npos;  // byte index of the last space on this line
    float width = 0.f, widthAtSpace = 0.f;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        const char32_t c = decode(text, i);
        if (c == U'\n') {
            lines.push_back({lineStart, at, width});
            lineStart = i;
            lastSpace = std::string_view::npos;
            width = 0.f;
            continue;
        }
        if (c == U'\r') continue;
        float advance = 0.f;
        if (loaded_) glyph(c, advance);
        advance *= px;
        if (c == U' ') {
            lastSpace = at;
            widthAtSpace = width;
        }
        // at > lineStart keeps at least one character on a line however narrow maxWidth is. A
        // space never triggers a wrap, so it may hang past the edge.
        if (maxWidth > 0.f && width + advance > maxWidth && at > lineStart && c != U' ') {
            if (lastSpace != std::string_view::npos) {
                // The space belongs to neither line. With advances of 10 and maxWidth 45, "aa bb"
                // overflows at the second b: the first line is bytes 0 to 2, width 20, and the
                // next starts at 3 with width 10 before that b is added.
                lines.push_back({lineStart, lastSpace, widthAtSpace});
                lineStart = lastSpace + 1;
                width = measure(text.substr(lineStart, at - lineStart), px);
            } else {
                lines.push_back({lineStart, at, width});
                lineStart = at;
                width = 0.f;
            }
            lastSpace = std::string_view::npos;
        }
        width += advance;
    }
    lines.push_back({lineStart, text.size(), width});
}

}  // namespace bl::gl
