#pragma once
// Particle effects as soft round billboards. The particle state keeps only how many are alive
// and the effect's clock, so each particle's path is worked out from its number: a spray in
// a cone along the effect's forward axis, growing and fading over its life. The same effect
// at the same time always looks the same.

#include <vector>

#include "platform/render/gl/gl_program.h"
#include "platform/render/gl/gpu_ring.h"

namespace bl {
class RenderWorld;
}

namespace bl::gl {

struct FrameView;

/// Billboards drawn in one frame at most; an effect past it is thinned, not dropped.
inline constexpr int kMaxParticlesPerFrame = 4096;

class ParticlePass {
public:
    bool init();
    void draw(const RenderWorld& world, const FrameView& view);
    int particlesDrawn() const { return drawn_; }
    /// A new frame: its vertices go where no frame still drawn reads.
    void beginFrame() { ring_.beginFrame(); }

private:
    struct Vertex {
        float position[3];
        float uv[2];
        float color[4];
    };
    GlObjects gl_;
    GpuRing ring_;
    GLint uViewProjection_ = -1;
    std::vector<Vertex> vertices_;
    int drawn_ = 0;
};

}  // namespace bl::gl
