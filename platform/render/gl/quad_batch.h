#pragma once
// Coloured and textured quads in one buffer and one draw: solid rectangles and glyphs share
// the font atlas (rectangles sample its solid corner), so a whole screen of widgets is a
// single draw call in the order it was built, which is the order it layers.

#include <array>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/color.h"
#include "platform/render/gl/font.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/gl/gpu_ring.h"
#include "platform/ui/graphic.h"

namespace bl::gl {

/// How a block of text is set.
struct TextStyle {
    float pixelSize = 24.f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    Rgba color = colors::white;
    bool wrap = true;
    bool bestFit = false;
    bool bold = false;
};

class QuadBatch {
public:
    QuadBatch() = default;
    ~QuadBatch();
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    /// Compiles the shader and uploads the font's atlas (an unloaded font gives rectangles
    /// only).
    bool init(const Font& font);
    const Font& font() const { return *font_; }

    void clear() { vertices_.clear(); }
    bool empty() const { return vertices_.empty(); }
    /// An axis-aligned rectangle, min and max corners.
    void rect(Vec2 min, Vec2 max, Rgba color);
    /// A rectangle outline of the given thickness, inside the rectangle.
    void frame(Vec2 min, Vec2 max, float thickness, Rgba color);
    /// Text set inside the rectangle; returns the number of glyphs emitted.
    int text(std::string_view text, Vec2 min, Vec2 max, const TextStyle& style);
    /// Every vertex added since mark goes through the matrix (text in the world).
    std::size_t mark() const { return vertices_.size(); }
    void transformSince(std::size_t mark, const Mat4& matrix);

    /// Draws everything with the matrix (an orthographic screen, or view-projection).
    void flush(const Mat4& transform, bool depthTest);
    int drawCalls() const { return drawCalls_; }
    void resetStats() { drawCalls_ = 0; }
    /// A new frame: its vertices go where no frame still drawn reads.
    void beginFrame() {
        for (GpuRing& r : rings_) r.beginFrame();
        flushes_ = 0;
    }

private:
    struct Vertex {
        float position[3];
        float uv[2];
        float color[4];
    };
    void quad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Rgba color);

    const Font* font_ = nullptr;
    GlObjects gl_;
    GLuint texture_ = 0;
    /// One ring for each flush of a frame (the world's texts, then the screens), so each
    /// flush's vertices start at the start of a buffer: llvmpipe builds its vertex code for
    /// where in a buffer the attributes lie. A third flush appends to the second's.
    std::array<GpuRing, 2> rings_;
    std::size_t flushes_ = 0;
    GLint uTransform_ = -1;
    std::vector<Vertex> vertices_;
    std::vector<TextLine> lines_;
    int drawCalls_ = 0;
};

}  // namespace bl::gl
