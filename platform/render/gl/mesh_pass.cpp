#include "platform/render/gl/mesh_pass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/render/gl/frame_view.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_world.h"

namespace bl::gl {
namespace {

// Instance attributes follow the mesh's own three.
constexpr GLuint kModel = 3;   // 4 columns: 3 to 6
constexpr GLuint kNormal = 7;  // 3 columns: 7 to 9
constexpr GLuint kColor = 10;
// Only rgb is added as light; the alpha carries the flags that the fragment shader reads.
constexpr GLuint kEmission = 11;

// The mesh programs share these sources, with SHADOWS (0 or 1) and LIGHTS (0 none, 1 per
// vertex, 2 per pixel) defined ahead of them. The sun, sky, gloss and fog are worked out per vertex: our meshes are
// flat-shaded and low-poly, so a face's normal is the same at its corners and the sun's share comes out as it would per
// pixel. What is left per pixel is what varies across a face: the texture, the sun's shadow near the camera (SHADOWS)
// and, on the large meshes (the road, the land), the point and spot lights: a headlight's pool on the road spans a
// single large triangle. On a car or a tree the lights are added up per vertex, where a face is small beside a pool. A
// software renderer pays for every value handed from the vertices to the pixels, so they are packed and only what the
// program uses is passed.
//
// The lamps' and headlights' light at a point: one piece of code for both places it is added up,
// per vertex (LIGHTS 1) or per pixel (LIGHTS 2), put in front of that stage's main().
const char* kLocalLights = R"(
uniform int uLightCount;
uniform vec4 uLightPosition[8];
uniform vec4 uLightColor[8];
uniform vec4 uLightSpot[8];
vec3 localLight(vec3 world, vec3 n) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 toLight = uLightPosition[i].xyz - world;
        float d = length(toLight);
        vec3 l = toLight / max(d, 1e-4);
        float fall = clamp(1.0 - d / uLightPosition[i].w, 0.0, 1.0);
        float cone = 1.0;
        if (uLightSpot[i].w > -1.5) {
            float c = dot(-l, uLightSpot[i].xyz);
            cone = smoothstep(uLightSpot[i].w, mix(uLightSpot[i].w, 1.0, 0.35), c);
        }
        sum += uLightColor[i].rgb * fall * fall * cone * max(dot(n, l), 0.0);
    }
    return sum;
}
)";

