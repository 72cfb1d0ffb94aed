/*
 * Builds camera-facing quads for the active effects on the CPU and draws them with one indexed
 * call. No particle is remembered between frames: place, size and fade are recomputed from the
 * particle's number, the effect's clock and a hash. init makes the program, the vertex array and a
 * fixed index buffer; draw then fills vertices_, copies it into the ring and points the attributes
 * at the copy. Until init has succeeded draw does nothing but reset the count.
 */
#include "platform/render/gl/particle_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/render/gl/frame_view.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_world.h"

namespace bl::gl {
namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The quad's uv becomes a distance r from the centre, 1 at the middle of each side, so the corners
// come out with no alpha and are discarded. The factor 1.6 gives the disc a solid core: with a
// colour alpha of 1 the result stays clamped at 1 until r = 0.375, then falls to 0 at the rim.
const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vUv * 2.0 - 1.0);
    float a = vColor.a * clamp(1.0 - r, 0.0, 1.0) * 1.6;
    if (a <= 0.003) discard;
    fragColor = vec4(vColor.rgb, min(a, 1.0));
}
)";

// A repeatable number in 0 to 1 from a particle's number and a salt.
float hash01(std::uint32_t n, std::uint32_t salt) {
    // Unsigned arithmetic wraps by definition, so the products may overflow freely. Different
    // salts give one particle independent-looking numbers for its age, spread and turn.
    std::uint32_t x = n * 0x9E3779B1u ^ (salt * 0x85EBCA77u);
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    x ^= x >> 15;
    // The low 24 bits are kept because a float holds integers of that size exactly; both 0 and 1
    // can be returned.
    return static_cast<float>(x & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

}  // namespace

bool ParticlePass::init() {
    gl_.program = buildProgram("particles", kVertex, kFragment);
    if (!gl_.program) return false;
    uViewProjection_ = glGetUniformLocation(gl_.program, "uViewProjection");
    glGenVertexArrays(1, &gl_.vao);
    glGenBuffers(1, &gl_.ibo);
    ring_.init(GL_ARRAY_BUFFER);
    glBindVertexArray(gl_.vao);
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    std::vector<std::uint32_t> indices;
    indices.reserve(kMaxParticlesPerFrame * 6);
    // Four corners and six indices for each quad: quad 1 gets 4, 5, 6, 4, 6, 7. The pattern does
    // not depend on the particles, so it is uploaded once and draw uses as much of its front as it
    // needs.
    for (std::uint32_t q = 0; q < kMaxParticlesPerFrame; ++q)
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(q * 4 + i);
    // The element buffer binding is stored in the vertex array, so this must happen while that
    // array is bound; draw then gets the indices by binding the array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl_.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    vertices_.reserve(kMaxParticlesPerFrame * 4);
    return true;
}

void ParticlePass::draw(const RenderWorld& world, const FrameView& view) {
    drawn_ = 0;
    if (!gl_.program || !view.hasCamera) return;
    vertices_.clear();
    // Effects take from one shared budget in list order, which keeps the quads within what the
    // index buffer covers.
    int budget = kMaxParticlesPerFrame;
    for (const ParticleSystem* ps : world.particleSystems()) {
        if (!ps->isActiveAndEnabled() || ps->particleCount() <= 0) continue;
        const Transform& t = ps->transform();
        const Vec3 origin = t.position();
        const Vec3 fwd = t.forward(), right = t.right(), up = t.up();
        // The floor keeps the division by the lifetime below finite when an effect has a lifetime
        // of zero.
        const float life = std::max(ps->startLifetime, 0.001f);
        const int count = std::min(ps->particleCount(), budget);
        // The effect's address serves as its salt, so two effects with the same settings do not
        // spray in step. The low four bits are dropped as they vary little between aligned
        // objects.
        const auto salt = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(ps) >> 4);
        for (int i = 0; i < count; ++i) {
            const auto n = static_cast<std::uint32_t>(i);
            // Staggered ages so a steady effect is a stream, not a pulse.
            const float age = std::fmod(ps->time() / life + hash01(n, salt), 1.f);
            const float spread = 0.45f * hash01(n, salt + 1);
            const float turn = 2.f * std::numbers::pi_v<float> * hash01(n, salt + 2);
            // A sideways offset of at most 0.45 on a unit forward vector keeps directions within
            // about 24 degrees of the axis; normalizing gives them equal speed.
            const Vec3 dir = glm::normalize(fwd + (right * std::cos(turn) + up * std::sin(turn)) * spread);
            const Vec3 p = origin + dir * (ps->startSpeed * age * life);
            // The full width grows from 0.6 to 1.4 times startSize over the life.
            const float half = 0.5f * ps->startSize * (0.6f + 0.8f * age);
            const Rgba c(Vec3(ps->startColor), ps->startColor.a * (1.f - age));
            const Vec3 r = view.cameraRight * half, u = view.cameraUp * half;
            const Vec3 corners[4] = {p - r - u, p - r + u, p + r + u, p + r - u};
            const float uvs[4][2] = {{0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}};
            for (int k = 0; k < 4; ++k)
                vertices_.push_back(
                    {{corners[k].x, corners[k].y, corners[k].z}, {uvs[k][0], uvs[k][1]}, {c.r, c.g, c.b, c.a}});
        }
        budget -= count;
        drawn_ += count;
        if (budget <= 0) break;
    }
    if (drawn_ == 0) return;
    // The vertex array is bound before the pointers are set because it is what records them, each
    // with the buffer bound to GL_ARRAY_BUFFER at that moment. That is also why the ring is
    // written first.
    glBindVertexArray(gl_.vao);
    const auto base = static_cast<std::uintptr_t>(
        ring_.write(vertices_.data(), static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex))));
    // The vertices lie at a new place in the ring each frame.
    const GLsizei stride = sizeof(Vertex);
    auto at = [&](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, uv)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, color)));
    glUseProgram(gl_.program);
    glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, &view.viewProjection[0][0]);
    glEnable(GL_DEPTH_TEST);
    // Particles are tested against the scene's depth but do not write their own, or the
    // transparent rim of one would cut holes in those drawn later behind it. Depth writes go back
    // on at the end, since a depth clear also obeys this mask.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawElements(GL_TRIANGLES, drawn_ * 6, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

}  // namespace bl::gl
