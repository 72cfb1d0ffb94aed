#include "platform/audio/sdl/sdl_audio_device.h"

#include <SDL.h>

#include <cstdlib>
#include <span>
#include <string>

#include "platform/audio/audio_listener.h"
#include "platform/engine/log.h"

namespace bl::audio {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(int sampleRate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::warning(std::string("No sound: SDL audio could not start (") + SDL_GetError() + "); playing silently");
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    SDL_AudioSpec want{};
    want.freq = sampleRate > 0 ? sampleRate : 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    // About 23 ms at 44.1 kHz: short enough that a horn answers the finger, long enough that a
    // busy frame on a slow phone does not starve the card.
    want.samples = 1024;
    want.callback = &SdlAudioDevice::callback;
    want.userdata = device.get();
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        log::warning(std::string("No sound: no audio device opened (") + SDL_GetError() + "); playing silently");
        // Left up, idle: quitting SDL's audio here waits for its device-watching thread's next
        // wake-up, a tenth of a second of the window's start on a machine without a sound card.
        return nullptr;
    }
    device->mixer_ = std::make_unique<AudioMixer>(have.freq);
    // The measuring script plays one kind of sound alone to tell the music's level from the
    // effects' in a capture of the game's real output.
    if (const char* solo = std::getenv("BUSLANE_AUDIO_SOLO"); solo && *solo) {
        if (auto buses = AudioMixer::busesNamed(solo)) {
            device->mixer_->setSolo(*buses);
            log::info("Sound: only " + std::string(solo) + " heard");
        } else {
            log::warning("BUSLANE_AUDIO_SOLO " + log::printable(solo, 40) +
                         " is not a list of music, engine, effects and interface; every bus is heard");
        }
    }
    device->deviceId_ = id;
    SDL_PauseAudioDevice(id, 0);
    log::info("Sound: " + std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") + ", " +
              std::to_string(have.freq) + " Hz");
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (deviceId_ != 0) {
        // Closing waits for a callback in progress, so the mixer outlives its last use.
        SDL_CloseAudioDevice(deviceId_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioDevice::setSuspended(bool suspended) {
    if (deviceId_ != 0) SDL_PauseAudioDevice(deviceId_, suspended ? 1 : 0);
}

void SdlAudioDevice::callback(void* self, unsigned char* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    auto* samples = reinterpret_cast<float*>(stream);
    // Counts floats, not stereo frames: 1024 frames of two channels are 8192 bytes, so 2048
    // floats.
    const std::size_t count = static_cast<std::size_t>(bytes) / sizeof(float);
    if (!device->mixer_) {
        SDL_memset(stream, 0, static_cast<std::size_t>(bytes));
        return;
    }
    device->mixer_->mix(std::span<float>(samples, count));
}

bool startSdlAudio(Engine& engine) {
    auto device = SdlAudioDevice::open();
    if (!device) return false;
    engine.service<AudioListener>().setDevice(std::move(device));
    return true;
}

}  // namespace bl::audio