const char* kVertex = R"(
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
uniform vec3 uCameraPosition;
uniform vec3 uAmbient;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec2 uFogRange;
#if SHADOWS
uniform mat4 uShadowMatrix;
out vec3 vShadow;
#endif
#if LIGHTS == 2
out vec3 vWorld;
out vec3 vNormal;
#endif
out vec4 vColor;
// rgb: what is added over the lit colour (gloss, rim, emission); a: the flags.
out vec4 vAdd;
// rgb: the sun's light (with the sky's, unless the shadow map darkens the sun apart); a: fog.
out vec4 vSun;
out vec2 vUv;
void main() {
    vUv = aUv;
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vec3 normal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vColor = iColor;
    gl_Position = uViewProjection * world;
    vec3 n = normalize(normal);
#if LIGHTS == 2
    vWorld = world.xyz;
    vNormal = normal;
#endif
#if SHADOWS
    // A nudge along the normal keeps a lit face from shadowing itself.
    vShadow = (uShadowMatrix * vec4(world.xyz + n * 0.08, 1.0)).xyz * 0.5 + 0.5;
#endif
    vec3 toEye = normalize(uCameraPosition - world.xyz);
    // Both faces of a quad are seen; light the one towards the eye.
    if (dot(n, toEye) < 0.0) n = -n;
    // Half-wrapped diffuse: flat-shaded boxes keep their shape on the side away from the sun.
    vec3 sun = uSunColor * max(dot(n, uSunDirection) * 0.8 + 0.2, 0.0);
#if !SHADOWS
    sun += uAmbient;
#endif
#if LIGHTS == 1
    // Under the shadow map (by day, when a lamp adds next to nothing) these darken with the sun.
    sun += localLight(world.xyz, n);
#endif
    // A little sun gloss and a rim on the silhouettes lift paint and glass off the road.
    float gloss = pow(max(dot(n, normalize(uSunDirection + toEye)), 0.0), 48.0);
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
    float fog = clamp((length(world.xyz - uCameraPosition) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    vSun = vec4(sun, fog);
    vAdd = vec4(uSunColor * gloss * 0.35 + uAmbient * rim * 0.25 + iEmission.rgb, iEmission.a);
}
)";

const char* kFragment = R"(
precision highp float;
in vec4 vColor;
in vec4 vAdd;
in vec4 vSun;
in vec2 vUv;
uniform vec3 uFogColor;
uniform sampler2D uTexture;
uniform int uTextured;
#if SHADOWS
uniform vec3 uAmbient;
uniform highp sampler2DShadow uShadowMap;
in vec3 vShadow;
#endif
#if LIGHTS == 2
in vec3 vWorld;
in vec3 vNormal;
#endif
out vec4 fragColor;
void main() {
    vec4 base = vColor;
    if (uTextured != 0) base *= texture(uTexture, vUv);
    float alpha = base.a;
    // Flags: 1 a soft edge, 2 no shadow falls on it.
    float flags = vAdd.a;
    if (flags > 0.5 && flags < 1.5) {
        // Soft edge: full inside the middle half, fading out to the border of the uv square.
        vec2 q = abs(vUv - 0.5) * 2.0;
        float d = length(max(q - 0.45, 0.0)) / 0.55;
        alpha *= 1.0 - smoothstep(0.0, 1.0, d);
    }
    vec3 light = vSun.rgb;
#if SHADOWS
    if (flags < 1.5) {
        // Filtered compare: the edge of a shadow is blended over a texel, and the shadow fades
        // out towards the border of the map so nothing pops as it moves in or out.
        vec2 edge = abs(vShadow.xy - 0.5) * 2.0;
        float reach = 1.0 - smoothstep(0.8, 1.0, max(edge.x, edge.y));
        float lit = vShadow.z >= 1.0 ? 1.0 : texture(uShadowMap, vShadow);
        light *= 1.0 - 0.8 * reach * (1.0 - lit);
    }
    light += uAmbient;
#endif
#if LIGHTS == 2
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    light += localLight(vWorld, n);
#endif
    vec3 color = base.rgb * light + vAdd.rgb;
    fragColor = vec4(mix(color, uFogColor, vSun.a), alpha);
}
)";

void copyMatrix(float* out, const Mat4& m) { std::memcpy(out, &m[0][0], 16 * sizeof(float)); }

void copyNormal(float* out, const Mat3& m) {
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = m[c][r];
}

// The longest column is the largest stretch along an axis. Scaling a bounding radius by it keeps
// the sphere around the mesh when the scale is uneven: a scale of (1, 3, 1) gives 3.
float maxScale(const Mat4& m) {
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

// The version directive has to be the very first thing in the source, so it stands right after the
// opening bracket. The attribute locations match those of the mesh shader, so the same vertex
// arrays and instance layout serve both.
const char* kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightMatrix;
void main() { gl_Position = uLightMatrix * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0)); }
)";

// Depth is written without any shader output, but OpenGL ES still wants a fragment shader to link
// the program.
const char* kDepthFragment = R"(#version 300 es
void main() {}
)";

constexpr GLint kShadowUnit = 1;
// A sort key from the top: the transparent bit, the lit-per-vertex bit, the material's queue
// (2 bits), the bit of an instance beyond the shadow map's reach, the bit of one lit per pixel by
// the local lights, the texture (14 bits), the mesh.
constexpr int kVertexLitBit = 62;
constexpr int kBeyondShadowBit = 59;
constexpr int kPixelLightsBit = 58;
constexpr int kTextureShift = 44;
// A mesh this large (its bounding radius, in metres) takes the local lights per pixel.
constexpr float kPixelLitRadius = 6.f;
constexpr std::uint64_t kMeshBits = (1ull << kTextureShift) - 1;
// Beyond this the sun is too dim (dusk, night) for its shadow to be worth the map.
constexpr float kShadowSunFloor = 0.2f;
// Flat things (the road, markings, the blob shadows) cannot shade anything worth a texel.
constexpr float kFlatCaster = 0.2f;
// Nor can the small parts (lamps, mirrors, handles): their shadows are a few texels, and the
// vertices are most of the map's cost.
constexpr float kSmallCaster = 0.35f;
constexpr float kShadowDepth = 150.f;
// Half the size, in pixels, below which a mesh is not drawn at all.
constexpr float kMinPixels = 0.75f;
// What a mesh at the camera counts as, for the choice of its stand-in.
constexpr float kNearPixels = 1e6f;

