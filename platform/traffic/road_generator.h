#pragma once
// The endless highway: a ring of road pieces that are moved ahead as the player drives, over an
// endless ground plane. Everything is made when the scene wakes; the run itself only moves
// pieces, so the road never ends and never allocates.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;
class MeshRenderer;
class Transform;

class RoadGenerator : public Component {
    BL_COMPONENT(RoadGenerator)
public:
    /// Pieces in the ring; with 40-metre pieces, 14 keep the road drawn 400 metres ahead.
    int pieceCount = 14;
    /// Pieces kept behind the followed object (the camera looks back a little in top view).
    int piecesBehind = 3;
    /// What the road follows; the object tagged "Player" when not set.
    Ref<Transform> target;

    void awake() override;
    void start() override;
    void update() override;

    /// The far end of the road ahead (z), for the traffic to spawn within.
    float endZ() const;
    float startZ() const;
    const std::vector<Ref<GameObject>>& pieces() const { return pieces_; }
    /// Physics layer of the ground and barriers; traffic does not collide with it.
    static constexpr int kRoadLayer = 9;

private:
    /// The parts of a piece that change with where it lies: each side's scenery and its
    /// windows, and the gantry that only some pieces carry.
    struct PieceParts {
        Ref<MeshRenderer> scenery[2];
        Ref<MeshRenderer> windows[2];
        Ref<MeshRenderer> gantry;
        /// The dressing of each side, and whether it shows its far version.
        int dressing[2] = {0, 0};
        bool far = false;
    };
    void buildPiece(GameObject& piece, int index);
    /// Dresses a piece for the stretch of road it now lies on.
    void dress(int index);
    /// Gives each piece the full or the far version of its dressing by its distance ahead.
    void refineDressing(float followedZ);
    Transform* followed();

    std::vector<Ref<GameObject>> pieces_;
    /// The lamp heads' glow and the pools of light under them: lit on a night run only.
    std::vector<Ref<GameObject>> nightParts_;
    std::vector<PieceParts> parts_;
    Ref<Transform> land_;
    /// What holds every dressing for the renderer's first frame, and frames it has been up.
    Ref<GameObject> preload_;
    int preloadFrames_ = 0;
    int first_ = 0;       // index into pieces_ of the rearmost piece
    float firstZ_ = 0.f;  // its start
};

}  // namespace bl
