#pragma once
// The scene's meshes. Every visible renderer becomes one instance (its world matrix, normal
// matrix and material colours); instances are sorted by mesh and drawn with one instanced
// call per mesh, so a highway of a few hundred boxes costs a handful of draw calls.

#include <cstdint>
#include <vector>

#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/gl/mesh_cache.h"

namespace bl {
class RenderWorld;
}

namespace bl::gl {

struct FrameView;

struct MeshPassStats {
    int drawCalls = 0;
    int instances = 0;
    int culled = 0;
};

class MeshPass {
public:
    bool init();
    void draw(const RenderWorld& world, const FrameView& view, MeshCache& meshes);
    const MeshPassStats& stats() const { return stats_; }

private:
    struct Instance {
        float model[16];
        float normal[9];
        float color[4];
        float emission[4];
    };
    struct Key {
        std::uint64_t order;  // transparent last, then by mesh
        const GpuMesh* mesh;
        std::uint32_t index;
    };
    void bindInstances(std::size_t first);
    void setUniforms(const FrameView& view);

    GlObjects gl_;
    GLuint instanceBuffer_ = 0;
    GLsizeiptr instanceCapacity_ = 0;
    GLint uViewProjection_ = -1, uCameraPosition_ = -1, uAmbient_ = -1, uSunDirection_ = -1, uSunColor_ = -1,
          uLightCount_ = -1, uLightPosition_ = -1, uLightColor_ = -1, uLightSpot_ = -1, uFogColor_ = -1,
          uFogRange_ = -1;
    std::vector<Instance> instances_;
    std::vector<Instance> sorted_;
    std::vector<Key> keys_;
    MeshPassStats stats_;

public:
    MeshPass() = default;
    ~MeshPass();
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;
};

}  // namespace bl::gl