GLuint buildMeshProgram(const char* name, bool shadows, int lights) {
    const std::string head = std::string("#version 300 es\n#define SHADOWS ") + (shadows ? "1" : "0") +
                             "\n#define LIGHTS " + std::to_string(lights) + "\n";
    // The stage that adds up the local lights gets their code in front of its main().
    auto withLights = [](std::string source, bool here) {
        if (here) source.insert(source.find("void main()"), kLocalLights);
        return source;
    };
    const std::string vertex = withLights(head + kVertex, lights == 1);
    const std::string fragment = withLights(head + kFragment, lights == 2);
    return buildProgram(name, vertex.c_str(), fragment.c_str());
}

}  // namespace

Mat4 shadowViewProjection(Vec3 center, Vec3 lightTravel, float radius, float depth, int size) {
    const Vec3 z = glm::normalize(lightTravel);
    // With the light almost vertical, its cross product with the y axis shrinks towards zero and
    // gives no usable direction, so z takes over as the up vector.
    const Vec3 up = std::abs(z.y) > 0.99f ? Vec3(0.f, 0.f, 1.f) : Vec3(0.f, 1.f, 0.f);
    const Vec3 x = glm::normalize(glm::cross(up, z));
    // Already of unit length, since z and x are unit vectors at right angles.
    const Vec3 y = glm::cross(z, x);
    // For a radius of 48 and a size of 1024 this is 96 / 1024 = 0.09375 units. The lower limit of
    // 1 keeps a size of zero from dividing by zero.
    const float texel = 2.f * radius / static_cast<float>(std::max(size, 1));
    // Rounds down to the texel grid: with a texel of 0.09375, a centre at 10 along x is 106.67
    // texels, becomes 106, and lands at 9.9375. The centre then moves in whole texels. Depth has
    // no such grid, so cz is left as it is.
    const float cx = std::floor(glm::dot(center, x) / texel) * texel;
    const float cy = std::floor(glm::dot(center, y) / texel) * texel;
    const float cz = glm::dot(center, z);
    Mat4 m(0.f);
    for (int c = 0; c < 3; ++c) {
        // The matrix is indexed column first, so the light's axes fill its rows. A point one
        // radius from the centre along x comes out at 1, the edge of the map.
        m[c][0] = x[c] / radius;
        m[c][1] = y[c] / radius;
        m[c][2] = z[c] / depth;
    }
    // The last row stays (0, 0, 0, 1), so w is 1 and the vertex shader can use xyz of the shadow
    // position without dividing.
    m[3] = Vec4(-cx / radius, -cy / radius, -cz / depth, 1.f);
    return m;
}

MeshPass::~MeshPass() {
    if (warmInstance_) glDeleteBuffers(1, &warmInstance_);
    if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
}

bool MeshPass::init() {
    static constexpr const char* kNames[2][3] = {
        {"mesh", "mesh with lights per vertex", "mesh with lights per pixel"},
        {"mesh with shadows", "mesh with shadows and lights per vertex", "mesh with shadows and lights per pixel"}};
    for (int shadows = 0; shadows < 2; ++shadows)
        for (int lights = 0; lights < 3; ++lights)
            programs_[shadows][lights].objects.program =
                buildMeshProgram(kNames[shadows][lights], shadows != 0, lights);
    depth_.program = buildProgram("shadow depth", kDepthVertex, kDepthFragment);
    for (const Program& p : programs_[0])
        if (!p.objects.program) return false;
    instanceRing_.init(GL_ARRAY_BUFFER);
    auto locate = [](GLuint p, Locations& at) {
        at.viewProjection = glGetUniformLocation(p, "uViewProjection");
        at.cameraPosition = glGetUniformLocation(p, "uCameraPosition");
        at.ambient = glGetUniformLocation(p, "uAmbient");
        at.sunDirection = glGetUniformLocation(p, "uSunDirection");
        at.sunColor = glGetUniformLocation(p, "uSunColor");
        at.lightCount = glGetUniformLocation(p, "uLightCount");
        at.lightPosition = glGetUniformLocation(p, "uLightPosition");
        at.lightColor = glGetUniformLocation(p, "uLightColor");
        at.lightSpot = glGetUniformLocation(p, "uLightSpot");
        at.fogColor = glGetUniformLocation(p, "uFogColor");
        at.fogRange = glGetUniformLocation(p, "uFogRange");
        at.shadowMatrix = glGetUniformLocation(p, "uShadowMatrix");
        at.shadowMap = glGetUniformLocation(p, "uShadowMap");
        at.textured = glGetUniformLocation(p, "uTextured");
    };
    for (auto& row : programs_)
        for (Program& p : row) {
            if (!p.objects.program) continue;
            locate(p.objects.program, p.at);
            if (p.at.shadowMap >= 0) {
                glUseProgram(p.objects.program);
                glUniform1i(p.at.shadowMap, kShadowUnit);
                glUseProgram(0);
            }
        }
    if (depth_.program) depthMatrixAt_ = glGetUniformLocation(depth_.program, "uLightMatrix");
    // A machine that cannot build the shadow programs still draws, without sun shadows.
    if (!shadowsBuilt()) log::warning("Sun shadows are off: their shaders did not build");
    return true;
}

