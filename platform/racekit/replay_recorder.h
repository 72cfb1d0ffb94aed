#pragma once
// Records every racer's pose at each fixed step into a buffer sized once for the race's longest
// length, and plays the race back: the bodies turn kinematic, the poses are set step by step
// and a replay camera follows the player. Recording stops when the buffer is full; nothing
// allocates during the race.

#include <span>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace bl {
class GameObject;
}

namespace bl::racekit {

struct RecordedPose {
    Vec3 position{0.f};
    Quat rotation = identityRotation();
};

class ReplayRecorder : public Component {
    BL_COMPONENT(ReplayRecorder)
public:
    /// The longest race the buffer holds, seconds of fixed steps.
    float maxSeconds = 600.f;
    /// The camera moved round the player during playback; may be empty.
    Ref<GameObject> replayCamera;

    /// Sizes the buffer for these racers (the player first, whom the camera follows) at the
    /// fixed step for a race of about raceSeconds (at most maxSeconds), and starts recording.
    void begin(std::span<const Ref<GameObject>> racers, float fixedStep, float raceSeconds = 0.f);
    void stopRecording() { recording_ = false; }
    bool recording() const { return recording_; }
    /// Frames recorded so far.
    int frameCount() const { return frames_; }
    bool hasRecording() const { return frames_ > 1; }

    /// Starts playback from the first frame.
    void play();
    /// Back to the first frame, still playing.
    void restart();
    /// Ends playback; the bodies take back their physics.
    void stop();
    bool playing() const { return playing_; }
    /// Playback position, 0 at the start to 1 at the last frame.
    float progress() const;

    /// One step of recording or playback (the fixed step does this; tests may call it).
    void step();
    /// The pose of a racer at a recorded frame.
    RecordedPose pose(int frame, int racer) const;
    int racerCount() const { return static_cast<int>(racers_.size()); }

protected:
    void fixedUpdate() override;
    void lateUpdate() override;

private:
    void apply(int frame);

    std::vector<Ref<GameObject>> racers_;
    std::vector<RecordedPose> poses_;  // frame-major: frame * racers + racer
    std::vector<bool> wasKinematic_;
    int capacityFrames_ = 0;
    int frames_ = 0;
    int playhead_ = 0;
    bool recording_ = false;
    bool playing_ = false;
};

}  // namespace bl::racekit
