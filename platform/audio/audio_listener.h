#pragma once
// The listener: master volume and global pause for every source, and the frame step that
// advances sources and feeds the device. An engine service, so volume and pause survive a
// scene change (a run fades the volume in from 0; a pause set in one scene holds until a
// scene clears it).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/engine/engine.h"
#include "platform/engine/ref.h"

namespace bl {

class AudioSource;
class Transform;

class AudioListener : public EngineService {
public:
    AudioListener();
    ~AudioListener() override;

    /// The listener of the current engine (made on first use); null without an engine.
    static AudioListener* current();

    float volume() const { return volume_; }
    /// Clamped to 0 to 1; a value that is not a number is logged and ignored. What is heard
    /// follows it over kVolumeFadeSeconds of real time, so the sound switch fades both ways
    /// instead of cutting or jumping in.
    void setVolume(float volume);
    /// The same without the fade, for a scene's start: a scene that starts silent is silent from
    /// its first sample.
    void setVolumeNow(float volume);
    /// The master volume the sound card is being given now, on its way to volume().
    float heardVolume() const { return heard_; }
    static constexpr float kVolumeFadeSeconds = 0.12f;
    /// Clips longer than this (frames) are made off the main thread when first heard.
    static constexpr std::int64_t kMakeNowFrames = 22050 * 10;
    bool paused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }

    /// Where the listener stands for 3D sound; none: the scene's object tagged "MainCamera",
    /// or the origin without one.
    void setTransform(Transform* transform);

    AudioDevice& device() { return *device_; }
    void setDevice(std::unique_ptr<AudioDevice> device);

    /// Sources that are switched on, in the order they were switched on.
    const std::vector<AudioSource*>& sources() const { return sources_; }
    void add(AudioSource& source);
    void remove(AudioSource& source);

    /// Advances every live source by the time this frame stands for, before the frame's
    /// updates read isPlaying (a one-shot started last frame has played one frame now).
    void beginFrame(Engine& engine) override;
    /// Hands the device what is audible after the frame's updates, so a sound started this
    /// frame is heard this frame.
    void render(Engine& engine) override;
    int order() const override { return 90; }

private:
    float volume_ = 1.f;
    float heard_ = 1.f;
    bool paused_ = false;
    std::unique_ptr<AudioDevice> device_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioVoice> voices_;
    Ref<Transform> transform_;
};

/// Device vibration. Recorded, so tests and the desktop can tell the game asked for it.
class Haptics : public EngineService {
public:
    static Haptics* current();
    /// One short vibration (the platform's default length).
    void vibrate();
    int vibrationCount() const { return count_; }
    /// What a phone build does on vibrate(); nothing on desktops.
    void setDevice(std::function<void()> vibrateDevice) { device_ = std::move(vibrateDevice); }

private:
    int count_ = 0;
    std::function<void()> device_;
};

}  // namespace bl
