#include "platform/audio/audio_source.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "run/gameplay_handler.h"
#include "run/options_handler.h"
#include "scenes/build_list.h"
#include "scenes/paint_schemes.h"
#include "scenes/traffic_run.h"

namespace bl::scenes {
namespace {

/// A run scene: the template's highway and screens, driven by the game-play handler and its
/// pause menu. Both scenes are authored as one-way runs; the stored mode choice replaces that
/// unless it is the fifth choice.
void buildRun(Scene& scene, RunLighting lighting) {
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

    layout.pauseCanvas->addComponentWith<Quelm_OptionsHandler>([&](Quelm_OptionsHandler& o) {
        o.pausedMenu = layout.pausedMenu;
        o.pausedButtons = layout.pausedButtons;
        o.resumeButton = layout.resumeButton;
        o.optionsMenu = layout.optionsMenu;
        o.optionsMenu_PP = layout.optionsMenuPP;
    });
}

}  // namespace

void buildHighwayDay(Scene& scene) { buildRun(scene, RunLighting::Day); }
void buildHighwayNight(Scene& scene) { buildRun(scene, RunLighting::Night); }

}  // namespace bl::scenes
