#pragma once
// The sound card through SDL2: a stereo float stream whose callback pulls from the mixer.
// Machines without a sound card (CI, a headless server) fail to open one; the game then plays
// silently, with one line in the log saying so.

#include <memory>

#include "platform/audio/sdl/audio_mixer.h"
#include "platform/engine/engine.h"

namespace bl::audio {

class SdlAudioDevice : public AudioDevice {
public:
    /// Opens the default output device and starts it. Null, with one log line, when SDL has
    /// no audio driver or no device opens.
    static std::unique_ptr<SdlAudioDevice> open(int sampleRate = 44100);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    void submit(std::span<const AudioVoice> voices, Vec3 listenerPosition, Quat listenerRotation) override {
        mixer_->submit(voices, listenerPosition, listenerRotation);
    }
    const AudioMixer& mixer() const { return *mixer_; }
    /// Stops pulling from the mixer (the app is in the background) and starts again.
    void setSuspended(bool suspended);

private:
    SdlAudioDevice() = default;
    static void callback(void* self, unsigned char* stream, int bytes);

    std::unique_ptr<AudioMixer> mixer_;
    unsigned deviceId_ = 0;
};

/// Gives the engine's listener a real sound device. False (the listener keeps its silent
/// device) when none could be opened; the game carries on either way.
bool startSdlAudio(Engine& engine);

}  // namespace bl::audio
