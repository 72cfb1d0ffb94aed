#pragma once
// The race screen of a circuit-race scene: the panel of each race state, the head-up display,
// the starting grid, standings and results, the race messages, the count-down and the screen
// fades, the player's paint, and the pause, restart and exit buttons. The race kit reaches it
// through racekit::RaceScreens, whose calls it implements; the widgets are authored with the
// scene (scenes/race_screen.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/racekit/race_screens.h"
#include "platform/render/color.h"
#include "platform/render/material.h"

namespace bl {

class GameObject;
class Image;
class RectTransform;
class Renderer;
class Text;
class Text3D;

namespace racekit {
class DriftScorer;
class RaceDirector;
class RacerStats;
}  // namespace racekit

/// One row of a table: the starting grid, the standings or the results.
struct RacerInfoUI {
    Ref<Text> position;
    Ref<Text> name;
    Ref<Text> vehicleName;
    Ref<Text> bestLapTime;
    Ref<Text> totalTime;
};

/// The in-race head-up display.
struct RacingUI {
    Ref<Text> rank;
    Ref<Text> lap;
    Ref<Text> currentLapTime;
    Ref<Text> previousLapTime;
    Ref<Text> bestLapTime;
    Ref<Text> totalTime;
    Ref<Text> countdown;
    Ref<Text> raceInfo;
    Ref<Text> finishedText;
    /// Shown and hidden through the parent of each row's position widget.
    std::vector<RacerInfoUI> inRaceStandings;
    Rgba playerColor = rgba(0.f, 1.f, 0.f, 1.f);
    Rgba normalColor = rgba(1.f, 1.f, 1.f, 1.f);
    Ref<Text> wrongwayText;
    Ref<Image> wrongwayImage;
};

/// The drift race's head-up display.
struct DriftingUI {
    Ref<GameObject> driftPanel;
    Ref<Text> totalDriftPoints;
    Ref<Text> currentDriftPoints;
    Ref<Text> driftMultiplier;
    Ref<Text> driftStatus;
    Ref<Text> goldPoints;
    Ref<Text> silverPoints;
    Ref<Text> bronzePoints;
};

/// The drift race's results.
struct DriftResults {
    Ref<Text> totalPoints;
    Ref<Text> driftRaceTime;
    Ref<Text> bestDrift;
    Ref<Text> longestDrift;
    Ref<Image> gold;
    Ref<Image> silver;
    Ref<Image> bronze;
};

/// The vehicle gauges. The maximum angle of each needle doubles as its speed scale.
struct VehicleUI {
    Ref<Text> currentSpeed;
    Ref<Text> currentGear;
    Ref<Image> nitroBar;
    /// Found by name ("3DSpeedText", "3DGearText") while empty, looked for again whenever the
    /// scene's objects change.
    Ref<Text3D> speedText3D;
    Ref<Text3D> gearText3D;

    Ref<GameObject> needle;
    float minNeedleAngle = -20.f;
    float maxNeedleAngle = 220.f;
    float rotationMultiplier = 0.85f;
    float needleRotation = 0.f;

    Ref<RectTransform> needle1;
    float minNeedleAngle1 = -20.f;
    float maxNeedleAngle1 = 220.f;
    float rotationMultiplier1 = 0.85f;
    float needleRotation1 = 0.f;

    Ref<GameObject> needle2;
    float minNeedleAngle2 = -20.f;
    float maxNeedleAngle2 = 220.f;
    float rotationMultiplier2 = 0.85f;
    float needleRotation2 = 0.f;
};

/// The reward texts of the results screen.
struct Rewards {
    Ref<Text> rewardCurrency;
    Ref<Text> rewardVehicle;
    Ref<Text> rewardTrack;
};

class RaceUI : public racekit::RaceScreens {
    BL_COMPONENT(RaceUI)
public:
    /// The entry fee of a difficulty, which a restart charges again; nothing for a difficulty
    /// that was never chosen (the restart is then refused).
    static std::optional<int> restartFee(int mullevel);
    /// Money as every screen of the game writes it: "$1,000".
    static std::string money(int amount);
    /// What a restart of this race costs now: nothing from a bought level, else the entry fee
    /// of the stored difficulty; none when neither applies (no restart here).
    std::optional<int> restartPrice() const;
    /// The one race screen of the scene: the remembered one, or the first in the scene.
    static RaceUI* instance();

