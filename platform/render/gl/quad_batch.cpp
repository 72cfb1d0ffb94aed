/*
 * Collects rectangles and glyphs as plain triangles in vertices_ and draws them together on flush,
 * in the order they were added. rect, frame and text all end in quad; text first wraps and sizes
 * its lines through the font. mark and transformSince let a caller move what was added after a
 * certain point before it is drawn. flush empties the batch whether or not it could draw, so
 * nothing carries over into the next one.
 */
#include "platform/render/gl/quad_batch.h"

#include <algorithm>
#include <cmath>

namespace bl::gl {
namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    float coverage = texture(uAtlas, vUv).r;
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

// These four split an anchor into its horizontal and vertical part. An anchor that is neither left
// nor right is centred across, and one neither upper nor lower is centred in height.
bool isLeft(TextAnchor a) {
    return a == TextAnchor::UpperLeft || a == TextAnchor::MiddleLeft || a == TextAnchor::LowerLeft;
}
bool isRight(TextAnchor a) {
    return a == TextAnchor::UpperRight || a == TextAnchor::MiddleRight || a == TextAnchor::LowerRight;
}
bool isUpper(TextAnchor a) {
    return a == TextAnchor::UpperLeft || a == TextAnchor::UpperCenter || a == TextAnchor::UpperRight;
}
bool isLower(TextAnchor a) {
    return a == TextAnchor::LowerLeft || a == TextAnchor::LowerCenter || a == TextAnchor::LowerRight;
}

}  // namespace

QuadBatch::~QuadBatch() {
    if (texture_) glDeleteTextures(1, &texture_);
}

bool QuadBatch::init(const Font& font) {
    // Only the address is kept, so the font must outlive the batch. It is set before the program
    // is built, so font() has something to return even when init fails.
    font_ = &font;
    gl_.program = buildProgram("quads", kVertex, kFragment);
    if (!gl_.program) return false;
    uTransform_ = glGetUniformLocation(gl_.program, "uTransform");
    glUseProgram(gl_.program);
    // A sampler's texture unit is stored in the program, so setting it once here is enough for the
    // later flushes, which bind the atlas to unit 0.
    glUniform1i(glGetUniformLocation(gl_.program, "uAtlas"), 0);

    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Rows of one-byte texels need not be a multiple of four bytes long. With the default
    // alignment of 4 the upload would expect padding, and even the 2 by 2 fallback would be read
    // past its four bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (font.loaded()) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlasWidth(), font.atlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     font.atlas().data());
    } else {
        // Without a font only rectangles draw; they need a covered texel to sample.
        const unsigned char solid[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 2, 2, 0, GL_RED, GL_UNSIGNED_BYTE, solid);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenVertexArrays(1, &gl_.vao);
    for (GpuRing& r : rings_) r.init(GL_ARRAY_BUFFER);
    glBindVertexArray(gl_.vao);
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glBindVertexArray(0);
    vertices_.reserve(4096 * 6);
    return true;
}

// Six vertices without an index buffer: two triangles sharing the diagonal from corner a to corner
// b. z is 0, so depth comes from transformSince or from the matrix given to flush.
void QuadBatch::quad(Vec2 a, Vec2 b, Vec2 ta, Vec2 tb, Rgba c) {
    const Vertex v0{{a.x, a.y, 0.f}, {ta.x, ta.y}, {c.r, c.g, c.b, c.a}};
    const Vertex v1{{a.x, b.y, 0.f}, {ta.x, tb.y}, {c.r, c.g, c.b, c.a}};
    const Vertex v2{{b.x, b.y, 0.f}, {tb.x, tb.y}, {c.r, c.g, c.b, c.a}};
    const Vertex v3{{b.x, a.y, 0.f}, {tb.x, ta.y}, {c.r, c.g, c.b, c.a}};
    vertices_.insert(vertices_.end(), {v0, v1, v2, v0, v2, v3});
}

void QuadBatch::rect(Vec2 min, Vec2 max, Rgba color) {
    // Empty, inverted and fully transparent rectangles add nothing, which lets frame pass side
    // strips that have no height left.
    if (max.x <= min.x || max.y <= min.y || color.a <= 0.f) return;
    const Vec2 uv = font_ && font_->loaded() ? font_->solidUv() : Vec2(0.5f);
    quad(min, max, uv, uv, color);
}

// The two horizontal strips take the full width and the side strips fit between them, so a
// translucent outline is not blended twice at its corners. From (0,0) to (100,50) with t = 2 the
// sides run from y = 2 to y = 48.
void QuadBatch::frame(Vec2 min, Vec2 max, float t, Rgba color) {
    rect(min, {max.x, min.y + t}, color);
    rect({min.x, max.y - t}, max, color);
    rect({min.x, min.y + t}, {min.x + t, max.y - t}, color);
    rect({max.x - t, min.y + t}, {max.x, max.y - t}, color);
}

