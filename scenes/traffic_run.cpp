#include "scenes/traffic_run.h"

#include <iterator>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/traffic/bomb_light.h"
#include "platform/traffic/dashboard.h"
#include "platform/traffic/highway.h"
#include "platform/traffic/near_miss_popup.h"
#include "platform/traffic/results_panel.h"
#include "platform/traffic/road_generator.h"
#include "platform/traffic/run_camera.h"
#include "platform/traffic/start_countdown.h"
#include "platform/traffic/touch_driving.h"
#include "platform/traffic/traffic_spawner.h"
#include "platform/ui/ui_authoring.h"
#include "scenes/sounds.h"
#include "scenes/touch_pads.h"

namespace bl::scenes {
namespace {

using ui::Anchor;
using ui::at;

/// A caption above a value on the dashboard; returns the value's text.
Text& readout(GameObject& parent, const char* name, const char* caption, Vec2 position, GameObject** box = nullptr) {
    GameObject& group = ui::group(parent, name, at(Anchor::TopLeft, position, {190.f, 70.f}));
    ui::panel(group, "Back", ui::fill(), rgba(0.f, 0.f, 0.f, 0.45f)).getComponent<Image>()->raycastTarget = false;
    ui::text(group, "Caption", at(Anchor::Top, {0.f, -4.f}, {180.f, 24.f}), caption, 18, rgba(0.8f, 0.85f, 0.9f));
    if (box) *box = &group;
    return ui::text(group, "Value", at(Anchor::Bottom, {0.f, 4.f}, {180.f, 40.f}), "0", 32);
}

GameObject& badge(GameObject& parent, const char* name, const char* label, Vec2 position, Rgba color) {
    GameObject& b = ui::panel(parent, name, at(Anchor::Top, position, {170.f, 40.f}), color);
    b.getComponent<Image>()->raycastTarget = false;
    ui::text(b, "Text", ui::fill(), label, 22);
    b.setActive(false);
    return b;
}

void buildDashboard(GameObject& canvas) {
    auto* d = canvas.addComponent<CarDashboardDisplay>();
    d->scoreText = &readout(canvas, "Score", "SCORE", {340.f, -20.f});
    d->distanceText = &readout(canvas, "Distance", "KM", {540.f, -20.f});
    d->speedText = &readout(canvas, "Speed", "KM/H", {740.f, -20.f});
    GameObject* timePanel = nullptr;
    d->timeLeftText = &readout(canvas, "TimeLeft", "TIME", {340.f, -100.f}, &timePanel);
    d->timeLeftPanel = timePanel;
    d->comboBadge = &badge(canvas, "ComboBadge", "COMBO", {0.f, -110.f}, rgba(0.9f, 0.5f, 0.1f, 0.8f));
    d->comboText = &ui::text(*d->comboBadge.get(), "Combo", at(Anchor::Right, {40.f, 0.f}, {60.f, 40.f}), "0", 26);
    d->highSpeedBadge = &badge(canvas, "HighSpeedBadge", "HIGH SPEED", {-190.f, -160.f}, rgba(0.1f, 0.5f, 0.9f, 0.8f));
    d->highSpeedText =
        &ui::text(*d->highSpeedBadge.get(), "Seconds", at(Anchor::Right, {50.f, 0.f}, {80.f, 40.f}), "0", 22);
    d->oppositeBadge = &badge(canvas, "OppositeBadge", "WRONG WAY", {190.f, -160.f}, rgba(0.8f, 0.1f, 0.1f, 0.8f));
    d->oppositeText =
        &ui::text(*d->oppositeBadge.get(), "Seconds", at(Anchor::Right, {50.f, 0.f}, {80.f, 40.f}), "0", 22);
    GameObject& bomb = ui::group(canvas, "BombPanel", at(Anchor::Top, {0.f, -60.f}, {420.f, 34.f}));
    ui::panel(bomb, "Back", ui::fill(), rgba(0.f, 0.f, 0.f, 0.5f)).getComponent<Image>()->raycastTarget = false;
    d->bombBar = &ui::fillBar(bomb, "Health", ui::fill(3.f), rgba(0.95f, 0.25f, 0.1f));
    d->bombBadge = &badge(bomb, "Armed", "BOMB ARMED", {0.f, -40.f}, rgba(0.6f, 0.f, 0.f, 0.85f));
    d->bombPanel = &bomb;
    bomb.setActive(false);
    timePanel->setActive(false);
}

void buildPopups(GameObject& canvas) {
    auto* popup = canvas.addComponent<NearMissPopup>();
    for (int side = 0; side < 2; ++side) {
        Text& t = ui::text(canvas, side == 0 ? "NearMissLeft" : "NearMissRight",
                           ui::centered({0.f, 60.f}, {220.f, 60.f}), "+100", 44, rgba(1.f, 0.85f, 0.2f));
        t.bold = true;
        t.gameObject().setActive(false);
        (side == 0 ? popup->leftText : popup->rightText) = &t;
    }
    auto* sound = canvas.addComponent<AudioSource>(sounds::nearMissWhoosh(), false, 0.8f);
    sound->playOnAwake = false;
    popup->sound = sound;

    auto* countdown = canvas.addComponent<StartCountdown>();
    countdown->label = &ui::text(canvas, "Countdown", ui::centered({0.f, 120.f}, {500.f, 140.f}), "", 96);
}

void buildResults(GameObject& canvas) {
    auto* results = canvas.addComponent<ResultsPanel>();
    GameObject& panel =
        ui::panel(canvas, "ResultsPanel", ui::centered({0.f, 0.f}, {620.f, 520.f}), rgba(0.05f, 0.07f, 0.1f, 0.9f));
    results->panel = &panel;
    ui::text(panel, "Title", at(Anchor::Top, {0.f, -20.f}, {560.f, 60.f}), "RUN OVER", 44);
    const char* captions[] = {"Score",          "Distance (km)",       "Near misses",
                              "High speed (s)", "Against traffic (s)", "Money earned"};
    Ref<Text>* fields[] = {&results->scoreText,     &results->distanceText, &results->nearMissText,
                           &results->highSpeedText, &results->oppositeText, &results->moneyText};
    for (std::size_t i = 0; i < std::size(captions); ++i) {
        float y = -100.f - 52.f * static_cast<float>(i);
        ui::text(panel, captions[i], at(Anchor::Top, {-120.f, y}, {300.f, 44.f}), captions[i], 26,
                 rgba(0.8f, 0.85f, 0.9f), TextAnchor::MiddleLeft);
        *fields[i] = &ui::text(panel, std::string(captions[i]) + "Value", at(Anchor::Top, {170.f, y}, {220.f, 44.f}),
                               "0", 30, colors::white, TextAnchor::MiddleRight);
    }
}

/// The pause menu: a column at the left, clear of the results panel in the middle, since the
/// end of a run shows both.
/// The phone's driving controls: steering on the left thumb, pedals on the right, each held
/// button a pointer-down / pointer-up pair.
void buildTouchControls(GameObject& canvas) {
    canvas.addComponent<TouchDrivingControls>();
    static constexpr TouchPad pads[] = {
        {"SteerLeft", "<", Anchor::BottomLeft, {20.f, 20.f}, {130.f, 130.f}, "LeftDown", "LeftUp"},
        {"SteerRight", ">", Anchor::BottomLeft, {170.f, 20.f}, {130.f, 130.f}, "RightDown", "RightUp"},
        {"Gas", "GAS", Anchor::BottomRight, {-20.f, 20.f}, {130.f, 160.f}, "GasDown", "GasUp"},
        {"Brake", "BRAKE", Anchor::BottomRight, {-170.f, 20.f}, {130.f, 110.f}, "BrakeDown", "BrakeUp"},
        {"Nos", "NOS", Anchor::BottomRight, {-20.f, 200.f}, {130.f, 70.f}, "NosDown", "NosUp"},
        {"Horn", "HORN", Anchor::BottomRight, {-170.f, 150.f}, {130.f, 70.f}, "HornDown", "HornUp"},
    };
    addTouchPads(canvas, pads, {rgba(1.f, 1.f, 1.f, 0.25f), 28, false});
    ui::button(canvas, "Lights", at(Anchor::BottomLeft, {20.f, 170.f}, {130.f, 60.f}), "TouchDrivingControls.Lights",
               {}, "LIGHTS");
}

void buildPauseMenu(GameObject& canvas, TrafficRunLayout& layout) {
    // Wide enough over the left edge to hide the lights button whole: a sliver of it peeking
    // out beside the menu would look tappable and is not.
    const ui::Layout column = at(Anchor::Left, {10.f, 0.f}, {300.f, 560.f});
    GameObject& menu = ui::panel(canvas, "PausedMenu", column, rgba(0.05f, 0.07f, 0.1f, 0.85f));
    ui::text(menu, "Title", at(Anchor::Top, {0.f, -20.f}, {280.f, 60.f}), "PAUSED", 40);
    menu.setActive(false);
    layout.pausedMenu = &menu;

    GameObject& buttons = ui::group(canvas, "PausedButtons", column);
    const Vec2 size{240.f, 80.f};
    layout.resumeButton = &ui::button(buttons, "Resume", at(Anchor::Top, {0.f, -110.f}, size),
                                      "Quelm_OptionsHandler.ResumeGame", {}, "RESUME")
                               .gameObject();
    ui::button(buttons, "Restart", at(Anchor::Top, {0.f, -210.f}, size), "Quelm_OptionsHandler.RestartGame", {},
               "RESTART");
    ui::button(buttons, "MainMenu", at(Anchor::Top, {0.f, -310.f}, size), "Quelm_OptionsHandler.MainMenu", {},
               "GARAGE");
    ui::button(buttons, "Options", at(Anchor::Top, {0.f, -410.f}, size), "Quelm_OptionsHandler.OptionsMenu", true,
               "OPTIONS");
    buttons.setActive(false);
    layout.pausedButtons = &buttons;

    // Two options pages: the plain one, which the run scene fills with the settings screen, and
    // the one with the image-effect switches that a build with post-processing shows instead.
    GameObject* pages[2] = {};
    const char* names[2] = {"OptionsMenu", "OptionsMenu_PP"};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        GameObject& page =
            ui::panel(canvas, names[i], at(Anchor::Left, {340.f, 0.f}, {700.f, 560.f}), rgba(0.05f, 0.07f, 0.1f, 0.9f));
        ui::text(page, "Title", at(Anchor::Top, {0.f, -20.f}, {380.f, 60.f}), "OPTIONS", 36);
        if (i == 1)
            ui::button(page, "Camera", at(Anchor::Top, {0.f, -120.f}, {300.f, 80.f}),
                       "Quelm_OptionsHandler.ChangeCamera", {}, "CAMERA VIEW");
        ui::button(page, "Back", at(Anchor::Bottom, {0.f, 30.f}, {240.f, 80.f}), "Quelm_OptionsHandler.OptionsMenu",
                   false, "BACK");
        page.setActive(false);
        pages[i] = &page;
    }
    layout.optionsMenu = pages[0];
    layout.optionsMenuPP = pages[1];
}

void buildRunSounds(Scene& scene, TrafficRunLayout& layout) {
    GameObject& holder = scene.createObject("RunSounds");
    auto* crashSource = holder.addComponent<AudioSource>(sounds::crash(), false, 1.f);
    crashSource->playOnAwake = false;
    layout.crashSound = crashSource;
    // The open road under everything, quiet: the player's vehicle adds its own wind as it
    // gathers speed.
    GameObject& background = scene.createObject("BackgroundSound", &holder);
    background.addComponent<AudioSource>(sounds::roadside(), true, 0.15f);
    background.setActive(false);
    layout.backgroundSound = &background;
}

}  // namespace

