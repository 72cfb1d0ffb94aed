#pragma once
// The ghost of the player's best lap of a race scene: the player's pose every tenth of a
// second of the lap, kept in the save beside the best time, and driven again by a see-through
// copy of the car against the lap clock of the lap the player is driving now. A faster lap
// replaces it. The ghost's look has no body or collider: it touches nothing and drives
// nothing, and costs one pose a frame.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;

struct GhostLap {
    static constexpr float kInterval = 0.1f;  // seconds between poses
    /// About five minutes of lap: a longer lap keeps no ghost, so the save stays small
    /// (at most about 80 KB of text).
    static constexpr std::size_t kMaxPoses = 3000;

    struct Pose {
        Vec3 position{0.f};
        Quat rotation = identityRotation();
    };
    float lapSeconds = 0.f;
    /// The lap time of the first pose (the lap clock a little past 0 when it was first seen).
    float firstAt = 0.f;
    std::vector<Pose> poses;

    /// The pose at a lap time, between the two kept either side of it.
    Pose at(float lapTime) const;

    /// The text the save keeps; decode gives nothing for a text that is not one (logged).
    std::string encode() const;
    static std::optional<GhostLap> decode(std::string_view text);
};

class Ghost : public Component {
    BL_COMPONENT(Ghost)
public:
    /// The save's text entry of this scene's ghost.
    std::string key;
    /// The see-through car the ghost drives; hidden while there is no lap to show.
    Ref<GameObject> look;

    const std::optional<GhostLap>& best() const { return best_; }

protected:
    void start() override;
    void update() override;

private:
    void observe();
    void record(float lapTime, Vec3 position, Quat rotation);

    std::optional<GhostLap> best_;
    GhostLap lap_;
    bool recording_ = false;
    int lapsDone_ = -1;
    float lastTime_ = 0.f;
    GhostLap::Pose last_;
};

}  // namespace bl
