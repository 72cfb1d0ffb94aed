#pragma once
// The driver of a traffic-run scene: sets the scene up, spawns and paints the
// player's vehicle, holds it for the 4-second start, fades the sound in, shows the crash count,
// pays the distance milestones, and at the end of the run stores the best score and the run
// count. It carries the pause, restart and main-menu actions of the run's buttons.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/render/material.h"
#include "platform/traffic/run_views.h"

namespace bl {

class AudioSource;
class Canvas;
class GameObject;
class Renderer;
class Scene;
class Text;
class Transform;
class Button;

class Quelm_GamePlayHandler : public GamePlayView {
    BL_COMPONENT(Quelm_GamePlayHandler)
public:
    enum class DayOrNight { Day = 0, Night = 1, Rainy = 2, Snowy = 3 };
    enum class Mode { OneWay = 0, TwoWay = 1, TimeAttack = 2, Bomb = 3 };

    static constexpr double kStartDelaySeconds = 4.0;
    static constexpr double kGameOverDelaySeconds = 1.0;
    static constexpr double kDistantTextSeconds = 3.0;
    static constexpr double kFadeInAfterSeconds = 0.5;
    static constexpr float kMusicVolume = 0.35f;

    /// One distance milestone: the window in kilometres (both ends included) and what it pays.
    struct Milestone {
        float from;
        float to;
        const char* bonusText;
        const char* caption;
        int bonus;
    };
    static constexpr std::array<Milestone, 7> kMilestones = {{
        {0.5f, 0.55f, "      +20", "500 Meters Crossed", 20},
        {1.f, 1.05f, "      +30", "1000 Meters Crossed", 30},
        {2.f, 2.05f, "      +40", "2000 Meters Crossed", 40},
        {5.f, 5.05f, "      +50", "5000 Meters Crossed", 50},
        {10.f, 10.05f, "      +60", "10000 Meters Crossed", 60},
        {15.f, 15.05f, "      +70", "15000 Meters Crossed", 70},
        {20.f, 20.05f, "      +80", "20000 Meters Crossed", 80},
    }};

    DayOrNight dayOrNight = DayOrNight::Day;
    Mode mode = Mode::OneWay;
    Ref<Canvas> gameplayCanvas;
    Ref<Canvas> gameoverCanvas;
    Ref<Transform> spawnLocation;
    Ref<GameObject> player;
    int selectedCarIndex = 0;
    int selectedModeIndex = 0;
    float minimumSpeed = 40.f;
    bool gameStarted = false;
    bool paused = false;
    int totalPlayedCount = 0;

    static inline Event<> OnPaused;
    static inline Event<> OnResumed;

    Ref<AudioSource> gameplaySoundtrack;
    Ref<AudioSource> aud;
    Ref<GameObject> backgroundsound;
    /// Paint schemes of the bus variants, indexed by the stored paint choice.
    std::vector<MaterialRef> mat, mat1, mat2, mat3, mat4, mat5, mat6, mat7bomb;
    int x = 0, y = 0, z = 0, a = 0, b = 0, c = 0, d = 0, bomb = 0;
    Ref<Renderer> rend;
    Ref<GameObject> tag1;
    Ref<Button> Musicbtn;
    Ref<GameObject> Distancetext, Distancetext1;
    int crash = 0;
    Ref<Text> tex;

    /// The scene's handler: the remembered one, or the first in the scene.
    static Quelm_GamePlayHandler* Instance();

    void SpawnCarhere();
    Routine WaitForGameStart();
    Routine DistantText();
    Routine OnGameOver(double delayTime);
    /// Pause button and the pause menu's resume button: pauses or resumes the run. Once the run
    /// is over it does nothing: the end-of-run menu stays, with its ways to play again and to
    /// the garage.
    void PausedMenu();
    /// The player's run has ended (from the moment the vehicle dies).
    bool runOver() const { return runOver_; }
    /// Loads this run scene again.
    void RestartGame();
    /// Loads the garage.
    void MainMenuGame();

    /// Whether the milestone at index (0 to 6) has paid this run.
    bool milestonePaid(int index) const { return paidMilestones_[static_cast<std::size_t>(index)]; }

    GamePlayReadout readout() const override;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;

private:
    void paintPlayer();
    void payMilestones(float kilometres);

    SubscriptionId sceneLoaded_, spawned_, nearMiss_, died_;
    std::array<bool, kMilestones.size()> paidMilestones_{};
    RoutineId distantText_;
    bool runOver_ = false;
    char crashDigits_[16] = {};
    int distanceBonusPaid_ = 0;
    int previousBest_ = 0;
    bool keepsBest_ = false;
};

}  // namespace bl