TrafficRunLayout buildTrafficRun(Scene& scene, RunLighting lighting) {
    TrafficRunLayout layout;
    const bool night = lighting == RunLighting::Night;

    GameObject& sun = scene.createObject("Sun");
    sun.transform().setEulerAngles({night ? 25.f : 50.f, -30.f, 0.f});
    sun.addComponent<Light>(LightType::Directional, night ? rgba(0.35f, 0.4f, 0.6f) : rgba(1.f, 0.96f, 0.88f),
                            night ? 0.6f : 1.1f);

    GameObject& road = scene.createObject("Road");
    road.addComponent<RoadGenerator>();
    layout.road = &road;
    scene.createObject("Traffic").addComponent<TrafficSpawner>();

    GameObject& spawn = scene.createObject("SpawnPoint");
    spawn.transform().setPosition({highway::laneCentre(3), 0.6f, 0.f});
    layout.spawnPoint = &spawn;

    GameObject& camera = scene.createObject("RunCamera");
    camera.setTag("MainCamera");
    camera.transform().setPosition({highway::laneCentre(3), 5.f, -12.f});
    auto* cam = camera.addComponent<Camera>();
    cam->backgroundColor = night ? rgba(0.02f, 0.03f, 0.07f) : rgba(0.55f, 0.72f, 0.9f);
    cam->farClipPlane = 600.f;
    camera.addComponent<RunCamera>();
    layout.camera = &camera;

    GameObject& hud = ui::canvas(scene, "GameplayCanvas", 0);
    buildDashboard(hud);
    buildPopups(hud);
    layout.crashText = &ui::text(hud, "Crashes", at(Anchor::TopRight, {-20.f, -20.f}, {220.f, 50.f}), "0", 34,
                                 rgba(1.f, 0.4f, 0.3f), TextAnchor::MiddleRight);
    layout.distanceBonus =
        &ui::text(hud, "Distancetext", ui::centered({0.f, 200.f}, {400.f, 60.f}), "", 40, rgba(0.4f, 1.f, 0.4f))
             .gameObject();
    layout.distanceBonus->setActive(false);
    layout.distanceCaption =
        &ui::text(*layout.distanceBonus, "Distancetext1", at(Anchor::Bottom, {0.f, -40.f}, {500.f, 40.f}), "", 28)
             .gameObject();
    layout.gameplayCanvas = &hud;
    layout.pauseButton = &ui::button(hud, "Pause", at(Anchor::TopRight, {-20.f, -80.f}, {110.f, 70.f}),
                                     "Quelm_GamePlayHandler.PausedMenu", {}, "II");
    layout.cameraButton = &ui::button(hud, "Camera", at(Anchor::TopRight, {-20.f, -160.f}, {110.f, 70.f}),
                                      "Quelm_OptionsHandler.ChangeCamera", {}, "CAM");

    GameObject& over = ui::canvas(scene, "GameoverCanvas", 10);
    buildResults(over);
    layout.gameoverCanvas = &over;
    buildTouchControls(hud);
    layout.pauseCanvas = &ui::canvas(scene, "PauseCanvas", 20);
    buildPauseMenu(*layout.pauseCanvas, layout);
    buildRunSounds(scene, layout);
    return layout;
}

}  // namespace bl::scenes
