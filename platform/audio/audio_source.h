#pragma once
// A sound in the scene. The source keeps its playback state (playing, paused, position) and
// advances it by real time times its pitch, the way a sound device does, so a one-shot ends on
// its own and isPlaying turns false. The listener's global pause holds every source that does
// not ignore it; the listener's master volume scales every one that does not ignore that.
//
// Switching the component off stops it; switching it on plays it again when playOnAwake is
// set, as the source would on being created.

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/engine/component.h"

namespace bl {

class AudioListener;

class AudioSource : public Component {
    BL_COMPONENT(AudioSource)
public:
    AudioSource() = default;
    explicit AudioSource(AudioClipRef clip, bool loop = false, float volume = 1.f);

    const AudioClipRef& clip() const { return clip_; }
    /// A new clip stops the old one (as on a device); play() starts the new one.
    void setClip(AudioClipRef clip);

    float volume() const { return volume_; }
    /// Clamped to 0 to 1.
    void setVolume(float volume);
    float pitch() const { return pitch_; }
    /// Clamped to -3 to 3; 0 holds the sound in place. Negative plays backwards.
    void setPitch(float pitch);

    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    /// Go on playing while the listener is paused (menu music over a paused game).
    bool ignoreListenerPause = false;
    /// Keep full volume whatever the master volume (music that has its own switch).
    bool ignoreListenerVolume = false;
    /// 3D roll-off distances. A max distance of 0 (the game's music) means not attenuated.
    float minDistance = 1.f;
    float maxDistance = 500.f;
    /// 0 plays flat (music, UI), 1 is fully positioned in the world.
    float spatialBlend = 0.f;
    /// Where a flat sound sits, left (-1) to right (1): a near miss on the side it passed.
    float pan = 0.f;
    /// Advance by scaled game time instead of real time (sounds that should freeze with
    /// time scale 0 without being paused).
    bool followTimeScale = false;
    /// Which of the mix's kinds it plays in (its level, ducking): music, engine, effects, UI.
    AudioBus bus = AudioBus::Effects;

    /// Starts from the beginning (restarts a sound already playing). Without a clip, logs and
    /// does nothing.
    void play();
    /// Stops and rewinds.
    void stop();
    /// Holds the position; play() after pause() starts again from the start, unPause()
    /// continues.
    void pause();
    void unPause();

    /// Started and not stopped, not paused by pause(), and not past the end of a one-shot.
    /// A source held by the listener's global pause still reads as playing.
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    /// Playback position in seconds of the clip.
    double time() const { return time_; }
    void setTime(double seconds);
    /// What would reach the speakers now: volume with mute, master volume and global pause.
    float effectiveVolume(const AudioListener& listener) const;
    /// Whether the position moves this frame (playing and not held by the global pause).
    bool audible(const AudioListener& listener) const;
    /// How many times play() started the sound (tests read "the crash sound played").
    int playCount() const { return playCount_; }

    /// Advances the position by realSeconds and scaledSeconds (the listener does this once a
    /// frame for every live source).
    void advance(const AudioListener& listener, double realSeconds, double scaledSeconds);

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    AudioClipRef clip_;
    float volume_ = 1.f;
    float pitch_ = 1.f;
    bool playing_ = false;
    bool paused_ = false;
    bool registered_ = false;
    double time_ = 0.0;
    int playCount_ = 0;
};

}  // namespace bl