bool MeshPass::buildShadowTarget(int size) {
    // The target is kept between frames and built anew only when the size changes.
    if (shadowSize_ == size && shadowFramebuffer_) return true;
    if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
    // Cleared before building, so the old names cannot be deleted a second time and a failed build
    // leaves no size that would match the next request.
    shadowFramebuffer_ = shadowTexture_ = 0;
    shadowSize_ = 0;
    glGenTextures(1, &shadowTexture_);
    // Works on the shadow unit so that whatever is bound on unit 0 stays there.
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Together with the compare mode below, linear filtering blends the results of neighbouring
    // comparisons rather than their depths, which softens the shadow's edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Needed for sampler2DShadow: a lookup compares the given depth with the stored one and
    // returns 1, lit, where it is less or equal.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glActiveTexture(GL_TEXTURE0);
    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // There is no colour attachment, so drawing and reading colour are both turned off.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // On a frame that builds the target, prepare therefore also leaves framebuffer 0 bound, and
    // the caller has to bind its own afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        log::warning("Sun shadows are off: this driver cannot draw into a depth texture");
        glDeleteFramebuffers(1, &shadowFramebuffer_);
        glDeleteTextures(1, &shadowTexture_);
        shadowFramebuffer_ = shadowTexture_ = 0;
        depth_.release();
        return false;
    }
    shadowSize_ = size;
    return true;
}

void MeshPass::setUniforms(GLuint program, const Locations& at, const FrameView& v) {
    glUseProgram(program);
    glUniformMatrix4fv(at.viewProjection, 1, GL_FALSE, &v.viewProjection[0][0]);
    glUniform3fv(at.cameraPosition, 1, &v.cameraPosition[0]);
    glUniform3fv(at.ambient, 1, &v.ambient[0]);
    glUniform3fv(at.sunDirection, 1, &v.sunDirection[0]);
    glUniform3fv(at.sunColor, 1, &v.sunColor[0]);
    if (at.lightCount >= 0) glUniform1i(at.lightCount, v.localLightCount);
    if (v.localLightCount > 0 && at.lightPosition >= 0) {
        Vec4 pos[kMaxLocalLights], col[kMaxLocalLights], spot[kMaxLocalLights];
        for (int i = 0; i < v.localLightCount; ++i) {
            const LocalLight& l = v.localLights[static_cast<std::size_t>(i)];
            pos[i] = l.positionRange;
            col[i] = l.color;
            spot[i] = l.spot;
        }
        glUniform4fv(at.lightPosition, v.localLightCount, &pos[0][0]);
        glUniform4fv(at.lightColor, v.localLightCount, &col[0][0]);
        glUniform4fv(at.lightSpot, v.localLightCount, &spot[0][0]);
    }
    glUniform3fv(at.fogColor, 1, &v.horizon[0]);
    glUniform2fv(at.fogRange, 1, &v.fogRange[0]);
    if (at.shadowMatrix >= 0) glUniformMatrix4fv(at.shadowMatrix, 1, GL_FALSE, &shadowMatrix_[0][0]);
}

