#pragma once
// Builds a track's road, kerbs, barriers, markings and ground as meshes extruded along its
// nodes, with their Bullet colliders (triangle meshes for the road and the ground, a mesh wall
// for each barrier), as ordinary scene objects drawn and simulated by the engine's components.

#include <memory>

#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace bl {
class GameObject;
class Scene;
}  // namespace bl

namespace bl::racekit {

class Track;

/// The geometry of a track, in world axes (the objects sit at the origin).
struct TrackMeshes {
    std::shared_ptr<Mesh> road;     // asphalt between the kerbs
    std::shared_ptr<Mesh> kerbRed;  // alternating kerb blocks along both edges
    std::shared_ptr<Mesh> kerbWhite;
    std::shared_ptr<Mesh> markings;   // edge lines, the start line's chequer stripe
    std::shared_ptr<Mesh> startLine;  // the dark squares of the chequer
    std::shared_ptr<Mesh> barriers;   // a low wall outside each verge
    std::shared_ptr<Mesh> ground;     // grass verge and run-off, from the barrier to the road
};

struct TrackMaterials {
    MaterialRef road, kerbRed, kerbWhite, markings, startLine, barriers, ground;
    /// Plain colours, shared through the material library so every track scene reuses them.
    static TrackMaterials standard(bool night);
};

/// How far outside the road edge the kerbs end and the barriers stand (m).
struct TrackEdges {
    float kerbWidth = 1.2f;
    float vergeWidth = 9.f;  // grass between the kerb and the barrier
    float barrierHeight = 1.1f;
};

/// Extrudes the meshes along the track's nodes.
TrackMeshes buildTrackMeshes(const Track& track, const TrackEdges& edges = {});

/// The objects the builder made, all under root.
struct BuiltTrack {
    GameObject* root = nullptr;
    GameObject* road = nullptr;      // carries the road's triangle-mesh collider
    GameObject* ground = nullptr;    // carries the verge's collider
    GameObject* barriers = nullptr;  // carries the barrier walls' collider
};

/// Makes the track's objects (renderers and static colliders) in the scene.
BuiltTrack buildTrackObjects(Scene& scene, const Track& track, const TrackMaterials& materials,
                             const TrackEdges& edges = {}, GameObject* parent = nullptr);

}  // namespace bl::racekit
