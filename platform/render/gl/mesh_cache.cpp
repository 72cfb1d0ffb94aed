/*
 * Turns CPU meshes into vertex arrays and buffers on first request and hands out pointers to the
 * result. An entry is looked up by the mesh's address and also holds a reference to that mesh. The
 * pointer from get stays good while other meshes are added, since an unordered_map does not move
 * its elements, but collect and clear can end it. Creating and freeing both make GL calls, so the
 * context must be current, also when the cache is destroyed.
 */
#include "platform/render/gl/mesh_cache.h"

#include <vector>

#include "platform/engine/log.h"

namespace bl::gl {

const GpuMesh* MeshCache::get(const MeshRef& mesh) {
    if (!mesh) return nullptr;
    auto it = entries_.find(mesh.get());
    if (it != entries_.end()) return it->second.usable ? &it->second.gpu : nullptr;

    // The entry is made before the checks, so a bad mesh stays behind with usable false and later
    // calls return null without another warning.
    Entry& e = entries_[mesh.get()];
    e.mesh = mesh;
    if (!mesh->valid() || mesh->indices.empty()) {
        log::warning("Mesh '" + mesh->name + "' is empty or malformed and is not drawn");
        return nullptr;
    }
    std::vector<float> interleaved;
    interleaved.reserve(mesh->vertices.size() * 8);
    for (std::size_t i = 0; i < mesh->vertices.size(); ++i) {
        const Vec3& p = mesh->vertices[i];
        const Vec3& n = mesh->normals[i];
        const Vec2& t = mesh->uvs[i];
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
    }
    GpuMesh& g = e.gpu;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(kAttribPosition);
    glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(kAttribNormal);
    glVertexAttribPointer(kAttribNormal, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(kAttribUv);
    glVertexAttribPointer(kAttribUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    // The vertex array records the index buffer bound while it is bound itself, so this must come
    // before glBindVertexArray(0).
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(mesh->indices.size());

    Vec3 lo = mesh->vertices.front(), hi = lo;
    for (const Vec3& v : mesh->vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    g.center = (lo + hi) * 0.5f;
    // Half the box's diagonal: a box of 2 by 4 by 4 has a diagonal of 6 and so a radius of 3.
    g.radius = glm::length(hi - lo) * 0.5f;
    g.halfExtent = (hi - lo) * 0.5f;
    e.usable = true;
    return &g;
}

void MeshCache::collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // A count of one is the cache's own reference. Erasing a mesh may drop the last outside
        // hold on its coarser one, which waits for the next call if the loop has already passed
        // it.
        if (it->second.mesh.use_count() <= 1) {
            release(it->second.gpu);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void MeshCache::clear() {
    for (auto& [key, e] : entries_) release(e.gpu);
    entries_.clear();
}

void MeshCache::release(GpuMesh& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
    g = GpuMesh{};
}

}  // namespace bl::gl
