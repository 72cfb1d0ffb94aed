#include "platform/render/gl/mesh_pass.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/render/gl/frame_view.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_world.h"

namespace bl::gl {
namespace {

// Instance attributes follow the mesh's own three.
constexpr GLuint kModel = 3;   // 4 columns: 3 to 6
constexpr GLuint kNormal = 7;  // 3 columns: 7 to 9
constexpr GLuint kColor = 10;
constexpr GLuint kEmission = 11;

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iEmission;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vEmission;
out vec2 vUv;
void main() {
    vUv = aUv;
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vColor = iColor;
    vEmission = iEmission;
    gl_Position = uViewProjection * world;
}
)";

const char* kFragment = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vEmission;
in vec2 vUv;
uniform vec3 uCameraPosition;
uniform vec3 uAmbient;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform int uLightCount;
uniform vec4 uLightPosition[8];
uniform vec4 uLightColor[8];
uniform vec4 uLightSpot[8];
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
    float alpha = vColor.a;
    if (vEmission.a > 0.5) {
        // Soft edge: full inside the middle half, fading out to the border of the uv square.
        vec2 q = abs(vUv - 0.5) * 2.0;
        float d = length(max(q - 0.45, 0.0)) / 0.55;
        alpha *= 1.0 - smoothstep(0.0, 1.0, d);
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = normalize(uCameraPosition - vWorld);
    // Half-wrapped diffuse: flat-shaded boxes keep their shape on the side away from the sun.
    float sun = max(dot(n, uSunDirection) * 0.8 + 0.2, 0.0);
    vec3 light = uAmbient + uSunColor * sun;
    for (int i = 0; i < uLightCount; ++i) {
        vec3 toLight = uLightPosition[i].xyz - vWorld;
        float d = length(toLight);
        vec3 l = toLight / max(d, 1e-4);
        float fall = clamp(1.0 - d / uLightPosition[i].w, 0.0, 1.0);
        float cone = 1.0;
        if (uLightSpot[i].w > -1.5) {
            float c = dot(-l, uLightSpot[i].xyz);
            cone = smoothstep(uLightSpot[i].w, mix(uLightSpot[i].w, 1.0, 0.35), c);
        }
        light += uLightColor[i].rgb * fall * fall * cone * max(dot(n, l), 0.0);
    }
    // A little sun gloss and a rim on the silhouettes lift paint and glass off the road.
    float gloss = pow(max(dot(n, normalize(uSunDirection + toEye)), 0.0), 48.0);
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
    vec3 color = vColor.rgb * light + uSunColor * gloss * 0.35 + uAmbient * rim * 0.25 + vEmission.rgb;
    float fog = clamp((length(vWorld - uCameraPosition) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    fragColor = vec4(mix(color, uFogColor, fog), alpha);
}
)";

void copyMatrix(float* out, const Mat4& m) { std::memcpy(out, &m[0][0], 16 * sizeof(float)); }

void copyNormal(float* out, const Mat3& m) {
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = m[c][r];
}

float maxScale(const Mat4& m) {
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

}  // namespace

MeshPass::~MeshPass() {
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
}

bool MeshPass::init() {
    gl_.program = buildProgram("mesh", kVertex, kFragment);
    if (!gl_.program) return false;
    glGenBuffers(1, &instanceBuffer_);
    GLuint p = gl_.program;
    uViewProjection_ = glGetUniformLocation(p, "uViewProjection");
    uCameraPosition_ = glGetUniformLocation(p, "uCameraPosition");
    uAmbient_ = glGetUniformLocation(p, "uAmbient");
    uSunDirection_ = glGetUniformLocation(p, "uSunDirection");
    uSunColor_ = glGetUniformLocation(p, "uSunColor");
    uLightCount_ = glGetUniformLocation(p, "uLightCount");
    uLightPosition_ = glGetUniformLocation(p, "uLightPosition");
    uLightColor_ = glGetUniformLocation(p, "uLightColor");
    uLightSpot_ = glGetUniformLocation(p, "uLightSpot");
    uFogColor_ = glGetUniformLocation(p, "uFogColor");
    uFogRange_ = glGetUniformLocation(p, "uFogRange");
    return true;
}

void MeshPass::setUniforms(const FrameView& v) {
    glUseProgram(gl_.program);
    glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, &v.viewProjection[0][0]);
    glUniform3fv(uCameraPosition_, 1, &v.cameraPosition[0]);
    glUniform3fv(uAmbient_, 1, &v.ambient[0]);
    glUniform3fv(uSunDirection_, 1, &v.sunDirection[0]);
    glUniform3fv(uSunColor_, 1, &v.sunColor[0]);
    glUniform1i(uLightCount_, v.localLightCount);
    if (v.localLightCount > 0) {
        Vec4 pos[kMaxLocalLights], col[kMaxLocalLights], spot[kMaxLocalLights];
        for (int i = 0; i < v.localLightCount; ++i) {
            const LocalLight& l = v.localLights[static_cast<std::size_t>(i)];
            pos[i] = l.positionRange;
            col[i] = l.color;
            spot[i] = l.spot;
        }
        glUniform4fv(uLightPosition_, v.localLightCount, &pos[0][0]);
        glUniform4fv(uLightColor_, v.localLightCount, &col[0][0]);
        glUniform4fv(uLightSpot_, v.localLightCount, &spot[0][0]);
    }
    glUniform3fv(uFogColor_, 1, &v.horizon[0]);
    glUniform2fv(uFogRange_, 1, &v.fogRange[0]);
}

void MeshPass::bindInstances(std::size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const GLsizei stride = sizeof(Instance);
    const auto base = static_cast<std::uintptr_t>(first * sizeof(Instance));
    auto at = [&](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(kModel + c);
        glVertexAttribPointer(kModel + c, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, model) + c * 16));
        glVertexAttribDivisor(kModel + c, 1);
    }
    for (GLuint c = 0; c < 3; ++c) {
        glEnableVertexAttribArray(kNormal + c);
        glVertexAttribPointer(kNormal + c, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, normal) + c * 12));
        glVertexAttribDivisor(kNormal + c, 1);
    }
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
    glVertexAttribDivisor(kColor, 1);
    glEnableVertexAttribArray(kEmission);
    glVertexAttribPointer(kEmission, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, emission)));
    glVertexAttribDivisor(kEmission, 1);
}

