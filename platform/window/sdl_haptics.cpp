/*
 * Looks for something that can vibrate and hands Haptics a callback that shakes it. On the web the
 * callback calls the browser's vibrator. Elsewhere SDL's devices are tried in index order, and the
 * first that opens and accepts rumble goes to an engine service, which the callback plays it
 * through. When nothing suits, a line is logged and no callback is set.
 */
#include "platform/window/sdl_haptics.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <memory>
#include <string>

#include "platform/audio/audio_listener.h"
#include "platform/engine/log.h"

namespace bl {
namespace {

constexpr Uint32 kMilliseconds = 150;
#ifndef __EMSCRIPTEN__
constexpr float kStrength = 0.6f;

/// Owns the opened device; ends with the engine.
class SdlHapticDevice : public EngineService {
public:
    explicit SdlHapticDevice(SDL_Haptic* haptic) : haptic_(haptic) {}
    ~SdlHapticDevice() override {
        if (haptic_) SDL_HapticClose(haptic_);
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    SdlHapticDevice(const SdlHapticDevice&) = delete;
    SdlHapticDevice& operator=(const SdlHapticDevice&) = delete;

    void rumble() {
        if (haptic_) SDL_HapticRumblePlay(haptic_, kStrength, kMilliseconds);
    }

private:
    SDL_Haptic* haptic_;
};

#endif
}  // namespace

bool startSdlHaptics(Engine& engine) {
#ifdef __EMSCRIPTEN__
    // A phone's browser has no haptic device for SDL, but its vibrator answers navigator.vibrate.
    const bool vibrates = EM_ASM_INT({ return navigator.vibrate ? 1 : 0; }) != 0;
    if (!vibrates) {
        log::info("No vibration: this browser has no navigator.vibrate");
        return false;
    }
    engine.service<Haptics>().setDevice([] { EM_ASM({ navigator.vibrate($0); }, static_cast<int>(kMilliseconds)); });
    return true;
#else
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        log::info(std::string("No vibration: ") + SDL_GetError());
        return false;
    }
    SDL_Haptic* haptic = nullptr;
    for (int i = 0; i < SDL_NumHaptics() && !haptic; ++i) {
        haptic = SDL_HapticOpen(i);
        // A device can open and still be unable to rumble. Closing it and setting the pointer back
        // to null lets the loop go on to the next index.
        if (haptic && SDL_HapticRumbleInit(haptic) != 0) {
            SDL_HapticClose(haptic);
            haptic = nullptr;
        }
    }
    if (!haptic) {
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        log::info("No vibration: no device that can rumble");
        return false;
    }
    // From here the service's destructor closes the device and then quits the subsystem, so this
    // path does neither. The callback refers to the service and must not outlive it.
    SdlHapticDevice& device = engine.addService<SdlHapticDevice>(haptic);
    engine.service<Haptics>().setDevice([&device] { device.rumble(); });
    return true;
#endif
}

}  // namespace bl
