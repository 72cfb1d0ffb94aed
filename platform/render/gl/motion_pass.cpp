/*
 * Streak data is generated once as four floats per vertex, and the vertex shader does the
 * animation from it, so a frame costs three uniforms and one draw. init needs a current GL context
 * and must succeed first; until it does the program is zero and draw leaves at once. draw reports
 * through drew_ whether it got as far as drawing.
 */
#include "platform/render/gl/motion_pass.h"

#include <array>
#include <cmath>

namespace bl::gl {
namespace {

// Relies on six consecutive vertices per streak and a draw starting at vertex 0, since gl_VertexID
// % 6 picks the corner. Corners 0, 1, 2 and 3, 4, 5 form two triangles sharing a diagonal. Alpha
// is zero at t = 0 and at t = 1, which hides the jump when fract sends a streak back to the ring.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec4 aStreak;  // angle, phase, rate, width
uniform float uAmount;
uniform float uTime;
uniform float uAspect;
out float vAcross;
out float vAlpha;
void main() {
    int corner = gl_VertexID % 6;
    float along = (corner == 1 || corner == 2 || corner == 4) ? 1.0 : 0.0;
    float side = (corner == 2 || corner == 4 || corner == 5) ? 1.0 : -1.0;
    float t = fract(aStreak.y + uTime * aStreak.z);
    // Out from a ring round the vanishing point, longer and faster the stronger the cue.
    float start = 0.45 + t * 1.3;
    float len = 0.08 + 0.3 * uAmount * (0.4 + t);
    vec2 dir = vec2(cos(aStreak.x), sin(aStreak.x));
    vec2 across = vec2(-dir.y, dir.x);
    vec2 p = dir * (start + along * len) + across * side * aStreak.w * (0.6 + t);
    // Round in screen space: x is squeezed by the aspect so the ring is not an ellipse.
    gl_Position = vec4(p.x / uAspect, p.y + 0.12, 0.0, 1.0);
    vAcross = side;
    vAlpha = uAmount * smoothstep(0.0, 0.25, t) * (1.0 - smoothstep(0.7, 1.0, t)) * (0.35 + 0.65 * along);
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
in float vAcross;
in float vAlpha;
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 1.0, 1.0, vAlpha * 0.55 * (1.0 - abs(vAcross))); }
)";

// A fixed spread of streaks: golden-angle steps round the circle, so no two bunch up.
std::array<float, MotionPass::kStreaks * 6 * 4> streakVertices() {
    std::array<float, MotionPass::kStreaks * 6 * 4> out{};
    for (int i = 0; i < MotionPass::kStreaks; ++i) {
        const float angle = static_cast<float>(i) * 2.39996323f;
        // Fractional parts scatter the values without a random source: streaks 1, 2 and 3 get
        // phases of about 0.618, 0.236 and 0.854. Rate stays within 1.1 to 2.3 cycles per second.
        const float phase = std::fmod(static_cast<float>(i) * 0.61803399f, 1.f);
        const float rate = 1.1f + std::fmod(static_cast<float>(i) * 0.3819f, 1.f) * 1.2f;
        const float width = 0.0025f + std::fmod(static_cast<float>(i) * 0.7548f, 1.f) * 0.003f;
        for (int v = 0; v < 6; ++v) {
            // All six vertices carry the same four values; streak 2, vertex 3 starts at float (2 *
            // 6 + 3) * 4 = 60.
            float* at = &out[static_cast<std::size_t>((i * 6 + v) * 4)];
            at[0] = angle;
            at[1] = phase;
            at[2] = rate;
            at[3] = width;
        }
    }
    return out;
}

}  // namespace

bool MotionPass::init() {
    gl_.program = buildProgram("speed lines", kVertex, kFragment);
    if (!gl_.program) return false;
    uAmount_ = glGetUniformLocation(gl_.program, "uAmount");
    uTime_ = glGetUniformLocation(gl_.program, "uTime");
    uAspect_ = glGetUniformLocation(gl_.program, "uAspect");
    const auto vertices = streakVertices();
    glGenVertexArrays(1, &gl_.vao);
    glGenBuffers(1, &gl_.vbo);
    glBindVertexArray(gl_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl_.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof vertices), vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glBindVertexArray(0);
    return true;
}

void MotionPass::draw(float amount, double seconds, float aspect) {
    drew_ = false;
    // Written as a negated comparison so that a NaN amount is refused too.
    if (!gl_.program || !(amount > 0.01f)) return;
    glUseProgram(gl_.program);
    glUniform1f(uAmount_, amount);
    // Wrapped, so a float keeps its precision however long the game runs.
    glUniform1f(uTime_, static_cast<float>(std::fmod(seconds, 1000.0)));
    glUniform1f(uAspect_, aspect > 0.f ? aspect : 16.f / 9.f);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Additive blending only brightens what is there, so the order of overlapping streaks does not
    // matter.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBindVertexArray(gl_.vao);
    glDrawArrays(GL_TRIANGLES, 0, kStreaks * 6);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // Depth writes come back on because a depth clear obeys this mask; depth testing and culling
    // stay off.
    glDepthMask(GL_TRUE);
    drew_ = true;
}

}  // namespace bl::gl