void MeshPass::bindInstances(std::size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const GLsizei stride = sizeof(Instance);
    const auto base =
        static_cast<std::uintptr_t>(instanceBase_) + static_cast<std::uintptr_t>(first * sizeof(Instance));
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

void MeshPass::prepare(const RenderWorld& world, const FrameView& view, MeshCache& meshes, TextureCache& textures,
                       const ShadowRequest& shadow) {
    stats_ = {};
    instances_.clear();
    keys_.clear();
    casters_.clear();
    // Room for every renderer at once, when the scene first has them, rather than a step each
    // time more come into view in the middle of a race.
    if (const std::size_t most = world.renderers().size(); instances_.capacity() < most) {
        instances_.reserve(most);
        keys_.reserve(most);
        casters_.reserve(most);
        sorted_.reserve(2 * most);
    }
    shadowActive_ = false;
    if (!programs_[0][0].objects.program) return;
    const float sunStrength = std::max({view.sunColor.r, view.sunColor.g, view.sunColor.b});
    bool shadows = shadow.enabled && shadowsBuilt() && sunStrength > kShadowSunFloor && view.sunDirection.y > 0.05f;
    if (shadows) shadows = buildShadowTarget(std::clamp(shadow.size, 256, 4096));
    Vec3 shadowCenter(0.f), shadowX(0.f), shadowY(0.f), lightTravel(0.f);
    const bool ownSquare = view.shadowRadius > 0.f;
    const float shadowRadius = ownSquare ? view.shadowRadius : kShadowRadius;
    if (shadows) {
        Vec3 ahead = view.cameraForward;
        ahead.y = 0.f;
        ahead = glm::length(ahead) > 1e-3f ? glm::normalize(ahead) : Vec3(0.f, 0.f, 1.f);
        shadowCenter = ownSquare ? view.shadowCentre : view.cameraPosition + ahead * kShadowAhead;
        shadowCenter.y = 0.f;
        lightTravel = -view.sunDirection;
        shadowMatrix_ = shadowViewProjection(shadowCenter, lightTravel, shadowRadius, kShadowDepth, shadow.size);
        shadowX = glm::normalize(Vec3(shadowMatrix_[0][0], shadowMatrix_[1][0], shadowMatrix_[2][0]));
        shadowY = glm::normalize(Vec3(shadowMatrix_[0][1], shadowMatrix_[1][1], shadowMatrix_[2][1]));
    }
    // A sphere of radius r at distance d is r * pixelsPerUnit / d pixels across half its width.
    const float pixelsPerUnit = view.projection[1][1] * view.screenHeight * 0.5f;

    for (const Renderer* r : world.renderers()) {
        const auto* mr = dynamic_cast<const MeshRenderer*>(r);
        if (!mr || !mr->isVisible()) continue;
        const GpuMesh* gpu = meshes.get(mr->mesh());
        if (!gpu) continue;
        const Mat4 model = mr->transform().localToWorld();
        const Vec3 center = Vec3(model * Vec4(gpu->center, 1.f));
        const float radius = gpu->radius * maxScale(model);
        const Material* mat = mr->sharedMaterial().get();
        const Rgba color = mat ? mat->color() : Rgba(1.f, 0.f, 1.f, 1.f);  // magenta: a missing material shows
        const bool transparent = color.a < 0.999f;
        const bool soft = mat && mat->softEdge();
        // Parts that would cover less than a pixel or two (a far car's lamps and mirrors) are
        // skipped: on a software renderer their vertices cost as much as a near one's.
        const float distance = glm::length(center - view.cameraPosition);
        const bool seen = view.sees(center, radius) && radius * pixelsPerUnit >= kMinPixels * distance;
        bool casts = false;
        // What lies wholly outside the map's square takes no shadow from it, so it is drawn with
        // the program that never samples the map: most of the view down the road.
        bool beyondShadow = true;
        if (shadows) {
            const Vec3 d = center - shadowCenter;
            const bool inSquare = std::abs(glm::dot(d, shadowX)) < shadowRadius + radius &&
                                  std::abs(glm::dot(d, shadowY)) < shadowRadius + radius;
            beyondShadow = !inSquare || !mr->receiveShadows;
            if (inSquare && mr->castShadows && !transparent && !soft) {
                const float height = std::abs(model[0][1]) * gpu->halfExtent.x +
                                     std::abs(model[1][1]) * gpu->halfExtent.y +
                                     std::abs(model[2][1]) * gpu->halfExtent.z;
                casts = height > kFlatCaster && radius > kSmallCaster;
            }
        }
        if (!seen) ++stats_.culled;
        if (!seen && !casts) continue;
        const GpuMesh* drawn = gpu;
        if (const Mesh* fine = mr->mesh().get(); fine->coarser) {
            const float pixels = distance > 1e-3f ? radius * pixelsPerUnit / distance : kNearPixels;
            const MeshRef* pick = &mr->mesh();
            while ((*pick)->coarser && pixels < (*pick)->coarserBelowPixels) pick = &(*pick)->coarser;
            if (pick != &mr->mesh())
                if (const GpuMesh* coarse = meshes.get(*pick)) drawn = coarse;
        }
        Rgba emission = mat ? mat->emissionColor() : colors::black;
        emission.a = (soft ? 1.f : 0.f) + (mr->receiveShadows ? 0.f : 2.f);
        Instance inst;
        copyMatrix(inst.model, model);
        copyNormal(inst.normal, glm::transpose(glm::inverse(Mat3(model))));
        std::memcpy(inst.color, &color[0], sizeof inst.color);
        std::memcpy(inst.emission, &emission[0], sizeof inst.emission);
        const auto index = static_cast<std::uint32_t>(instances_.size());
        const std::uint64_t byMesh = (reinterpret_cast<std::uintptr_t>(drawn) >> 4) & kMeshBits;
        const GLuint texture = mat && mat->texture() ? textures.get(mat->texture()) : 0;
        const std::uint64_t byTexture = static_cast<std::uint64_t>(texture & 0x3fffu) << kTextureShift;
        const std::uint64_t queue = static_cast<std::uint64_t>(mat && !transparent ? mat->renderQueue() & 3 : 0) << 60;
        const std::uint64_t vertexLit = mat && !transparent && mat->litPerVertex() ? 1ull << kVertexLitBit : 0ull;
        const std::uint64_t beyond = beyondShadow ? 1ull << kBeyondShadowBit : 0ull;
        const std::uint64_t pixelLit = radius >= kPixelLitRadius ? 1ull << kPixelLightsBit : 0ull;
        if (seen)
            keys_.push_back(
                {(transparent ? 1ull << 63 : 0ull) | vertexLit | queue | beyond | pixelLit | byTexture | byMesh, drawn,
                 index, texture, transparent ? -distance : distance});
        if (casts) casters_.push_back({byMesh, drawn, index, 0, 0.f});
        instances_.push_back(inst);
    }
    shadowActive_ = shadows;
    if (instances_.empty()) return;
    // Within a run, the nearest first (the farthest first where blended): a software renderer
    // skips shading what the depth test already hides, so the near cars hide the far ones' cost.
    auto byOrder = [](const Key& a, const Key& b) {
        return a.order < b.order || (a.order == b.order && a.depth < b.depth);
    };
    std::sort(keys_.begin(), keys_.end(), byOrder);
    std::sort(casters_.begin(), casters_.end(), [](const Key& a, const Key& b) { return a.order < b.order; });
    sorted_.clear();
    for (const Key& k : keys_) sorted_.push_back(instances_[k.index]);
    for (const Key& k : casters_) sorted_.push_back(instances_[k.index]);
    // The frame's first write into its buffer: its instances start at the buffer's start.
    instanceBase_ = instanceRing_.write(sorted_.data(), static_cast<GLsizeiptr>(sorted_.size() * sizeof(Instance)));
    instanceBuffer_ = instanceRing_.buffer();
}

// Draws keys from `from` up to but not including `to`. `base` is where the list's instances start
// in the shared buffer, and a texturedAt of -1 leaves textures alone, as the depth pass needs.
// Counts are added to the references passed in, so several calls add up over a frame.
void MeshPass::drawRuns(const std::vector<Key>& keys, std::size_t from, std::size_t to, std::size_t base,
                        MeshPass& pass, bool blendTransparent, GLint texturedAt, int& drawCalls, int& instances,
                        int& triangles) {
    bool blending = false;
    GLuint bound = 0;
    // Matches bound = 0: a range that starts with untextured meshes needs no bind, and a value
    // left from an earlier range cannot linger in the program.
    if (texturedAt >= 0) glUniform1i(texturedAt, 0);
    // Orders A, A, B give two draw calls, the first with two instances and the second with one.
    for (std::size_t start = from; start < to;) {
        std::size_t end = start + 1;
        while (end < to && keys[end].order == keys[start].order && keys[end].texture == keys[start].texture) ++end;
        const bool transparent = (keys[start].order >> 63) != 0;
        // Switched on once and left on, since transparent keys sort last and no opaque run can
        // follow. drawRange puts the state back.
        if (blendTransparent && transparent && !blending) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // Depth is still tested but no longer written, so a transparent mesh does not hide
            // another one drawn after it.
            glDepthMask(GL_FALSE);
            blending = true;
        }
        if (texturedAt >= 0 && keys[start].texture != bound) {
            bound = keys[start].texture;
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, bound);
            glUniform1i(texturedAt, bound != 0 ? 1 : 0);
        }
        const GpuMesh& m = *keys[start].mesh;
        glBindVertexArray(m.vao);
        // Must follow the vertex array bind, because the attribute pointers are stored in the
        // array that is bound. Meshes share no arrays, but the scene and shadow passes do, so
        // pointers left by one are wrong for the other.
        pass.bindInstances(base + start);
        // The null pointer is an offset of 0 into the index buffer that the vertex array recorded.
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(end - start));
        ++drawCalls;
        instances += static_cast<int>(end - start);
        triangles += static_cast<int>(end - start) * (m.indexCount / 3);
        start = end;
    }
}

