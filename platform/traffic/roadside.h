#pragma once
// The look of the highway, made in code: the asphalt and grass textures, the road furniture
// of a piece (markings, kerbs, guard rails, lamp posts) and the scenery beside it (trees,
// fences, farms, warehouses, towns, signs). Everything a piece shows that never moves on it is
// merged into a few meshes, made once per process and shared by every piece, so the road
// draws in a handful of instanced calls whatever its length.
//
// None of it collides: the guard rails' colliders are the road generator's, and the scenery
// has none, so the look can change without changing a run.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace bl::roadside {

/// One side's dressing of a piece: the scenery in the palette, and the windows that light up
/// at night (null where the side has no building).
struct SideDressing {
    MeshRef scenery;
    MeshRef windows;
    /// The same seen from far off: the same things in the same places with fewer faces (no
    /// fence posts, doors or unlit windows, plainer trees), for the pieces near the fog.
    MeshRef farScenery;
};

/// How far ahead of the player a piece keeps its full dressing, in metres.
inline constexpr float kFullDetailAhead = 150.f;

/// What every piece draws from. Built on first use.
struct RoadsideArt {
    /// The carriageways' surface, textured (asphalt, wheel tracks, patches).
    MeshRef asphalt;
    /// Markings, kerbs and guard rails, with the lamp posts on the left (0) or right (1).
    std::array<MeshRef, 2> furniture;
    /// Sign gantries across the road, for the pieces that have one.
    std::vector<MeshRef> gantries;
    /// Dressings of the left (x < 0) and right sides: a piece draws one of each.
    std::vector<SideDressing> left;
    std::vector<SideDressing> right;
    /// The land to the horizon, a square `landSize` metres across centred on the origin, its
    /// grass texture repeating every `landTile` metres.
    MeshRef land;
    float landSize = 0.f;
    float landTile = 0.f;

    MaterialRef asphaltMaterial;
    /// The palette, lit per pixel for the furniture (it lies in the vehicles' shadows) and
    /// per vertex for the scenery beyond the rails.
    MaterialRef paletteMaterial;
    MaterialRef sceneryMaterial;
    MaterialRef windowMaterial;
    MaterialRef landMaterial;
};

const RoadsideArt& art();

/// Lights the windows (night) or leaves them dark glass (day). The materials are shared by
/// every run, so each run sets them.
void setNight(bool night);

/// Which dressing of `count` a piece starting at road slot `slot` gets on a side (0 left,
/// 1 right): spread by a hash, so the road does not visibly repeat and two runs look alike.
int dressingFor(std::int64_t slot, int side, int count);
/// Whether the piece at that slot carries a gantry, and which.
int gantryFor(std::int64_t slot, int count);

/// The textures themselves, for tests: value noise and wear, tileable.
TextureRef makeAsphaltTexture();
TextureRef makeGrassTexture();

/// Each texture made once a process and shared. The asphalt's noise is most of the roadside's
/// making (some 150 million instructions, tens of milliseconds), so the window's warm-up makes
/// both on its own thread while the garage shows, rather than in the frame that builds a run;
/// a run that asks first waits for the one being made, and nothing is made twice.
TextureRef asphaltTexture();
TextureRef grassTexture();

}  // namespace bl::roadside
