/*
 * Keeps one stored on/off value and makes the listener's volume, the music object, two buttons and
 * the vehicle's engine pitch follow it. SoundController::start() repairs a missing or unknown
 * value and applies the state; MusicON() and MusicOFF() act only when the opposite value is held,
 * then store the new one. ChangeMusic is independent of that value: ChangeMusichere() only
 * advances counter, and update() switches the tracks to match on a later pass.
 */
#include "audio/sound_switch.h"

#include <string>

#include "core/keys.h"
#include "platform/audio/audio_listener.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/store/save_store.h"
#include "platform/vehicle/vehicle_controller.h"

namespace bl {

BL_OPERATION(SoundController, MusicON);
BL_OPERATION(SoundController, MusicOFF);
BL_OPERATION(SoundController, sfxFuncOn);
BL_OPERATION(SoundController, sfxFuncOff);
BL_OPERATION(ChangeMusic, ChangeMusichere);
BL_OPERATION(Vibrate, vibration);

namespace {

constexpr int kOn = 1;
constexpr int kOff = 0;

int storedSwitch() {
    const SaveStore* store = SaveStore::active();
    // With no active store the sound counts as on, so start() takes its on branch.
    return store ? store->getInt(keys::musicOnOff, kOn) : kOn;
}

void storeSwitch(int value) {
    if (SaveStore* store = SaveStore::active()) {
        store->setInt(keys::musicOnOff, value);
        store->flush();
    }
}

// The buttons fade the sound in and out; a scene's start sets it at once, so a scene that
// starts with the sound off is silent from its first sample.
void setMasterVolume(float volume, bool fade = true) {
    if (AudioListener* listener = AudioListener::current()) {
        if (fade)
            listener->setVolume(volume);
        else
            listener->setVolumeNow(volume);
    }
}

void setShown(const Ref<GameObject>& o, bool shown) {
    if (GameObject* g = o.get()) g->setActive(shown);
}

}  // namespace

void SoundController::start() {
    if (SaveStore* store = SaveStore::active()) {
        if (!store->hasKey(keys::musicOnOff)) {
            storeSwitch(kOn);
        } else if (const int held = store->getInt(keys::musicOnOff); held != kOn && held != kOff) {
            // Anything else would leave the switch stuck, its buttons refusing both ways.
            log::warning("Sound switch \"" + std::string(keys::musicOnOff) + "\" held " + std::to_string(held) +
                         "; set back to on");
            storeSwitch(kOn);
        }
    }
    // The on branch leaves the value at kOn, so the second test below fails and only one branch
    // runs.
    if (storedSwitch() == kOn) {
        setMasterVolume(1.f, false);
        setShown(Musicgameobject, true);
        setShown(musicbutton1, false);
        setShown(musicbutton2, true);
        storeSwitch(kOn);
        sfxFuncOn();
    }
    if (storedSwitch() == kOff) {
        setShown(Musicgameobject, false);
        setMasterVolume(0.f, false);
        setShown(musicbutton1, true);
        setShown(musicbutton2, false);
        storeSwitch(kOff);
        sfxFuncOff();
    }
}

void SoundController::MusicON() {
    // The stored value, not the buttons' visibility, decides whether a tap counts, so a repeated
    // tap changes nothing.
    if (storedSwitch() != kOff) return;
    setShown(Musicgameobject, true);
    setMasterVolume(1.f);
    setShown(musicbutton1, false);
    setShown(musicbutton2, true);
    storeSwitch(kOn);
    sfxFuncOn();
}

void SoundController::MusicOFF() {
    if (storedSwitch() != kOn) return;
    setMasterVolume(0.f);
    setShown(Musicgameobject, false);
    setShown(musicbutton1, true);
    setShown(musicbutton2, false);
    storeSwitch(kOff);
    sfxFuncOff();
}

void SoundController::sfxFuncOn() {
    // Reaches only the vehicle that is current at the time of the call; with none, the switch
    // itself still works.
    VehicleController* car = VehicleController::instance();
    if (!car) return;
    car->minEngineSoundPitch = kEnginePitchMin;
    car->maxEngineSoundPitch = kEnginePitchMax;
    log::info("ON");
}

void SoundController::sfxFuncOff() {
    VehicleController* car = VehicleController::instance();
    if (!car) return;
    // Both ends go to 0, which leaves the pitch no range; the vehicle's engine volume is not
    // touched.
    car->minEngineSoundPitch = 0.f;
    car->maxEngineSoundPitch = 0.f;
    log::info("OFF");
}

void ChangeMusic::update() {
    // At 0 no index would match counter - 1, and the loop would switch every track off.
    if (counter < 1 || counter > kTracks) return;
    for (int i = 0; i < kTracks; ++i)
        if (GameObject* track = aud[static_cast<std::size_t>(i)].get()) {
            // counter starts at 1 and aud at 0, so counter 3 selects aud[2].
            const bool selected = i == counter - 1;
            // This runs each frame, so setActive() is called only for a track whose state differs.
            if (track->activeSelf() != selected) track->setActive(selected);
        }
}

void ChangeMusic::ChangeMusichere() {
    counter = counter + 1;
    // From the fifth track the step gives 6, which wraps to 1 and not to 0, the value update()
    // ignores.
    if (counter > kTracks) counter = 1;
}

void Vibrate::vibration() {
    // Does nothing when there is no current Haptics.
    if (Haptics* haptics = Haptics::current()) haptics->vibrate();
}

}  // namespace bl
