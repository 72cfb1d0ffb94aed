#pragma once
// Physics layers: every object sits on one of 32 layers (GameObject::layer) and a process-wide
// matrix says which layers collide. Ray casts take a mask of layers to hit.

#include <cstdint>

namespace bl {

using LayerMask = std::uint32_t;

inline constexpr int kDefaultLayer = 0;
/// Skipped by casts that give no mask of their own.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr LayerMask kAllLayers = 0xffffffffu;
/// What a cast without a mask of its own hits.
inline constexpr LayerMask kDefaultRaycastLayers = ~(LayerMask{1} << kIgnoreRaycastLayer);

constexpr LayerMask layerBit(int layer) { return layer >= 0 && layer < 32 ? LayerMask{1} << layer : 0u; }

/// Which layers collide with which. Everything collides with everything until told otherwise;
/// the matrix is symmetric. Worlds pick up a change at their next step.
class CollisionLayers {
public:
    static void setCollides(int a, int b, bool collide);
    static bool collides(int a, int b);
    /// The layers that the given layer collides with.
    static LayerMask maskOf(int layer);
    /// Everything collides again (tests).
    static void reset();
    /// Grows with every change, so a world knows when to refilter its objects.
    static std::uint64_t version();
};

}  // namespace bl
