#pragma once
// The player's control over sound. SoundController is the sound switch, remembered between
// launches under "MusicON/OFF": off silences the master volume, hides the scene's music and
// stills the vehicle's engine note. ChangeMusic steps through a scene's five music tracks;
// Vibrate asks the device for one short vibration.

#include <array>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;

class SoundController : public Component {
    BL_COMPONENT(SoundController)
public:
    static constexpr float kEnginePitchMin = 0.75f;
    static constexpr float kEnginePitchMax = 2.f;

    /// Shown while the sound is off (turns it on).
    Ref<GameObject> musicbutton1;
    /// Shown while the sound is on (turns it off).
    Ref<GameObject> musicbutton2;
    Ref<GameObject> sfxbutton1;
    Ref<GameObject> sfxbutton2;
    /// What plays the scene's music; shown while the sound is on.
    Ref<GameObject> Musicgameobject;

    void MusicON();
    void MusicOFF();
    /// The current vehicle's engine note: its full pitch range, or none.
    void sfxFuncOn();
    void sfxFuncOff();

protected:
    void start() override;

private:
    void switchOn();
    void switchOff();
};

class ChangeMusic : public Component {
    BL_COMPONENT(ChangeMusic)
public:
    static constexpr int kTracks = 5;

    /// The selected track, 1 to 5; 0 until the first change, when the tracks play as authored.
    int counter = 0;
    std::array<Ref<GameObject>, kTracks> aud;

    void ChangeMusichere();

protected:
    void start() override { counter = 0; }
    void update() override;
};

class Vibrate : public Component {
    BL_COMPONENT(Vibrate)
public:
    void vibration();
};

}  // namespace bl
