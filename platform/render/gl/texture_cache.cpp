#include "platform/render/gl/texture_cache.h"

#include <vector>

#include "platform/engine/log.h"

namespace bl::gl {

GLuint TextureCache::get(const TextureRef& texture) {
    if (!texture) return 0;
    auto it = entries_.find(texture.get());
    if (it != entries_.end()) return it->second.name;
    Entry& e = entries_[texture.get()];
    e.texture = texture;
    if (!texture->valid()) {
        log::warning("Texture '" + texture->name + "' has no pixels or the wrong number; drawn untextured");
        return 0;
    }
    glGenTextures(1, &e.name);
    glBindTexture(GL_TEXTURE_2D, e.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (texture->filter == TextureFilter::Nearest) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    } else {
        // The levels averaged here rather than by glGenerateMipmap: a software driver makes
        // those with a draw of its own, whose shader it builds at the first texture (47 ms of a
        // run's first frame when the run is the first scene).
        std::vector<std::uint8_t> level(texture->pixels), next;
        int w = texture->width, h = texture->height;
        for (GLint n = 1; w > 1 || h > 1; ++n) {
            halveRgba(level, w, h, next);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            level.swap(next);
        }
        // One mip level a pixel: the blend between two costs a software renderer more than
        // the seam it hides shows on noisy surfaces.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return e.name;
}

void TextureCache::collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // A count of one is the cache's own reference.
        if (it->second.texture.use_count() <= 1) {
            if (it->second.name) glDeleteTextures(1, &it->second.name);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::clear() {
    for (auto& [key, e] : entries_)
        if (e.name) glDeleteTextures(1, &e.name);
    entries_.clear();
}

}  // namespace bl::gl
