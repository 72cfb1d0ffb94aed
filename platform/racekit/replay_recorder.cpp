/*
 * Keeps one flat table of racer poses, written a row per fixed step while recording and read back
 * row by row while playing. begin() sizes the table and must come first; step() then either
 * appends a row or moves the playhead, playback taking precedence. play() needs at least two
 * recorded frames and ends recording; stop() hands the bodies back. The camera is placed in
 * lateUpdate(), from the pose the followed racer has by then.
 */
#include "platform/racekit/replay_recorder.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/physics/rigidbody.h"

namespace bl::racekit {
namespace {

// Where the replay camera hangs behind and above the car it follows.
constexpr float kCameraBehind = 9.f;
// The height is added along world up, so it does not tilt with the car.
constexpr float kCameraAbove = 3.5f;

}  // namespace

void ReplayRecorder::begin(std::span<const Ref<GameObject>> racers, float fixedStep, float raceSeconds) {
    // A running playback must end before the lists below are replaced, since stop() needs the old
    // racers and their saved kinematic flags to restore the bodies.
    stop();
    racers_.assign(racers.begin(), racers.end());
    wasKinematic_.assign(racers_.size(), false);
    const float step = fixedStep > 0.f ? fixedStep : 0.02f;
    const float seconds = raceSeconds > 0.f ? std::min(raceSeconds, maxSeconds) : maxSeconds;
    const double frames = std::ceil(static_cast<double>(std::max(seconds, 0.f)) / static_cast<double>(step));
    // The cap is applied while the count is still a double, so a tiny step cannot overflow the
    // int. 600 s at 0.02 s gives about 30,000 frames.
    capacityFrames_ = static_cast<int>(std::min(frames, 1.0e6));
    // The whole race's buffer now, so recording never allocates.
    poses_.assign(static_cast<std::size_t>(capacityFrames_) * racers_.size(), RecordedPose{});
    frames_ = 0;
    playhead_ = 0;
    recording_ = !racers_.empty() && capacityFrames_ > 0;
}

RecordedPose ReplayRecorder::pose(int frame, int racer) const {
    if (frame < 0 || frame >= frames_ || racer < 0 || racer >= racerCount()) return {};
    // Rows are frames and columns are racers: with 4 racers, frame 2 of racer 1 is at 2 * 4 + 1 =
    // 9.
    return poses_[static_cast<std::size_t>(frame) * racers_.size() + static_cast<std::size_t>(racer)];
}

void ReplayRecorder::play() {
    if (!hasRecording()) return;
    recording_ = false;
    // The flags are saved only on entry to playback. A second play() would otherwise save the
    // kinematic state set here, and stop() would leave the bodies kinematic.
    if (!playing_)
        for (std::size_t i = 0; i < racers_.size(); ++i)
            if (GameObject* o = racers_[i].get())
                if (Rigidbody* body = o->getComponent<Rigidbody>()) {
                    wasKinematic_[i] = body->isKinematic();
                    body->setKinematic(true);
                }
    playing_ = true;
    playhead_ = 0;
    apply(0);
}

void ReplayRecorder::restart() {
    if (!playing_) return;
    playhead_ = 0;
    apply(0);
}

void ReplayRecorder::stop() {
    if (!playing_) return;
    playing_ = false;
    for (std::size_t i = 0; i < racers_.size(); ++i)
        if (GameObject* o = racers_[i].get())
            if (Rigidbody* body = o->getComponent<Rigidbody>()) {
                body->setKinematic(wasKinematic_[i]);
                // Velocities are cleared so that a body does not carry on with motion from before
                // the playback.
                body->setVelocity(Vec3(0.f));
                body->setAngularVelocity(Vec3(0.f));
            }
}

float ReplayRecorder::progress() const {
    if (frames_ <= 1) return 0.f;
    // The last index is frames_ - 1, so with 101 frames a playhead of 25 gives 0.25.
    return std::clamp(static_cast<float>(playhead_) / static_cast<float>(frames_ - 1), 0.f, 1.f);
}

void ReplayRecorder::step() {
    if (playing_) {
        // play() has already shown frame 0, so the first step shows frame 1. At the end the last
        // frame is held and playing_ stays true until stop().
        if (playhead_ < frames_ - 1) ++playhead_;
        apply(playhead_);
        return;
    }
    if (!recording_) return;
    if (frames_ >= capacityFrames_) {
        recording_ = false;
        log::warning(fmt::format("Replay buffer full after {} frames; the rest of the race is not recorded", frames_));
        return;
    }
    // The row lies inside the buffer because of the capacity check above. The negative index below
    // reaches the same racer one row back; a racer missing at frame 0 keeps the default pose.
    RecordedPose* row = &poses_[static_cast<std::size_t>(frames_) * racers_.size()];
    for (std::size_t i = 0; i < racers_.size(); ++i) {
        // A racer gone from the scene keeps its last pose.
        if (GameObject* o = racers_[i].get())
            row[i] = {o->transform().position(), o->transform().rotation()};
        else if (frames_ > 0)
            row[i] = row[static_cast<std::ptrdiff_t>(i) - static_cast<std::ptrdiff_t>(racers_.size())];
    }
    // Counted only once the row is filled, as pose() and apply() accept any frame below frames_.
    ++frames_;
}

void ReplayRecorder::apply(int frame) {
    if (frame < 0 || frame >= frames_) return;
    const RecordedPose* row = &poses_[static_cast<std::size_t>(frame) * racers_.size()];
    for (std::size_t i = 0; i < racers_.size(); ++i) {
        GameObject* o = racers_[i].get();
        if (!o) continue;
        // Body and transform are both set, so that neither is left holding an older pose. A racer
        // without a body is moved by its transform alone.
        if (Rigidbody* body = o->getComponent<Rigidbody>()) {
            body->setPosition(row[i].position);
            body->setRotation(row[i].rotation);
        }
        o->transform().setPositionAndRotation(row[i].position, row[i].rotation);
    }
}

void ReplayRecorder::fixedUpdate() { step(); }

void ReplayRecorder::lateUpdate() {
    if (!playing_ || racers_.empty()) return;
    GameObject* cam = replayCamera.get();
    GameObject* followed = racers_.front().get();
    if (!cam || !followed) return;
    const Transform& t = followed->transform();
    Vec3 back = t.forward();
    // The heading is flattened so the camera keeps its height on slopes. A car pointing straight
    // up or down has no flat heading to normalize, hence the fallback.
    back.y = 0.f;
    back = glm::length(back) > 1e-3f ? glm::normalize(back) : kForward;
    const Vec3 eye = t.position() - back * kCameraBehind + kUp * kCameraAbove;
    cam->transform().setPositionAndRotation(eye, lookRotation(t.position() + kUp - eye));
}

}  // namespace bl::racekit
