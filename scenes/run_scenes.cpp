#include "core/challenge.h"
#include "instruments/follow_camera.h"
#include "paint/paint_appliers.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/traffic/run_camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_authoring.h"
#include "platform/vehicle/vehicle_controller.h"
#include "run/gameplay_handler.h"
#include "run/highway_steering.h"
#include "run/interstitial_pause.h"
#include "run/options_handler.h"
#include "run/pause_shade.h"
#include "run/road_view.h"
#include "scenes/build_list.h"
#include "scenes/challenge_card.h"
#include "scenes/instrument_panel.h"
#include "scenes/paint_buttons.h"
#include "scenes/paint_schemes.h"
#include "scenes/player_vehicles.h"
#include "scenes/sound_settings.h"
#include "scenes/traffic_run.h"

namespace bl::scenes {
namespace {

/// A run scene: the template's highway and screens, driven by the game-play handler and its
/// pause menu. Both scenes are authored as one-way runs; the stored mode choice replaces that
/// unless it is the fifth choice.
void buildRun(Scene& scene, RunLighting lighting) {
    challenges::beginPlay(scene.buildIndex());
    const TrafficRunLayout layout = buildTrafficRun(scene, lighting);

    GameObject& driver = scene.createObject("GamePlayHandler");
    driver.addComponentWith<Quelm_GamePlayHandler>([&](Quelm_GamePlayHandler& g) {
        g.dayOrNight = static_cast<Quelm_GamePlayHandler::DayOrNight>(lighting);
        g.mode = Quelm_GamePlayHandler::Mode::OneWay;
        g.gameplayCanvas = layout.gameplayCanvas->getComponent<Canvas>();
        g.gameoverCanvas = layout.gameoverCanvas->getComponent<Canvas>();
        g.spawnLocation = &layout.spawnPoint->transform();
        g.aud = layout.crashSound;
        g.backgroundsound = layout.backgroundSound;
        std::vector<MaterialRef>* lists[] = {&g.mat, &g.mat1, &g.mat2, &g.mat3, &g.mat4, &g.mat5, &g.mat6, &g.mat7bomb};
        for (int variant = 0; variant < kPaintVariantCount; ++variant) *lists[variant] = paintSchemes(variant);
        g.Distancetext = layout.distanceBonus;
        g.Distancetext1 = layout.distanceCaption;
        g.tex = layout.crashText;
    });

    // The speed is the dashboard's big number; the needles turn the cab's dials, seen from the
    // driver's seat. The horn's pressed look, the paint buttons under the pause menu, and the
    // run held while an advert covers it.
    addDashboardNeedles(scene);
    driver.addComponentWith<HighwaySteering>([](HighwaySteering& h) {
        for (const PlayerVehicleInfo& info : playerVehicles())
            if (info.highwayLateralGrip > 0.f)
                h.grips.push_back({info.templateName + "(Clone)", info.highwayLateralGrip});
    });
    driver.addComponent<InterstitialPause>();
    if (GameObject* horn = layout.gameplayCanvas->findChild("Horn")) addHornAnimation(*horn);
    auto* paint = scene.createObject("ColorApplier").addComponentWith<ColorApplier>([](ColorApplier& c) {
        std::vector<MaterialRef>* lists[] = {&c.mat, &c.mat1, &c.mat2, &c.mat3, &c.mat4, &c.mat5, &c.mat6, &c.mat7bomb};
        for (int variant = 0; variant < kPaintVariantCount; ++variant) *lists[variant] = paintSchemes(variant);
    });
    addPaintButtons(
        *layout.pausedButtons, ui::at(ui::Anchor::Bottom, {0.f, kPaintRowBottom}, {kPaintRowWidth, kPaintRowHeight}),
        *paint,
        {"ColorApplier.Blue", "ColorApplier.Cyan", "ColorApplier.Green", "ColorApplier.Red", "ColorApplier.Yellow"},
        {"Player", &paint::spawnedSlot, &paint::ownBodyPaint});

    // The music under the sound switch (the handler's soundtrack leads it), and the settings on
    // the pause menu's options page.
    Ref<Quelm_GamePlayHandler> handler(driver.getComponent<Quelm_GamePlayHandler>());
    const SceneMusic music = addSceneMusic(scene, true, [handler] {
        Quelm_GamePlayHandler* h = handler.get();
        return h ? h->gameplaySoundtrack.get() : nullptr;
    });
    SettingsScreenOptions settings;
    settings.music = music.music;
    settings.tracks = music.tracks;
    settings.layout = ui::at(ui::Anchor::Top, {0.f, -90.f}, {640.f, 350.f});
    mycamerafollow& follow = addFollowCamera(scene, "RoadCamera", {0.f, 15.f, -20.f}, {0.f, 0.f, 30.f}, 0.2f);
    if (Camera* eye = follow.gameObject().getComponentInChildren<Camera>(true)) {
        const Camera* run = layout.camera->getComponent<Camera>();
        eye->backgroundColor = run->backgroundColor;
        eye->farClipPlane = run->farClipPlane;
        eye->landscapeSky = run->landscapeSky;
    }
    follow.gameObject().setActive(false);
    auto* roadView = scene.createObject("RoadView").addComponentWith<RoadView>([&](RoadView& v) {
        v.rig = &follow.gameObject();
        v.runCamera = layout.camera->getComponent<Camera>();
    });
    auto* captions = roadView->gameObject().addComponentWith<ViewCaptions>([&](ViewCaptions& v) {
        v.runCamera = layout.camera->getComponent<RunCamera>();
        v.roadRig = &follow.gameObject();
    });
    settings.controls = [roadView, captions](GameObject& page) {
        auto caption = [](Button& b) {
            Text* t = b.gameObject().findChild("Text")->getComponent<Text>();
            t->bestFit = true;
            return t;
        };
        captions->cameraCaption =
            caption(ui::button(page, "Camera", ui::at(ui::Anchor::Top, {160.f, -130.f}, {290.f, 70.f}),
                               "Quelm_OptionsHandler.ChangeCamera", {}, "CAMERA VIEW: CHASE"));
        captions->roadCaption =
            caption(ui::button(page, "RoadView", ui::at(ui::Anchor::Top, {160.f, -208.f}, {290.f, 56.f}),
                               "RoadView.toggle", *roadView, {}, "ROAD VIEW: OFF"));
    };
    addSettingsScreen(*layout.optionsMenu, settings);
    // At the foot of the column, under the paint row, once the run is over.
    addChallengeButton(*layout.pausedMenu, ui::at(ui::Anchor::Bottom, {0.f, 14.f}, {280.f, 70.f}));

    // Drawn last on the driving screen, over all of it.
    GameObject& shade = ui::panel(*layout.gameplayCanvas, "PauseShade", ui::fill(), rgba(0.f, 0.f, 0.f, 0.45f));
    shade.setActive(false);
    layout.gameplayCanvas->addComponentWith<PauseShade>([&](PauseShade& p) { p.shade = &shade; });

    layout.pauseCanvas->addComponentWith<Quelm_OptionsHandler>([&](Quelm_OptionsHandler& o) {
        o.pausedMenu = layout.pausedMenu;
        o.pausedButtons = layout.pausedButtons;
        o.resumeButton = layout.resumeButton;
        o.pausedTitle = layout.pausedTitle;
        o.runOverRaise = layout.runOverRaise;
        o.optionsMenu = layout.optionsMenu;
        o.optionsMenu_PP = layout.optionsMenuPP;
    });
}

}  // namespace

void buildHighwayDay(Scene& scene) { buildRun(scene, RunLighting::Day); }
void buildHighwayNight(Scene& scene) { buildRun(scene, RunLighting::Night); }

}  // namespace bl::scenes
