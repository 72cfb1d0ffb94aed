#include "scenes/traffic_run.h"

#include <iterator>
#include <string>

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
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_authoring.h"
#include "run/overlay_backdrop.h"
#include "scenes/sounds.h"
#include "scenes/touch_pads.h"

namespace bl::scenes {
namespace {

using ui::Anchor;
using ui::at;

/// A caption above a value on the dashboard; returns the value's text.
Text& readout(GameObject& parent, const char* name, const char* caption, ui::Layout layout,
              GameObject** box = nullptr) {
    GameObject& group = ui::group(parent, name, layout);
    const float width = layout.size.x;
    ui::panel(group, "Back", ui::fill(), rgba(0.f, 0.f, 0.f, 0.45f)).getComponent<Image>()->raycastTarget = false;
    ui::text(group, "Caption", at(Anchor::Top, {0.f, -4.f}, {width - 10.f, 24.f}), caption, 18,
             rgba(0.8f, 0.85f, 0.9f));
    if (box) *box = &group;
    Text& value = ui::text(group, "Value", at(Anchor::Bottom, {0.f, 4.f}, {width - 10.f, 40.f}), "0", 32);
    value.shadow = true;
    return value;
}

/// A see-through backdrop that takes no taps.
Image& backdrop(GameObject& parent, const char* name, const ui::Layout& layout, Rgba color) {
    Image* image = ui::panel(parent, name, layout, color).getComponent<Image>();
    image->raycastTarget = false;
    return *image;
}

GameObject& badge(GameObject& parent, const char* name, const char* label, const ui::Layout& layout, Rgba color) {
    GameObject& b = backdrop(parent, name, layout, color).gameObject();
    ui::text(b, "Text", ui::fill(), label, 22);
    b.setActive(false);
    return b;
}

/// A life: a little bus in side view, its outline always there, its paint gone once lost.
GameObject& lifeIcon(GameObject& parent, int index, float x) {
    GameObject& slot =
        ui::group(parent, "Life" + std::to_string(index + 1), at(Anchor::Bottom, {x, 6.f}, {52.f, 30.f}));
    backdrop(slot, "Outline", ui::fill(0.f, 4.f, 0.f, 0.f), rgba(1.f, 1.f, 1.f, 0.18f));
    GameObject& lit = ui::group(slot, "Lit", ui::fill());
    backdrop(lit, "Body", ui::fill(0.f, 5.f, 0.f, 1.f), rgba(1.f, 0.78f, 0.1f));
    backdrop(lit, "Windows", ui::fill(5.f, 15.f, 5.f, 5.f), rgba(0.1f, 0.15f, 0.25f));
    for (float wheel : {-15.f, 15.f})
        backdrop(lit, "Wheel", at(Anchor::Bottom, {wheel, 0.f}, {11.f, 11.f}), rgba(0.08f, 0.08f, 0.08f));
    return lit;
}

/// The top right: the lives where hits end the run, else the number of hits; the pause and
/// camera buttons beside it.
void buildLives(GameObject& canvas, CarDashboardDisplay& d, TrafficRunLayout& layout) {
    const ui::Layout box = at(Anchor::TopRight, {-140.f, -20.f}, {200.f, 70.f});
    GameObject& lives = ui::group(canvas, "Lives", box);
    backdrop(lives, "Back", ui::fill(), rgba(0.f, 0.f, 0.f, 0.45f));
    ui::text(lives, "Caption", at(Anchor::Top, {0.f, -4.f}, {190.f, 24.f}), "LIVES", 18, rgba(0.8f, 0.85f, 0.9f));
    for (int i = 0; i < CarDashboardDisplay::kLives; ++i)
        d.lifeIcons[static_cast<std::size_t>(i)] = &lifeIcon(lives, i, -62.f + 62.f * static_cast<float>(i));
    d.livesPanel = &lives;

    GameObject& hits = ui::group(canvas, "Hits", box);
    backdrop(hits, "Back", ui::fill(), rgba(0.f, 0.f, 0.f, 0.45f));
    ui::text(hits, "Caption", at(Anchor::Top, {0.f, -4.f}, {190.f, 24.f}), "HITS", 18, rgba(0.8f, 0.85f, 0.9f));
    layout.crashText =
        &ui::text(hits, "Crashes", at(Anchor::Bottom, {0.f, 4.f}, {190.f, 40.f}), "0", 32, rgba(1.f, 0.45f, 0.35f));
    layout.crashText->shadow = true;
    hits.setActive(false);
    d.hitsPanel = &hits;
}

/// The bomb's gauge under the top row: its margin, and the speed against the line it must stay
/// above, with the warning under it while it drains.
void buildBombGauge(GameObject& canvas, CarDashboardDisplay& d) {
    GameObject& bomb = ui::group(canvas, "BombPanel", at(Anchor::Top, {0.f, -100.f}, {460.f, 66.f}));
    backdrop(bomb, "Back", ui::fill(), rgba(0.f, 0.f, 0.f, 0.5f));
    ui::text(bomb, "Caption", at(Anchor::TopLeft, {8.f, -4.f}, {90.f, 30.f}), "BOMB", 22, rgba(1.f, 0.5f, 0.35f),
             TextAnchor::MiddleLeft);
    backdrop(bomb, "HealthBack", at(Anchor::TopLeft, {100.f, -8.f}, {260.f, 22.f}), rgba(0.25f, 0.05f, 0.05f, 0.9f));
    d.bombBar =
        &ui::fillBar(bomb, "Health", at(Anchor::TopLeft, {102.f, -10.f}, {256.f, 18.f}), rgba(0.95f, 0.25f, 0.1f));
    d.bombBadge =
        &badge(bomb, "Armed", "ARMED", at(Anchor::TopRight, {-6.f, -6.f}, {90.f, 26.f}), rgba(0.7f, 0.f, 0.f, 0.9f));
    // The speed strip: 0 to the scale's top, the line at the bomb's speed.
    const float stripWidth = 350.f;
    ui::text(bomb, "SpeedCaption", at(Anchor::BottomLeft, {8.f, 4.f}, {90.f, 26.f}), "SPEED", 16,
             rgba(0.8f, 0.85f, 0.9f), TextAnchor::MiddleLeft);
    backdrop(bomb, "SpeedBack", at(Anchor::BottomLeft, {100.f, 8.f}, {stripWidth, 18.f}), rgba(1.f, 1.f, 1.f, 0.15f));
    d.bombSpeedBar =
        &ui::fillBar(bomb, "Speed", at(Anchor::BottomLeft, {100.f, 8.f}, {stripWidth, 18.f}), rgba(0.3f, 0.85f, 1.f));
    const float line = 100.f + stripWidth * CarDashboardDisplay::kBombLineSpeed / CarDashboardDisplay::kBombScaleTop;
    backdrop(bomb, "Line", at(Anchor::BottomLeft, {line - 2.f, 4.f}, {4.f, 26.f}), rgba(1.f, 0.9f, 0.2f));
    ui::text(bomb, "LineLabel", at(Anchor::BottomLeft, {line + 4.f, 8.f}, {60.f, 18.f}), "80", 14,
             rgba(1.f, 0.9f, 0.2f), TextAnchor::MiddleLeft);
    d.bombPanel = &bomb;

    Text& warning = ui::text(bomb, "Warning", at(Anchor::Bottom, {0.f, -40.f}, {460.f, 34.f}),
                             "SPEED UP! ABOVE 80 KM/H", 26, rgba(1.f, 0.3f, 0.2f));
    warning.bold = true;
    warning.shadow = true;
    warning.gameObject().setActive(false);
    d.bombWarningSign = &warning.gameObject();
    bomb.setActive(false);
}

/// The speedometer, in the gap left of the vehicle: the big number, and a bar that fills
/// with speed.
void buildSpeedometer(GameObject& canvas, CarDashboardDisplay& d) {
    GameObject& speedo = ui::group(canvas, "Speedometer", at(Anchor::Bottom, {-200.f, 20.f}, {240.f, 140.f}));
    backdrop(speedo, "Back", ui::fill(), rgba(0.f, 0.f, 0.f, 0.4f));
    Text& speed = ui::text(speedo, "Speed", at(Anchor::Top, {0.f, -2.f}, {230.f, 86.f}), "0", 76);
    speed.bold = true;
    speed.shadow = true;
    d.speedText = &speed;
    ui::text(speedo, "Unit", at(Anchor::Bottom, {0.f, 26.f}, {230.f, 24.f}), "KM/H", 20, rgba(0.8f, 0.85f, 0.9f));
    backdrop(speedo, "BarBack", at(Anchor::Bottom, {0.f, 8.f}, {220.f, 14.f}), rgba(1.f, 1.f, 1.f, 0.15f));
    d.speedBar =
        &ui::fillBar(speedo, "Bar", at(Anchor::Bottom, {0.f, 8.f}, {220.f, 14.f}), rgba(0.3f, 0.85f, 1.f), 0.f);
}

void buildDashboard(GameObject& canvas, TrafficRunLayout& layout) {
    auto* d = canvas.addComponent<CarDashboardDisplay>();
    // Under every other widget: the red of a hit over the road.
    Image& flash = backdrop(canvas, "CrashFlash", ui::fill(), rgba(1.f, 0.1f, 0.05f, 0.f));
    flash.gameObject().setActive(false);
    d->crashFlash = &flash;

    // The top row starts right of the banner a phone shows at the top left during the run: 320
    // units wide on a 16:9 screen, up to 370 of the canvas's on a 4:3 one.
    constexpr float kTopRowLeft = 384.f;
    constexpr Vec2 kChip{175.f, 70.f};
    constexpr float kChipStep = kChip.x + 10.f;
    d->scoreText = &readout(canvas, "Score", "SCORE", at(Anchor::TopLeft, {kTopRowLeft, -20.f}, kChip));
    d->distanceText = &readout(canvas, "Distance", "KM", at(Anchor::TopLeft, {kTopRowLeft + kChipStep, -20.f}, kChip));
    GameObject* timePanel = nullptr;
    d->timeLeftText = &readout(canvas, "TimeLeft", "TIME LEFT",
                               at(Anchor::TopLeft, {kTopRowLeft + 2.f * kChipStep, -20.f}, kChip), &timePanel);
    d->timeLeftPanel = timePanel;
    timePanel->setActive(false);
    buildLives(canvas, *d, layout);
    buildBombGauge(canvas, *d);
    buildSpeedometer(canvas, *d);

    // The badges, one row under the gauges.
    d->highSpeedBadge = &badge(canvas, "HighSpeedBadge", "HIGH SPEED", at(Anchor::Top, {-200.f, -210.f}, {190.f, 40.f}),
                               rgba(0.1f, 0.5f, 0.9f, 0.8f));
    d->highSpeedText =
        &ui::text(*d->highSpeedBadge.get(), "Seconds", at(Anchor::Right, {-4.f, 0.f}, {50.f, 40.f}), "0", 20);
    d->highSpeedBadge->findChild("Text")->getComponent<RectTransform>()->anchoredPosition.x = -24.f;
    d->comboBadge = &badge(canvas, "ComboBadge", "COMBO", at(Anchor::Top, {0.f, -210.f}, {190.f, 40.f}),
                           rgba(0.9f, 0.5f, 0.1f, 0.85f));
    d->comboBadge->findChild("Text")->getComponent<RectTransform>()->anchoredPosition.x = -30.f;
    d->comboText = &ui::text(*d->comboBadge.get(), "Combo", at(Anchor::Right, {-6.f, 0.f}, {70.f, 40.f}), "x0", 28);
    d->comboText->bold = true;
    d->oppositeBadge = &badge(canvas, "OppositeBadge", "WRONG WAY", at(Anchor::Top, {200.f, -210.f}, {190.f, 40.f}),
                              rgba(0.8f, 0.1f, 0.1f, 0.8f));
    d->oppositeText =
        &ui::text(*d->oppositeBadge.get(), "Seconds", at(Anchor::Right, {-4.f, 0.f}, {50.f, 40.f}), "0", 20);
    d->oppositeBadge->findChild("Text")->getComponent<RectTransform>()->anchoredPosition.x = -24.f;

    // What a hit cost, over the middle of the road while the flash fades.
    GameObject& crash = ui::group(canvas, "Crash", ui::centered({0.f, 50.f}, {500.f, 110.f}));
    Text& title =
        ui::text(crash, "Title", at(Anchor::Top, {0.f, 0.f}, {500.f, 70.f}), "CRASH!", 64, rgba(1.f, 0.3f, 0.2f));
    title.bold = true;
    title.shadow = true;
    Text& detail = ui::text(crash, "Detail", at(Anchor::Bottom, {0.f, 0.f}, {500.f, 40.f}), "", 30);
    detail.shadow = true;
    detail.text.reserve(32);
    d->crashSign = &crash;
    d->crashDetail = &detail;
    crash.setActive(false);
}

void buildPopups(GameObject& canvas) {
    auto* popup = canvas.addComponent<NearMissPopup>();
    for (int side = 0; side < 2; ++side) {
        // As wide as the two sides are apart, so near misses on both sides at once sit side by
        // side.
        const float width = 2.f * NearMissPopup::kSideOffset;
        GameObject& group =
            ui::group(canvas, side == 0 ? "NearMissLeft" : "NearMissRight", ui::centered({0.f, -60.f}, {width, 84.f}));
        Text& caption = ui::text(group, "Caption", at(Anchor::Top, {0.f, 0.f}, {width, 30.f}), "NEAR MISS", 22,
                                 rgba(0.6f, 1.f, 1.f));
        caption.bold = true;
        caption.shadow = true;
        Text& t = ui::text(group, "Points", at(Anchor::BottomLeft, {0.f, 0.f}, {width - 54.f, 50.f}), "+100", 30,
                           rgba(1.f, 0.85f, 0.2f), TextAnchor::MiddleRight);
        t.bold = true;
        t.shadow = true;
        Text& m = ui::text(group, "Multiplier", at(Anchor::BottomRight, {0.f, 0.f}, {54.f, 50.f}), "x1", 26,
                           rgba(1.f, 0.55f, 0.15f), TextAnchor::MiddleLeft);
        m.bold = true;
        m.shadow = true;
        // A combo past a hundred is rare, but shrinks rather than runs into the next popup.
        m.bestFit = true;
        t.bestFit = true;
        group.setActive(false);
        (side == 0 ? popup->leftText : popup->rightText) = &t;
        (side == 0 ? popup->leftMultiplier : popup->rightMultiplier) = &m;
        (side == 0 ? popup->leftPopup : popup->rightPopup) = &group;
    }
    auto* sound = canvas.addComponent<AudioSource>(sounds::nearMissWhoosh(), false, 0.8f);
    sound->playOnAwake = false;
    popup->sound = sound;
    auto* chime = canvas.addComponent<AudioSource>(sounds::nearMissChime(), false, popup->chimeVolume);
    chime->playOnAwake = false;
    popup->chime = chime;

    auto* countdown = canvas.addComponent<StartCountdown>();
    Text& count =
        ui::text(canvas, "Countdown", ui::centered({0.f, 120.f}, {500.f, 140.f}), "", 96, rgba(1.f, 0.9f, 0.3f));
    count.bold = true;
    count.shadow = true;
    countdown->label = &count;
}

void buildResults(GameObject& canvas) {
    auto* results = canvas.addComponent<ResultsPanel>();
    GameObject& panel =
        ui::panel(canvas, "ResultsPanel", ui::centered({0.f, 0.f}, {620.f, 590.f}), rgba(0.05f, 0.07f, 0.1f, 0.92f));
    results->panel = &panel;
    ui::text(panel, "Title", at(Anchor::Top, {0.f, -14.f}, {260.f, 56.f}), "RUN OVER", 42).bold = true;
    results->reasonText =
        &ui::text(panel, "Reason", at(Anchor::Top, {0.f, -74.f}, {580.f, 36.f}), "", 26, rgba(1.f, 0.55f, 0.3f));

    struct Row {
        const char* caption;
        Ref<Text> ResultsPanel::*field;
        bool money;
    };
    static constexpr Row rows[] = {
        {"Score", &ResultsPanel::scoreText, false},
        {"Distance (km)", &ResultsPanel::distanceText, false},
        {"Near misses", &ResultsPanel::nearMissText, false},
        {"High speed (s)", &ResultsPanel::highSpeedText, false},
        {"Against traffic (s)", &ResultsPanel::oppositeText, false},
        {"Best score", &ResultsPanel::bestText, false},
        {"Money earned", &ResultsPanel::moneyText, true},
        {"Distance bonuses", &ResultsPanel::distanceBonusText, true},
        {"Traffic hits", &ResultsPanel::hitMoneyText, true},
    };
    float y = -120.f;
    for (const Row& row : rows) {
        if (row.money && row.field == &ResultsPanel::moneyText) {
            backdrop(panel, "MoneyRule", at(Anchor::Top, {0.f, y - 4.f}, {560.f, 2.f}), rgba(1.f, 1.f, 1.f, 0.25f));
            y -= 12.f;
        }
        const Rgba captionColour = row.money ? rgba(0.75f, 0.95f, 0.75f) : rgba(0.8f, 0.85f, 0.9f);
        ui::text(panel, row.caption, at(Anchor::Top, {-120.f, y}, {300.f, 38.f}), row.caption, 24, captionColour,
                 TextAnchor::MiddleLeft);
        results->*row.field =
            &ui::text(panel, std::string(row.caption) + "Value", at(Anchor::Top, {170.f, y}, {220.f, 38.f}), "0", 28,
                      row.money ? rgba(0.6f, 1.f, 0.6f) : colors::white, TextAnchor::MiddleRight);
        // The badge stands on the best's own row, between its caption and the number, clear
        // of the title above.
        if (row.field == &ResultsPanel::bestText) {
            GameObject& best =
                ui::panel(panel, "NewBest", at(Anchor::Top, {10.f, y - 3.f}, {150.f, 32.f}), rgba(1.f, 0.75f, 0.1f));
            best.getComponent<Image>()->raycastTarget = false;
            ui::text(best, "Text", ui::fill(), "NEW BEST", 20, rgba(0.15f, 0.08f, 0.f)).bold = true;
            best.setActive(false);
            results->newBestBadge = &best;
        }
        y -= 42.f;
    }
    backdrop(panel, "TotalBack", at(Anchor::Top, {0.f, y - 6.f}, {580.f, 54.f}), rgba(0.2f, 0.45f, 0.2f, 0.6f));
    Text& caption = ui::text(panel, "Total", at(Anchor::Top, {-120.f, y - 10.f}, {300.f, 46.f}), "To the garage", 28,
                             colors::white, TextAnchor::MiddleLeft);
    caption.bold = true;
    results->totalText = &ui::text(panel, "TotalValue", at(Anchor::Top, {170.f, y - 10.f}, {220.f, 46.f}), "+0", 34,
                                   rgba(0.6f, 1.f, 0.6f), TextAnchor::MiddleRight);
    results->totalText->bold = true;
}

/// The pause menu: a column at the left, clear of the results panel in the middle, since the
/// end of a run shows both.
/// The phone's driving controls: steering on the left thumb, pedals on the right, each held
/// button a pointer-down / pointer-up pair.
void buildTouchControls(GameObject& canvas) {
    // A tap of the steering is a lane change: the vehicle straightens up once it is let go.
    canvas.addComponent<TouchDrivingControls>()->straightenOnRelease = true;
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
    const ui::Layout column = at(Anchor::Left, {10.f, 0.f}, {300.f, kPauseMenuHeight});
    GameObject& menu = ui::panel(canvas, "PausedMenu", column, rgba(0.05f, 0.07f, 0.1f, 0.96f));
    layout.pausedTitle =
        &ui::text(menu, "Title", at(Anchor::Top, {0.f, -20.f}, {280.f, 60.f}), "PAUSED", 40).gameObject();
    menu.setActive(false);
    layout.pausedMenu = &menu;

    // Four buttons under the title, the last well above the paint row at the foot of the
    // column (the run scene adds it).
    GameObject& buttons = ui::group(canvas, "PausedButtons", column);
    const Vec2 size{240.f, 80.f};
    constexpr float kFirst = -100.f;
    constexpr float kStep = 95.f;
    layout.resumeButton = &ui::button(buttons, "Resume", at(Anchor::Top, {0.f, kFirst}, size),
                                      "Quelm_OptionsHandler.ResumeGame", {}, "RESUME")
                               .gameObject();
    ui::button(buttons, "Restart", at(Anchor::Top, {0.f, kFirst - kStep}, size), "Quelm_OptionsHandler.RestartGame", {},
               "RESTART");
    ui::button(buttons, "MainMenu", at(Anchor::Top, {0.f, kFirst - 2.f * kStep}, size), "Quelm_OptionsHandler.MainMenu",
               {}, "GARAGE");
    ui::button(buttons, "Options", at(Anchor::Top, {0.f, kFirst - 3.f * kStep}, size),
               "Quelm_OptionsHandler.OptionsMenu", true, "OPTIONS");
    static_assert(-(kFirst - 3.f * kStep) + 80.f + 20.f <= kPauseMenuHeight - kPaintRowBottom - kPaintRowHeight,
                  "the options button keeps clear of the paint row");
    buttons.setActive(false);
    layout.pausedButtons = &buttons;
    // Once the run is over the title and resume go: what is left (restart to the paint row)
    // moves up to the middle of the column.
    const float restartTop = -(kFirst - kStep);
    const float left = kPauseMenuHeight - kPaintRowBottom - restartTop;
    layout.runOverRaise = restartTop - (kPauseMenuHeight - left) / 2.f;

    // Two options pages: the plain one, which the run scene fills with the settings screen, and
    // the one with the image-effect switches that a build with post-processing shows instead.
    GameObject* pages[2] = {};
    const char* names[2] = {"OptionsMenu", "OptionsMenu_PP"};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        GameObject& page =
            ui::panel(canvas, names[i], ui::centered({0.f, 0.f}, {700.f, 560.f}), rgba(0.05f, 0.07f, 0.1f, 0.96f));
        ui::text(page, "Title", at(Anchor::Top, {0.f, -20.f}, {380.f, 60.f}), "OPTIONS", 36);
        if (i == 1)
            ui::button(page, "Camera", at(Anchor::Top, {0.f, -120.f}, {300.f, 80.f}),
                       "Quelm_OptionsHandler.ChangeCamera", {}, "CAMERA VIEW");
        ui::button(page, "Back", at(Anchor::Bottom, {0.f, 30.f}, {240.f, 80.f}), "Quelm_OptionsHandler.OptionsMenu",
                   false, "BACK");
        page.setActive(false);
        // Over everything of the run, the results and the pause column too.
        addOverlayBackdrop(page, canvas);
        pages[i] = &page;
    }
    layout.optionsMenu = pages[0];
    layout.optionsMenuPP = pages[1];
}

void buildRunSounds(Scene& scene, TrafficRunLayout& layout) {
    GameObject& holder = scene.createObject("RunSounds");
    auto* crashSource = holder.addComponent<AudioSource>(sounds::crash(), false, 0.75f);
    crashSource->playOnAwake = false;
    layout.crashSound = crashSource;
    // The open road under everything, quiet: the player's vehicle adds its own wind as it
    // gathers speed.
    GameObject& background = scene.createObject("BackgroundSound", &holder);
    background.addComponent<AudioSource>(sounds::roadside(), true, 0.15f)->bus = AudioBus::Engine;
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
    cam->landscapeSky = true;
    camera.addComponent<RunCamera>();
    layout.camera = &camera;

    GameObject& hud = ui::canvas(scene, "GameplayCanvas", 0);
    buildDashboard(hud, layout);
    buildPopups(hud);
    // The distance bonus at the left, clear of the popups in the middle.
    Text& bonus =
        ui::text(hud, "Distancetext", at(Anchor::Left, {20.f, 80.f}, {300.f, 60.f}), "", 44, rgba(0.4f, 1.f, 0.4f));
    bonus.bold = true;
    bonus.shadow = true;
    layout.distanceBonus = &bonus.gameObject();
    layout.distanceBonus->setActive(false);
    Text& bonusCaption =
        ui::text(*layout.distanceBonus, "Distancetext1", at(Anchor::Bottom, {0.f, -34.f}, {300.f, 34.f}), "", 24);
    bonusCaption.shadow = true;
    layout.distanceCaption = &bonusCaption.gameObject();
    layout.gameplayCanvas = &hud;
    layout.pauseButton = &ui::button(hud, "Pause", at(Anchor::TopRight, {-20.f, -20.f}, {110.f, 70.f}),
                                     "Quelm_GamePlayHandler.PausedMenu", {}, "II");
    layout.cameraButton = &ui::button(hud, "Camera", at(Anchor::TopRight, {-20.f, -100.f}, {110.f, 70.f}),
                                      "Quelm_OptionsHandler.ChangeCamera", {}, "CAM");

    GameObject& over = ui::canvas(scene, "GameoverCanvas", 10);
    buildResults(over);
    layout.gameoverCanvas = &over;
    buildTouchControls(hud);
    layout.pauseCanvas = &ui::canvas(scene, "PauseCanvas", 20);
    buildPauseMenu(*layout.pauseCanvas, layout);
    // Paused, the road's controls dim behind the menu; at the end of a run the results, on
    // their own canvas above, stay clear beside it.
    addOverlayBackdrop(*layout.pausedMenu, hud);
    buildRunSounds(scene, layout);
    return layout;
}

}  // namespace bl::scenes