void MeshPass::drawShadowMap() {
    if (!shadowActive_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    // The viewport is not put back, so the caller has to set its own along with its frame buffer.
    glViewport(0, 0, shadowSize_, shadowSize_);
    // glClear obeys the depth mask; with writes off, the map would keep the last frame's depths.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // With no casters the map is still cleared to the far depth, so everything reads as lit.
    if (!casters_.empty()) {
        glUseProgram(depth_.program);
        glUniformMatrix4fv(depthMatrixAt_, 1, GL_FALSE, &shadowMatrix_[0][0]);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        // Both faces: thin parts (mirrors, roofs) cast too; the slope offset keeps acne off.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 4.f);
        // The casters' instances lie behind the scene's in the buffer, hence the base of
        // keys_.size().
        drawRuns(casters_, 0, casters_.size(), keys_.size(), *this, false, -1, stats_.shadowDrawCalls,
                 stats_.shadowCasters, stats_.shadowTriangles);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindVertexArray(0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void MeshPass::drawOpaque(const FrameView& view) {
    const auto firstTransparent = static_cast<std::size_t>(
        std::partition_point(keys_.begin(), keys_.end(), [](const Key& k) { return (k.order >> 63) == 0; }) -
        keys_.begin());
    // The opaque meshes the shadow may fall on, then those whose materials never take it
    // (they sort after: their bit is the highest below the transparent one).
    const auto firstVertexLit = static_cast<std::size_t>(
        std::partition_point(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(firstTransparent),
                             [](const Key& k) { return ((k.order >> kVertexLitBit) & 1) == 0; }) -
        keys_.begin());
    drawRange(view, 0, firstVertexLit);
    drawRange(view, firstVertexLit, firstTransparent, true);
}

void MeshPass::drawTransparent(const FrameView& view) {
    const auto firstTransparent = static_cast<std::size_t>(
        std::partition_point(keys_.begin(), keys_.end(), [](const Key& k) { return (k.order >> 63) == 0; }) -
        keys_.begin());
    drawRange(view, firstTransparent, keys_.size());
}

void MeshPass::drawRange(const FrameView& view, std::size_t from, std::size_t to, bool unshadowed) {
    if (from >= to) return;
    // Spans of one program, in the keys' order: near the camera with the shadow map or beyond
    // it, and lit by the local lights per vertex or (the large meshes) per pixel.
    const bool withShadows = shadowActive_ && !unshadowed;
    const auto kind = [&](std::size_t i) {
        const std::uint64_t o = keys_[i].order;
        return ((o >> kPixelLightsBit) & 1) | (withShadows ? ((o >> kBeyondShadowBit) & 1) << 1 : 0);
    };
    for (std::size_t start = from; start < to;) {
        const std::uint64_t k = kind(start);
        std::size_t end = start + 1;
        while (end < to && kind(end) == k) ++end;
        drawSpan(view, start, end, withShadows && (k & 2) == 0, (k & 1) != 0);
        start = end;
    }
}

void MeshPass::drawSpan(const FrameView& view, std::size_t from, std::size_t to, bool shadows, bool pixelLights) {
    // Without a local light in view the programs that leave them out are cheaper at every pixel.
    const int lights = view.localLightCount == 0 ? 0 : pixelLights ? 2 : 1;
    const Program& p = programs_[shadows ? 1 : 0][lights];
    setUniforms(p.objects.program, p.at, view);
    if (shadows) {
        glActiveTexture(GL_TEXTURE0 + kShadowUnit);
        glBindTexture(GL_TEXTURE_2D, shadowTexture_);
        glActiveTexture(GL_TEXTURE0);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Our meshes wind clockwise seen from outside (left-handed axes, see mesh.h).
    glFrontFace(GL_CW);
    drawRuns(keys_, from, to, 0, *this, true, p.at.textured, stats_.drawCalls, stats_.instances, stats_.triangles);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

namespace {

// Each program is drawn opaque and blended, with no texture and with one of each filtering.
constexpr int kWarmTextures = 3;
constexpr int kWarmStates = 2 * kWarmTextures;

}  // namespace

int MeshPass::warmUpCount() const { return 2 * 3 * kWarmStates; }

void MeshPass::makeWarmUp(MeshCache& meshes, TextureCache& textures) {
    if (!warmMesh_) {
        MeshBuilder b("Warm-up");
        b.quad({0.f, 0.f, 0.f}, {0.f, 1.f, 0.f}, {1.f, 1.f, 0.f}, {1.f, 0.f, 0.f}, {0.f, 0.f, -1.f}, {0.f, 0.f},
               {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f});
        warmMesh_ = b.build();
        warmTextures_[0] = std::make_shared<Texture>("Warm-up (nearest)", 4, 4, TextureFilter::Nearest);
        warmTextures_[1] = std::make_shared<Texture>("Warm-up (mipmapped)", 4, 4, TextureFilter::Smooth);
    }
    meshes.get(warmMesh_);
    for (const TextureRef& t : warmTextures_) textures.get(t);
    if (!warmInstance_) {
        // One instance that covers the clip square whatever the view: the matrices are the identity.
        Instance inst{};
        for (int c = 0; c < 4; ++c) inst.model[c * 4 + c] = 1.f;
        for (int c = 0; c < 3; ++c) inst.normal[c * 3 + c] = 1.f;
        inst.color[0] = inst.color[1] = inst.color[2] = inst.color[3] = 0.5f;
        glGenBuffers(1, &warmInstance_);
        glBindBuffer(GL_ARRAY_BUFFER, warmInstance_);
        glBufferData(GL_ARRAY_BUFFER, sizeof inst, &inst, GL_STATIC_DRAW);
    }
}

void MeshPass::warmUp(int index, const FrameView& view, MeshCache& meshes, TextureCache& textures) {
    const GpuMesh* mesh = warmMesh_ ? meshes.get(warmMesh_) : nullptr;
    if (!mesh || !warmInstance_) return;
    instanceBuffer_ = warmInstance_;
    instanceBase_ = 0;
    FrameView v = view;
    v.viewProjection = Mat4(1.f);
    glBindVertexArray(mesh->vao);
    bindInstances(0);
    if (index >= warmUpCount()) {
        // The sun's shadow map: depth only, both faces, with the slope offset.
        if (!depth_.program || !buildShadowTarget(1024)) return;
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
        glUseProgram(depth_.program);
        glUniformMatrix4fv(depthMatrixAt_, 1, GL_FALSE, &v.viewProjection[0][0]);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 4.f);
        glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr, 1);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindVertexArray(0);
        return;
    }
    const int program = index / kWarmStates, state = index % kWarmStates;
    const bool shadows = program >= 3;
    if (shadows && (!shadowsBuilt() || !buildShadowTarget(1024))) return;
    const Program& p = programs_[shadows ? 1 : 0][program % 3];
    if (!p.objects.program) return;
    v.localLightCount = program % 3 == 0 ? 0 : 1;
    setUniforms(p.objects.program, p.at, v);
    if (shadows) {
        glActiveTexture(GL_TEXTURE0 + kShadowUnit);
        glBindTexture(GL_TEXTURE_2D, shadowTexture_);
        glActiveTexture(GL_TEXTURE0);
    }
    const int texture = state % kWarmTextures;
    const GLuint name = texture == 0 ? 0 : textures.get(warmTextures_[texture - 1]);
    glBindTexture(GL_TEXTURE_2D, name);
    if (p.at.textured >= 0) glUniform1i(p.at.textured, name != 0 ? 1 : 0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    const bool blended = state >= kWarmTextures;
    if (blended) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    }
    // Both windings, so the face the culling keeps is drawn whichever it is.
    glDisable(GL_CULL_FACE);
    glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr, 1);
    glEnable(GL_CULL_FACE);
    glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr, 1);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

}  // namespace bl::gl