int QuadBatch::text(std::string_view s, Vec2 min, Vec2 max, const TextStyle& style) {
    // Written as a negated comparison so that a NaN size is rejected along with zero and negative
    // ones.
    if (!font_ || !font_->loaded() || s.empty() || style.color.a <= 0.f || !(style.pixelSize > 0.f)) return 0;
    const Font& f = *font_;
    const float boxW = max.x - min.x, boxH = max.y - min.y;
    float px = style.pixelSize;
    f.wrap(s, px, style.wrap ? boxW : 0.f, lines_);
    if (style.bestFit) {
        // Shrink in steps until the block fits the box, but never below a readable quarter.
        for (int step = 0; step < 12; ++step) {
            float widest = 0.f;
            for (const TextLine& l : lines_) widest = std::max(widest, l.width);
            const float height = f.lineHeight(px) * static_cast<float>(lines_.size());
            if ((height <= boxH && widest <= boxW) || px <= style.pixelSize * 0.25f) break;
            px *= 0.9f;
            // A smaller size can change where lines break, so the text is wrapped afresh before it
            // is measured again. Starting from 40 the sizes tried are 40, 36, 32.4 and so on;
            // twelve steps end near 0.28 of the size asked for, and a text still too big then is
            // drawn overflowing its box.
            f.wrap(s, px, style.wrap ? boxW : 0.f, lines_);
        }
    }
    const float lineH = f.lineHeight(px);
    const float blockH = lineH * static_cast<float>(lines_.size());
    // Baseline of the first line.
    float baseline;
    // y grows upwards and the descent counts as negative. With ascent 16, descent -4, line height
    // 24 and one line in a box from 0 to 100, the baseline is 84 for upper, 4 for lower and 44 for
    // middle, where the glyphs span 40 to 60. The last term of the middle case takes out half the
    // gap between lines, which would otherwise push the text off centre.
    if (isUpper(style.alignment))
        baseline = max.y - f.ascent(px);
    else if (isLower(style.alignment))
        baseline = min.y + blockH - lineH - f.descent(px);
    else
        baseline =
            (min.y + max.y) * 0.5f + blockH * 0.5f - f.ascent(px) - (lineH - f.ascent(px) + f.descent(px)) * 0.5f;

    int glyphs = 0;
    const int passes = style.bold ? 2 : 1;
    for (const TextLine& line : lines_) {
        float x = isLeft(style.alignment)    ? min.x
                  : isRight(style.alignment) ? max.x - line.width
                                             : (min.x + max.x - line.width) * 0.5f;
        const std::string_view part = s.substr(line.begin, line.end - line.begin);
        for (std::size_t i = 0; i < part.size();) {
            float advance = 0.f;
            // decode moves i past the character it reads, which may take several bytes; that is
            // why the loop header has no step.
            const char32_t c = Font::decode(part, i);
            const GlyphQuad& g = f.glyph(c, advance);
            if (c != U' ')
                for (int p = 0; p < passes; ++p) {
                    // Bold is a second copy of the glyph shifted right by 3.5% of the size. The
                    // advance is unchanged, so wrapping and alignment hold for both weights, but
                    // the count returned includes both copies: bold "abc" gives 6.
                    const Vec2 shift(p * px * 0.035f, 0.f);
                    quad(Vec2(x, baseline) + g.min * px + shift, Vec2(x, baseline) + g.max * px + shift, g.uvMin,
                         g.uvMax, style.color);
                    ++glyphs;
                }
            x += advance * px;
        }
        baseline -= lineH;
    }
    return glyphs;
}

// The w of the result is dropped, so the matrix must be affine; a projection belongs in flush. A
// mark taken before a flush or clear no longer refers to the same vertices.
void QuadBatch::transformSince(std::size_t first, const Mat4& m) {
    for (std::size_t i = first; i < vertices_.size(); ++i) {
        float* p = vertices_[i].position;
        const Vec4 w = m * Vec4(p[0], p[1], p[2], 1.f);
        p[0] = w.x;
        p[1] = w.y;
        p[2] = w.z;
    }
}

void QuadBatch::flush(const Mat4& transform, bool depthTest) {
    if (vertices_.empty() || !gl_.program) {
        vertices_.clear();
        return;
    }
    glBindVertexArray(gl_.vao);
    // The first flush of a frame takes ring 0 and later ones ring 1. An empty batch has returned
    // above and does not use up a turn.
    GpuRing& ring = rings_[std::min(flushes_++, rings_.size() - 1)];
    const auto base = static_cast<std::uintptr_t>(
        ring.write(vertices_.data(), static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex))));
    // The vertices lie at a new place in the ring each time.
    const GLsizei stride = sizeof(Vertex);
    auto at = [&](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, uv)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, color)));
    glUseProgram(gl_.program);
    glUniformMatrix4fv(uTransform_, 1, GL_FALSE, &transform[0][0]);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // Text placed in the world may be seen from behind or mirrored by its matrix. Culling stays
    // off after this call, and the depth test stays as chosen here, so later passes must set what
    // they need.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: half-transparent over alpha
    // 1 gives 0.5 + 0.5 = 1, where the colour's factors would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    ++drawCalls_;
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    vertices_.clear();
}

}  // namespace bl::gl
