#pragma once
// The scene's meshes. Every visible renderer becomes one instance (its world matrix, normal
// matrix and material colours); instances are sorted by mesh and drawn with one instanced
// call per mesh, so a highway of a few hundred boxes costs a handful of draw calls.
//
// Where the quality allows, the sun also casts a shadow map: the same instances (those that
// stand up off the ground) drawn once more, depth only, from the sun, over the stretch of road
// in front of the camera.

#include <cstdint>
#include <vector>

#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/gl/gpu_ring.h"
#include "platform/render/gl/mesh_cache.h"
#include "platform/render/gl/texture_cache.h"
#include "platform/render/texture.h"

namespace bl {
class RenderWorld;
}

namespace bl::gl {

struct FrameView;

struct MeshPassStats {
    int drawCalls = 0;
    int instances = 0;
    int culled = 0;
    /// Instances drawn into the shadow map, and its draw calls.
    int shadowCasters = 0;
    int shadowDrawCalls = 0;
    /// Triangles sent to be drawn, in the scene and in the shadow map.
    int triangles = 0;
    int shadowTriangles = 0;
};

/// What the shadow map may cost this frame.
struct ShadowRequest {
    bool enabled = false;
    /// Texels along a side.
    int size = 1024;
};

class MeshPass {
public:
    /// Half the width of the ground the shadow map covers, in metres, and how far ahead of the
    /// camera its middle lies: the road a player looks at, not the horizon.
    static constexpr float kShadowRadius = 48.f;
    static constexpr float kShadowAhead = 34.f;

    bool init();
    /// Gathers and uploads this frame's instances; then drawShadowMap (which leaves the frame
    /// buffer unbound: the caller binds its own again) and draw.
    void prepare(const RenderWorld& world, const FrameView& view, MeshCache& meshes, TextureCache& textures,
                 const ShadowRequest& shadow);
    /// Draws the shadow map when prepare asked for one and there is a sun to cast it.
    void drawShadowMap();
    /// The opaque meshes, then (after the sky, which fills only what they left) the
    /// transparent ones.
    void drawOpaque(const FrameView& view);
    void drawTransparent(const FrameView& view);
    const MeshPassStats& stats() const { return stats_; }
    /// A new frame: its instances go where no frame still drawn reads.
    void beginFrame() { instanceRing_.beginFrame(); }
    /// Times the instances' storage was made (it grows with the most instances a frame draws).
    int instanceStorageMade() const { return instanceRing_.storageMade(); }

    /// Uploads what the warm-up draws with (a quad, two small textures), once.
    void makeWarmUp(MeshCache& meshes, TextureCache& textures);
    /// Meshes of the pass's own in the cache (the warm-up's quad).
    std::size_t ownMeshes() const { return warmMesh_ ? 1 : 0; }
    /// How many combinations of program and state warmUp has to draw for each frame buffer.
    int warmUpCount() const;
    /// Draws the combination `index` (below warmUpCount) of program and state the frames use
    /// with a one-pixel triangle into the frame buffer bound, under a one-pixel scissor, so
    /// that a software driver builds its code for it now rather than in a run's first frame.
    /// The one after the last draws into the shadow map once.
    void warmUp(int index, const FrameView& view, MeshCache& meshes, TextureCache& textures);
    /// Whether the frame just drawn used a shadow map.
    bool shadowed() const { return shadowActive_; }

private:
    struct Instance {
        float model[16];
        float normal[9];
        float color[4];
        float emission[4];
    };
    struct Key {
        std::uint64_t order;  // transparent last, then by texture, then by mesh
        const GpuMesh* mesh;
        std::uint32_t index;
        GLuint texture;
        /// What orders the instances of a run: the distance from the camera (negated when blended).
        float depth;
    };
    struct Locations {
        GLint viewProjection = -1, cameraPosition = -1, ambient = -1, sunDirection = -1, sunColor = -1, lightCount = -1,
              lightPosition = -1, lightColor = -1, lightSpot = -1, fogColor = -1, fogRange = -1, shadowMatrix = -1,
              shadowMap = -1, textured = -1;
    };
    bool buildShadowTarget(int size);
    void bindInstances(std::size_t first);
    void setUniforms(GLuint program, const Locations& at, const FrameView& view);
    /// unshadowed: draw without the shadow map even when the frame has one.
    void drawRange(const FrameView& view, std::size_t from, std::size_t to, bool unshadowed = false);
    /// One program for the whole span: with the shadow map or without, the local lights per
    /// pixel or per vertex.
    void drawSpan(const FrameView& view, std::size_t from, std::size_t to, bool shadows, bool pixelLights);
    bool shadowsBuilt() const {
        return programs_[1][0].objects.program && programs_[1][1].objects.program && programs_[1][2].objects.program &&
               depth_.program;
    }
    static void drawRuns(const std::vector<Key>& keys, std::size_t from, std::size_t to, std::size_t base,
                         MeshPass& pass, bool blendTransparent, GLint texturedAt, int& drawCalls, int& instances,
                         int& triangles);

    struct Program {
        GlObjects objects;
        Locations at;
    };
    /// By [with the shadow map][local lights: none, per vertex, per pixel].
    Program programs_[2][3];
    GlObjects depth_;
    GLint depthMatrixAt_ = -1;
    GpuRing instanceRing_;
    /// The buffer the draws read their instances from (the ring's this frame, or the warm-up's
    /// own), and where they start in it.
    GLuint instanceBuffer_ = 0;
    GLintptr instanceBase_ = 0;
    /// The warm-up's one instance, uploaded once: at the start of a buffer, where a frame's
    /// instances start too (llvmpipe builds its vertex code for where the attributes lie).
    GLuint warmInstance_ = 0;
    /// What the warm-up draws with: a quad and the two kinds of texture filtering.
    MeshRef warmMesh_;
    TextureRef warmTextures_[2];
    GLuint shadowTexture_ = 0, shadowFramebuffer_ = 0;
    int shadowSize_ = 0;
    bool shadowActive_ = false;
    Mat4 shadowMatrix_{1.f};
    std::vector<Instance> instances_;
    std::vector<Instance> sorted_;
    std::vector<Key> keys_;
    std::vector<Key> casters_;
    MeshPassStats stats_;

public:
    MeshPass() = default;
    ~MeshPass();
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;
};

/// The sun's view of the ground round `center`: world to the shadow map's -1..1 cube, the light
/// travelling along `lightTravel` (unit). Snapped to whole texels of a map `size` wide, so the
/// shadows' edges stand still while the camera moves.
Mat4 shadowViewProjection(Vec3 center, Vec3 lightTravel, float radius, float depth, int size);

}  // namespace bl::gl
