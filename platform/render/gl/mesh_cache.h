#pragma once
// Meshes on the GPU: each mesh is uploaded once, the first time a renderer draws it, and kept
// while anyone still holds it. The cache holds the mesh itself, so a pointer is never reused
// for another mesh while its buffers live.

#include <unordered_map>

#include "platform/engine/math.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/mesh.h"

namespace bl::gl {

struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei indexCount = 0;
    /// Bounding sphere in the mesh's own units, for culling.
    Vec3 center{0.f};
    float radius = 0.f;
    /// Half the bounding box's size, in the mesh's own units.
    Vec3 halfExtent{0.f};
};

class MeshCache {
public:
    MeshCache() = default;
    ~MeshCache() { clear(); }
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    /// The uploaded mesh, or null for a mesh that is empty or malformed (logged once).
    const GpuMesh* get(const MeshRef& mesh);
    /// Frees meshes nobody but the cache holds any more (after a scene change).
    void collect();
    void clear();
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        MeshRef mesh;
        GpuMesh gpu;
        bool usable = false;
    };
    static void release(GpuMesh& gpu);
    std::unordered_map<const Mesh*, Entry> entries_;
};

/// Vertex layout of uploaded meshes: position, normal, uv, interleaved.
inline constexpr GLuint kAttribPosition = 0;
inline constexpr GLuint kAttribNormal = 1;
inline constexpr GLuint kAttribUv = 2;

}  // namespace bl::gl
