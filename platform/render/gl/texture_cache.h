#pragma once
// Textures on the GPU: each code-made texture is uploaded once, the first time a material
// that holds it is drawn, and kept while anyone still holds it (like the mesh cache).

#include <unordered_map>

#include "platform/render/gl/gl_api.h"
#include "platform/render/texture.h"

namespace bl::gl {

class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache() { clear(); }
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The uploaded texture, or 0 for none or one whose pixels do not fill its size (logged
    /// once; the material then draws in its plain colour).
    GLuint get(const TextureRef& texture);
    /// Frees textures nobody but the cache holds any more (after a scene change).
    void collect();
    void clear();
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        TextureRef texture;
        GLuint name = 0;
    };
    std::unordered_map<const Texture*, Entry> entries_;
};

}  // namespace bl::gl
