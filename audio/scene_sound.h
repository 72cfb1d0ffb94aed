#pragma once
// What every scene with sound has beside its music: the taps and the countdown's beeps
// (SceneFeedback), and the handler's own soundtrack gathered under the music once it exists
// (SoundtrackUnderMusic).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace bl {

class AudioSource;
class ChangeMusic;
class GameObject;
class Text;
class VehicleController;

/// Gathers a soundtrack that its handler makes as the scene starts under the scene's music,
/// as its first track, once it exists.
class SoundtrackUnderMusic : public Component {
    BL_COMPONENT(SoundtrackUnderMusic)
public:
    std::function<AudioSource*()> soundtrack;
    Ref<ChangeMusic> tracks;
    Ref<GameObject> music;
    /// The level it plays at: the scene's music's.
    float volume = 1.f;

protected:
    void update() override;
};

/// The sounds of a scene's screens: a tick on every button tapped, the countdown's beeps, and
/// in a race each opponent's engine at its own pitch and a little under the player's.
class SceneFeedback : public Component {
    BL_COMPONENT(SceneFeedback)
public:
    /// The clips, given before the component wakes.
    AudioClipRef tapClip, beepClip, goClip;
    bool voiceOpponents = false;

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    static Ref<AudioSource>& currentTap();
    static void play(const Ref<AudioSource>& s);

    Ref<AudioSource> tap_, beep_, go_;
    Ref<Text> countdown_;
    std::string lastCount_;
    int frames_ = 0;
    std::vector<const VehicleController*> voiced_;
    std::vector<VehicleController*> cars_;
    std::uint64_t voicesLookedUpAt_ = 0;
};

}  // namespace bl