    Ref<racekit::RacerStats> player;
    Ref<racekit::DriftScorer> driftpointcontroller;
    Ref<GameObject> startingGridPanel;
    std::vector<RacerInfoUI> startingGrid;
    Ref<GameObject> racePanel;
    Ref<GameObject> pausePanel;
    RacingUI racingUI;
    DriftingUI driftUI;
    VehicleUI vehicleUI;
    Ref<GameObject> failRacePanel;
    Ref<Text> failTitle;
    Ref<Text> failReason;
    Ref<GameObject> raceCompletePanel1;
    Ref<GameObject> raceCompletePanel2;
    Ref<GameObject> raceCompletePanel3;
    Ref<GameObject> raceCompletePanel4;
    Ref<GameObject> raceCompletePanel5;
    Ref<GameObject> raceCompletePanel6;
    Ref<GameObject> raceCompletePanel7;
    /// The selected player vehicle, 0 to 6; completion panel value + 1 belongs to it.
    int value = 0;
    Ref<GameObject> raceResultsPanel;
    Ref<GameObject> driftResultsPanel;
    std::vector<RacerInfoUI> raceResults;
    DriftResults driftResults;
    Rewards rewardTexts;
    Ref<GameObject> replayPanel;
    Ref<Image> progressBar;
    /// The full-screen layer the fades change the alpha of; its colour is the scene's.
    Ref<Image> screenFade;
    float fadeSpeed = 0.5f;
    bool fadeOnStart = true;
    bool fadeOnExit = true;
    /// Paint schemes of bus variants 1 to 7, indexed by the stored choice.
    std::vector<MaterialRef> mat, mat1, mat2, mat3, mat4, mat5, mat6;
    int x = 0, y = 0, z = 0, a = 0, b = 0, c = 0, d = 0;
    Ref<Renderer> rend;
    Ref<GameObject> tag1;
    Ref<GameObject> notenoughmoney;
    /// The name a player knows a vehicle by, from its template's name (optional): the grid and
    /// the results show it in place of the template's name.
    const char* (*vehicleTitle)(const std::string& templateName) = nullptr;
    /// The refused restart's title and reason on notenoughmoney (optional): too little money,
    /// or no difficulty chosen, so no fee a restart could pay.
    Ref<Text> refusedTitle, refusedReason;
    /// Race messages waiting while another one shows; the newest is shown first.
    std::vector<std::string> raceInfos;
    /// The store key of the garage level that sells this race ("Level05"), or empty: a race
    /// entered from a bought level restarts free, as tapping the level again would.
    std::string levelKey;
    /// The restart buttons of the pause, fail and race-complete screens, each with its price
    /// text (optional): hidden where a restart cannot act, priced where it can.
    std::vector<Ref<GameObject>> restartButtons;
    std::vector<Ref<Text>> restartPrices;
    /// The starting grid's start button (optional): a time trial starts by itself, so there it
    /// is hidden.
    Ref<GameObject> startButton;

    // Panels and buttons.
    void UpdateUIPanels() override;
    void PauseResume();
    void Restart();
    void Exit();
    void gone();

    // Tables.
    void RefreshInRaceStandings() override;
    void ShowStartingGrid();
    void ShowInRaceStandings();
    void ShowRaceResults();
    void ShowDriftResults();
    void ShowReplayUI();
    void SetRewardText(std::string_view currency, std::string_view vehicleUnlock, std::string_view trackUnlock);

    // HUD.
    void DefaultUI();
    void TimeTrialUI();
    void CheckpointRaceUI();
    void EliminationRaceUI();
    void DriftRaceUI();
    std::string GetPrevLapTime() const;
    std::string GetBestLapTime() const;
    void WrongwayUI();
    void VehicleGUI();

    // Messages, count-down and fades.
    void SetCountDownText(std::string_view value) override;
    void DisableRacePanelChildren() override;
    void SetFinishedText(std::string_view word) override;
    void SetFailRace(std::string_view title, std::string_view reason) override;
    void ShowRaceInfo(std::string_view info, float time, Rgba c) override;
    void CheckRaceInfoList();
    void ShowDriftRaceInfo(std::string_view info, Rgba c) override;
    /// The starting-grid screen's start button: the race manager's count-down after the delay.
    void StartCountDown(float time);
    /// Without a fade layer there is nothing to clear: the fade is skipped.
    void ScreenFadeOut(float speed) override;
    /// Without a fade layer the scene loads at once.
    void ScreenFadeIn(float speed, std::string_view scene) override;

    Routine RaceInfo(std::string info, float time, Rgba c);
    Routine DriftRaceInfo(std::string info, Rgba c);
    Routine FadeOut(float speed);
    Routine FadeIn(float speed, std::string scene);
    Routine waitforstartinggrid();
    Routine wait();

    /// The scene's race manager (the one set-up that is switched on), or null.
    racekit::RaceDirector* director() const;

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void ClearUI();
    void ConfigureUiBasedOnRaceType();
    void UpdateUI();
    void findPlayer();
    void showCompletionPanel(int number);
    void hideCompletionPanels();
    void loadScene(std::string_view name);
    /// Shows each restart button where a restart acts, with its price.
    void showRestartPrices();
    /// RACE COMPLETE says what the finish paid.
    void showReward();

    std::string bestTimeKey_;
    /// A restart or exit is under way: the scene is about to change.
    bool leaving_ = false;
    std::vector<GameObject*> collected_;
    /// The scene's lookup version when the 3D texts were last searched for: a missing one is
    /// looked for again only once the scene's objects have changed.
    std::uint64_t texts3DLookedUpAt_ = 0;
};

}  // namespace bl
