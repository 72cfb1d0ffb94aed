#pragma once
// Materials: how a surface looks (a name, a colour, an optional texture). Renderers hold
// materials by shared pointer, so a material is shared: changing its colour changes every
// renderer that uses it, in every object and every template copy. That is what paint relies
// on (one body material, every vehicle built from it shows the new paint).

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/color.h"
#include "platform/render/texture.h"

namespace bl {

class Material;
using MaterialRef = std::shared_ptr<Material>;

class Material {
public:
    explicit Material(std::string name, Rgba color = colors::white) : name_(std::move(name)), color_(color) {}

    static MaterialRef create(std::string name, Rgba color = colors::white) {
        return std::make_shared<Material>(std::move(name), color);
    }
    /// A separate material with the same look, named after this one with " (Instance)".
    MaterialRef clone() const;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    Rgba color() const { return color_; }
    void setColor(Rgba color);
    /// Optional texture by asset name; empty for a plain colour.
    const std::string& mainTexture() const { return mainTexture_; }
    void setMainTexture(std::string name) { mainTexture_ = std::move(name); }
    /// A texture made in code, multiplied into the colour by the mesh's uvs; null for none.
    const TextureRef& texture() const { return texture_; }
    void setTexture(TextureRef texture) {
        texture_ = std::move(texture);
        ++version_;
    }
    Rgba emissionColor() const { return emission_; }
    void setEmissionColor(Rgba color) { emission_ = color; }
    /// Drawn fading to nothing towards the edges of its uv square (blob shadows under the
    /// vehicles, the glow round a lamp at night); only a material with alpha below 1 blends.
    bool softEdge() const { return softEdge_; }
    void setSoftEdge(bool soft) { softEdge_ = soft; }
    /// Opaque meshes draw in rising order of queue: the ground (1, 2) after what stands on it,
    /// so the depth test spares a software renderer the pixels that would be covered anyway.
    int renderQueue() const { return renderQueue_; }
    void setRenderQueue(int queue) { renderQueue_ = std::clamp(queue, 0, 3); }
    /// Lit per vertex at every drawing quality, and never shaded by the sun's shadow map: for
    /// flat and faceted surfaces (the land, scenery) whose light barely changes across a face,
    /// which then cost a software renderer a fraction of each pixel.
    bool litPerVertex() const { return litPerVertex_; }
    void setLitPerVertex(bool perVertex) { litPerVertex_ = perVertex; }
    /// Grows with every change, so a renderer can cache what it uploaded.
    unsigned version() const { return version_; }

private:
    std::string name_;
    Rgba color_;
    Rgba emission_ = colors::black;
    std::string mainTexture_;
    TextureRef texture_;
    bool softEdge_ = false;
    int renderQueue_ = 0;
    bool litPerVertex_ = false;
    unsigned version_ = 0;
};

/// Process-wide named materials. Templates are rebuilt for every copy, so a builder that wants
/// its copies to share a material (paint) asks here by name instead of making a new one.
class MaterialLibrary {
public:
    /// The material of that name, made with the colour the first time it is asked for.
    static MaterialRef shared(std::string_view name, Rgba color = colors::white);
    /// The material of that name, or null.
    static MaterialRef find(std::string_view name);
    static std::vector<MaterialRef> all();
    /// Forgets every material (tests); renderers keep the ones they hold.
    static void clear();
};

}  // namespace bl
