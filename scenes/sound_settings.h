#pragma once
// Sound and settings, as every scene with sound authors them: the scene's music (five tracks
// under one object that the sound switch hides) and the settings screen with its three pages
// (sound, controls, quality). The garage, the traffic runs and the bus showroom use these; the
// race screens and the lap scene can call them the same way.

#include <functional>

#include "platform/engine/scene.h"
#include "platform/ui/ui_authoring.h"

namespace bl {
class AudioSource;
class ChangeMusic;
class SoundController;
}  // namespace bl

namespace bl::scenes {

struct SceneMusic {
    GameObject* music = nullptr;    // the object the sound switch shows and hides
    ChangeMusic* tracks = nullptr;  // the music button's target
};

/// The scene's music: a "Music" object holding five tracks, the first playing. When the
/// scene's handler makes its own soundtrack as the scene starts, soundtrack returns it (null
/// until it exists): it becomes the first track and plays in its place, under the switch like
/// the rest. run picks the run's order of tracks and level.
SceneMusic addSceneMusic(Scene& scene, bool run, std::function<AudioSource*()> soundtrack = {});

/// A race's sound as the race scenes and the lap scene author it: the circuits' own music
/// under a sound switch that applies the stored setting as the scene starts, so a stored off
/// holds however the scene is reached (from the garage or straight from the command line).
/// The race screens carry no switch buttons of their own; the garage's switch sets it.
SoundController& addRaceSound(Scene& scene);

struct SettingsScreenOptions {
    /// What the sound switch hides (a scene's music object); may be null.
    GameObject* music = nullptr;
    /// The music button's target; without it the sound page has no music button.
    ChangeMusic* tracks = nullptr;
    /// More for the controls page, at its bottom right (the run's camera button).
    std::function<void(GameObject& controlsPage)> controls;
    /// Where on its page the screen goes: at least 640 × 350 reference units.
    ui::Layout layout = ui::centered({0.f, -10.f}, {640.f, 380.f});
};

/// Fills page with the settings screen: three tabs over their pages, the sound page shown
/// first. Returns the scene's sound switch, which the sound page's buttons work.
SoundController& addSettingsScreen(GameObject& page, const SettingsScreenOptions& options);

/// A sound switch alone: the two buttons in a corner of canvas, for screens without settings.
SoundController& addSoundSwitch(GameObject& canvas, GameObject* music);

}  // namespace bl::scenes
