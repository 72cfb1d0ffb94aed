#pragma once
// The seam to the sound card. Once a frame the listener hands the device what every live
// source is playing (a voice per source: clip, position, gain, pitch); the SDL mixer copies
// that into its callback's state and mixes, the headless device ignores it. The voices hold
// their clips by shared pointer, so a clip outlives a destroyed source while it is mixed.

#include <cstdint>
#include <span>

#include "platform/audio/audio_clip.h"
#include "platform/engine/math.h"

namespace bl {

/// What kind of sound a voice is: the mixer sets each kind's level in one place, ducks the
/// music under a hit, and can play one kind alone to measure it.
enum class AudioBus : std::uint8_t { Music, Engine, Effects, Interface };
inline constexpr int kAudioBusCount = 4;

struct AudioVoice {
    /// Identifies the source across frames (it changes when a source restarts), so the mixer
    /// can keep its own finer position between frames.
    const void* sourceId = nullptr;
    int playCount = 0;
    AudioClipRef clip;
    double time = 0.0;
    float gain = 1.f;
    float pitch = 1.f;
    bool loop = false;
    AudioBus bus = AudioBus::Effects;
    /// World position and 3D settings for panning and roll-off.
    Vec3 position{0.f};
    float spatialBlend = 0.f;
    /// Left (-1) to right (1) for what plays flat.
    float pan = 0.f;
    float minDistance = 1.f;
    float maxDistance = 500.f;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// The voices audible this frame and where the listener stands.
    virtual void submit(std::span<const AudioVoice> voices, Vec3 listenerPosition, Quat listenerRotation) = 0;
};

class HeadlessAudioDevice : public AudioDevice {
public:
    void submit(std::span<const AudioVoice>, Vec3, Quat) override {}
};

}  // namespace bl
