#pragma once
// The traffic-run scenes: the endless highway by day and by night, with the traffic, the run
// camera, the in-run screens and the spawn point. The run's own handlers are added by the run
// scene's builder on top of what this lays out.

#include "platform/engine/scene.h"
#include "platform/traffic/run_views.h"

namespace bl {
class AudioSource;
class Button;
class Text;
}  // namespace bl

namespace bl::scenes {

/// What the run's handlers are wired to.
/// The pause menu's column and the paint row the run scene puts at its foot.
inline constexpr float kPauseMenuHeight = 560.f;
inline constexpr float kPaintRowBottom = 28.f;
inline constexpr float kPaintRowHeight = 40.f;
/// The sample and five square swatches as the paint row lays them out, so the row is centred.
inline constexpr float kPaintRowWidth = 6.4f * kPaintRowHeight + 32.f;

struct TrafficRunLayout {
    GameObject* spawnPoint = nullptr;
    GameObject* gameplayCanvas = nullptr;
    GameObject* gameoverCanvas = nullptr;
    GameObject* pauseCanvas = nullptr;
    GameObject* road = nullptr;
    GameObject* camera = nullptr;
    Text* crashText = nullptr;
    GameObject* distanceBonus = nullptr;    // "      +20"
    GameObject* distanceCaption = nullptr;  // "500 Meters Crossed"
    // The pause menu, on the pause canvas: its panel, its buttons and the two options panels
    // (the second for builds with post-processing), all hidden until the run pauses.
    GameObject* pausedMenu = nullptr;
    GameObject* pausedButtons = nullptr;
    GameObject* resumeButton = nullptr;  // among pausedButtons
    GameObject* pausedTitle = nullptr;   // "PAUSED", on pausedMenu
    float runOverRaise = 0.f;            // how far pausedButtons move up once the run is over
    GameObject* optionsMenu = nullptr;
    GameObject* optionsMenuPP = nullptr;
    Button* pauseButton = nullptr;   // on the in-run display: "Quelm_GamePlayHandler.PausedMenu"
    Button* cameraButton = nullptr;  // "Quelm_OptionsHandler.ChangeCamera"
    AudioSource* crashSound = nullptr;
    GameObject* backgroundSound = nullptr;  // hidden; shown at the start when the sound is on
};

/// Lays out a traffic run lit as given.
TrafficRunLayout buildTrafficRun(Scene& scene, RunLighting lighting);

}  // namespace bl::scenes
