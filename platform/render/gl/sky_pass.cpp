#include "platform/render/gl/sky_pass.h"

#include "platform/render/gl/frame_view.h"

namespace bl::gl {
namespace {

const char* kVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
    // One triangle that covers the screen, from the vertex number alone.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uZenith;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
    float up = clamp(dir.y * 2.5, 0.0, 1.0);
    vec3 below = uHorizon * 0.85;
    fragColor = vec4(dir.y >= 0.0 ? mix(uHorizon, uZenith, up) : mix(uHorizon, below, clamp(-dir.y * 4.0, 0.0, 1.0)), 1.0);
}
)";

}  // namespace

bool SkyPass::init() {
    gl_.program = buildProgram("sky", kVertex, kFragment);
    if (!gl_.program) return false;
    glGenVertexArrays(1, &gl_.vao);
    uInverse_ = glGetUniformLocation(gl_.program, "uInverseViewProjection");
    uCamera_ = glGetUniformLocation(gl_.program, "uCameraPosition");
    uZenith_ = glGetUniformLocation(gl_.program, "uZenith");
    uHorizon_ = glGetUniformLocation(gl_.program, "uHorizon");
    return true;
}

void SkyPass::draw(const FrameView& v) {
    if (!gl_.program || !v.hasCamera || !v.drawSky) return;
    glUseProgram(gl_.program);
    glUniformMatrix4fv(uInverse_, 1, GL_FALSE, &v.inverseViewProjection[0][0]);
    glUniform3fv(uCamera_, 1, &v.cameraPosition[0]);
    glUniform3fv(uZenith_, 1, &v.zenith[0]);
    glUniform3fv(uHorizon_, 1, &v.horizon[0]);
    // Drawn at the far plane behind what is already there, so it fills only the gaps.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(gl_.vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

}  // namespace bl::gl