void MeshPass::draw(const RenderWorld& world, const FrameView& view, MeshCache& meshes) {
    stats_ = {};
    if (!gl_.program) return;
    instances_.clear();
    keys_.clear();
    for (const Renderer* r : world.renderers()) {
        const auto* mr = dynamic_cast<const MeshRenderer*>(r);
        if (!mr || !mr->isVisible()) continue;
        const GpuMesh* gpu = meshes.get(mr->mesh());
        if (!gpu) continue;
        const Mat4 model = mr->transform().localToWorld();
        const Vec3 center = Vec3(model * Vec4(gpu->center, 1.f));
        if (!view.sees(center, gpu->radius * maxScale(model))) {
            ++stats_.culled;
            continue;
        }
        const Material* mat = mr->sharedMaterial().get();
        const Rgba color = mat ? mat->color() : Rgba(1.f, 0.f, 1.f, 1.f);  // magenta: a missing material shows
        Rgba emission = mat ? mat->emissionColor() : colors::black;
        emission.a = mat && mat->softEdge() ? 1.f : 0.f;
        Instance inst;
        copyMatrix(inst.model, model);
        copyNormal(inst.normal, glm::transpose(glm::inverse(Mat3(model))));
        std::memcpy(inst.color, &color[0], sizeof inst.color);
        std::memcpy(inst.emission, &emission[0], sizeof inst.emission);
        const bool transparent = color.a < 0.999f;
        keys_.push_back({(transparent ? 1ull << 63 : 0ull) | (reinterpret_cast<std::uintptr_t>(gpu) >> 4), gpu,
                         static_cast<std::uint32_t>(instances_.size())});
        instances_.push_back(inst);
    }
    if (keys_.empty()) return;
    std::sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.order < b.order; });
    sorted_.clear();
    for (const Key& k : keys_) sorted_.push_back(instances_[k.index]);
    uploadDynamic(GL_ARRAY_BUFFER, instanceBuffer_, instanceCapacity_, sorted_.data(),
                  static_cast<GLsizeiptr>(sorted_.size() * sizeof(Instance)));

    setUniforms(view);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Our meshes wind clockwise seen from outside (left-handed axes, see mesh.h).
    glFrontFace(GL_CW);
    bool blending = false;
    for (std::size_t start = 0; start < keys_.size();) {
        std::size_t end = start + 1;
        while (end < keys_.size() && keys_[end].order == keys_[start].order) ++end;
        const bool transparent = (keys_[start].order >> 63) != 0;
        if (transparent && !blending) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            blending = true;
        }
        const GpuMesh& m = *keys_[start].mesh;
        glBindVertexArray(m.vao);
        bindInstances(start);
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(end - start));
        ++stats_.drawCalls;
        stats_.instances += static_cast<int>(end - start);
        start = end;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

}  // namespace bl::gl
