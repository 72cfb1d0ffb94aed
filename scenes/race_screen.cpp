/*
 * Builds the whole user interface of a race scene in code and hands it over as one RaceUI
 * component. buildRaceScreen creates the RaceUI first, then passes it through a chain of builders;
 * they make the widgets and store references to the changing ones in its fields, so they share no
 * state but that object. The texts mostly start empty and the state panels start hidden. Buttons
 * are tied to behaviour by operation names such as "RaceUI.Restart". The driving display, the
 * state screens, the pop-up and the fade each get a canvas of their own, stacked in that order.
 */
#include "scenes/race_screen.h"

#include <array>
#include <string>

#include "core/keys.h"
#include "platform/engine/game_object.h"
#include "platform/engine/number_format.h"
#include "platform/store/save_store.h"
#include "platform/traffic/touch_driving.h"
#include "platform/ui/ui_authoring.h"
#include "race/race_popup.h"
#include "race/race_ui.h"
#include "scenes/challenge_card.h"
#include "scenes/garage_layout.h"
#include "scenes/paint_race.h"
#include "scenes/paint_schemes.h"
#include "scenes/touch_pads.h"
#include "scenes/track_map_view.h"

namespace bl::scenes {
namespace {

using ui::Anchor;
using ui::at;

// Layout, in the canvas's 1280 x 720 units. The standard banner the race manager asks for
// covers the top-left 320 x 50 on a 16:9 screen and, measured in the canvas's units, up to
// 370 x 58 on a 4:3 one; nothing the player reads or taps goes under it. The thumbs rest
// bottom left (steering) and bottom right (pedals); the gauges sit between them.
constexpr float kBannerWidth = 370.f;
// Two things hang from this height: the standings start 58 + 26 = 84 units below the top edge, and
// the title of the completion screen 58 + 24 = 82. A taller banner moves both down.
constexpr float kBannerHeight = 58.f;
constexpr float kMargin = 16.f;

namespace palette {
// The last number of each colour is its opacity. At 0.6 a state panel dims the race but leaves it
// visible, while the page colour at 0.92 nearly covers it, so that rows of text stay readable.
inline constexpr Rgba backdrop{0.f, 0.f, 0.f, 0.6f};
inline constexpr Rgba chip{0.04f, 0.05f, 0.08f, 0.62f};
inline constexpr Rgba page{0.05f, 0.07f, 0.1f, 0.92f};
inline constexpr Rgba accent{0.95f, 0.78f, 0.15f, 1.f};  // what can be tapped
inline constexpr Rgba quiet{0.75f, 0.78f, 0.82f, 1.f};
inline constexpr Rgba money{0.45f, 0.95f, 0.45f, 1.f};
inline constexpr Rgba danger{0.95f, 0.22f, 0.18f, 1.f};
inline constexpr Rgba caption{0.72f, 0.77f, 0.84f, 1.f};
inline constexpr Rgba pad{1.f, 1.f, 1.f, 0.22f};
inline constexpr Rgba gold{0.98f, 0.8f, 0.2f, 1.f};
inline constexpr Rgba silver{0.78f, 0.8f, 0.84f, 1.f};
inline constexpr Rgba bronze{0.8f, 0.5f, 0.25f, 1.f};
}  // namespace palette

// Three sizes of type on a screen: headline, value, label.
constexpr int kHeadline = 44;
constexpr int kValue = 28;
constexpr int kLabel = 20;

/// A backdrop that lets taps through (a chip behind read-outs, not a control).
GameObject& chip(GameObject& parent, std::string name, const ui::Layout& layout, Rgba colour = palette::chip) {
    // The Image is used without a check, so this relies on ui::panel having put one on the object.
    GameObject& o = ui::panel(parent, std::move(name), layout, colour);
    o.getComponent<Image>()->raycastTarget = false;
    return o;
}

// Returns the text it was given, so a call can wrap ui::text and the caller can still take the
// address of the result for a RaceUI field.
Text& bold(Text& t) {
    t.bold = true;
    return t;
}

/// Bold, with a shadow: for texts that stand on the picture itself, not on a chip.
Text& floating(Text& t) {
    t.bold = true;
    t.shadow = true;
    return t;
}

// The operation is plain text in the form "Component.Method", so the compiler does not catch a
// misspelt or renamed one. Operations that take no value leave arg empty.
Button& action(GameObject& parent, std::string name, const ui::Layout& layout, std::string operation, std::string label,
               Rgba colour = palette::accent, OperationArg arg = {}) {
    Button& b = ui::button(parent, std::move(name), layout, std::move(operation), std::move(arg), std::move(label));
    b.gameObject().getComponent<Image>()->color = colour;
    return b;
}

/// A full-screen state panel, hidden until its state comes.
GameObject& statePanel(GameObject& canvas, std::string name, Rgba colour = palette::backdrop) {
    // The panel is hidden before it has any content; the builders go on filling it through the
    // returned reference.
    GameObject& o = ui::panel(canvas, std::move(name), ui::fill(), colour);
    o.setActive(false);
    return o;
}

/// RESTART with its price under the word; the race screen hides it where a restart cannot act
/// and writes the price (FREE, or the entry fee) when the race starts.
Button& restartButton(RaceUI& r, GameObject& parent, const ui::Layout& layout) {
    // The button's own label stays empty because the word and the price are separate texts.
    // Together they need 6 + 44 + 32 + 8 = 90 units of height, so a layout passed in should be at
    // least that tall; the callers here use 92.
    Button& b = action(parent, "Restart", layout, "RaceUI.Restart", "");
    bold(ui::text(b.gameObject(), "Word", at(Anchor::Top, {0.f, -6.f}, {280.f, 44.f}), "RESTART", kValue,
                  colors::black));
    Text& price = bold(ui::text(b.gameObject(), "Price", at(Anchor::Bottom, {0.f, 8.f}, {280.f, 32.f}), "", kLabel + 2,
                                rgba(0.05f, 0.3f, 0.05f)));
    // Room for 16 characters up front, so that a short price can be written in place without a new
    // allocation.
    price.text.reserve(16);
    // The two lists grow in step: entry i of one belongs to the same button as entry i of the
    // other. The pause panel comes first, then the fail panel, then the seven completion panels,
    // nine entries in all.
    r.restartButtons.emplace_back(&b.gameObject());
    r.restartPrices.emplace_back(&price);
    return b;
}

// ---- the head-up display ----

void buildTopStrip(GameObject& hud, RacingUI& r) {
    constexpr float kStripWidth = 520.f;
    // Checked when compiling: half of 1280 less half of 520 leaves 380 units on the left, ten more
    // than the banner takes. A strip of 540 would leave exactly 370 and fail.
    static_assert(kReferenceResolution.x / 2 - kStripWidth / 2 > kBannerWidth, "the strip clears the banner");
    GameObject& strip = chip(hud, "PositionLap", at(Anchor::Top, {0.f, -10.f}, {kStripWidth, 84.f}));
    r.rank = &bold(ui::text(strip, "Rank", at(Anchor::Left, {16.f, 0.f}, {240.f, 70.f}), "", kHeadline, colors::white,
                            TextAnchor::MiddleLeft));
    r.lap = &bold(ui::text(strip, "Lap", at(Anchor::Right, {-16.f, 0.f}, {240.f, 70.f}), "", kHeadline, colors::white,
                           TextAnchor::MiddleRight));
    // Wider than the strip, and so reaching over the banner's columns, which is possible because
    // it starts 100 units down, below the banner's 58.
    r.raceInfo = &floating(ui::text(hud, "RaceInfo", at(Anchor::Top, {0.f, -100.f}, {760.f, 48.f}), "", kValue));
}

void buildTimes(GameObject& hud, RacingUI& r) {
    // Starts at 112, ten units under the pause button, which ends at 10 + 92 = 102. The last of
    // the four rows ends at 6 + 3 * 35 + 34 = 145, inside the 150 of the chip.
    GameObject& times = chip(hud, "Times", at(Anchor::TopRight, {-kMargin, -112.f}, {290.f, 150.f}));
    // The two arrays run in parallel: names[i] is the object made for the field rows[i] points to.
    // Change their order together, and the count in the loop with them.
    Ref<Text>* rows[] = {&r.currentLapTime, &r.previousLapTime, &r.bestLapTime, &r.totalTime};
    const char* names[] = {"CurrentLapTime", "PreviousLapTime", "BestLapTime", "TotalTime"};
    for (int i = 0; i < 4; ++i)
        *rows[i] =
            &ui::text(times, names[i], at(Anchor::Top, {0.f, -6.f - 35.f * static_cast<float>(i)}, {266.f, 34.f}), "",
                      kValue - 4, colors::white, TextAnchor::MiddleRight);
}

void buildStandings(GameObject& hud, RacingUI& r, int rows) {
    // Down the left edge, under the banner and above the steering pads.
    const float rowHeight = 32.f;
    // Sized for eight rows: from 84 down to 84 + 8 * 32 = 340, well above the steering pads, whose
    // top is at 720 - 150 = 570. The number of rows is not limited here, so a larger one runs on
    // below the group.
    GameObject& list = ui::group(hud, "InRaceStandings",
                                 at(Anchor::TopLeft, {kMargin, -(kBannerHeight + 26.f)}, {250.f, rowHeight * 8.f}));
    for (int i = 0; i < rows; ++i) {
        GameObject& row =
            chip(list, "Row" + std::to_string(i + 1),
                 at(Anchor::TopLeft, {0.f, -rowHeight * static_cast<float>(i)}, {250.f, rowHeight - 3.f}));
        // A row has space for a place and a name only; the other fields of RacerInfoUI keep their
        // defaults.
        RacerInfoUI info;
        info.position = &bold(ui::text(row, "Position", at(Anchor::Left, {6.f, 0.f}, {34.f, 28.f}), "", kLabel,
                                       colors::white, TextAnchor::MiddleCenter));
        info.name = &ui::text(row, "Name", at(Anchor::Left, {46.f, 0.f}, {198.f, 28.f}), "", kLabel, colors::white,
                              TextAnchor::MiddleLeft);
        // A long name shrinks to the 198 units beside the place number.
        info.name->bestFit = true;
        // The order of the entries is the order on the screen, with entry 0 as the top row.
        r.inRaceStandings.push_back(info);
    }
}

void buildCentre(GameObject& hud, RacingUI& r) {
    // The countdown and the finish text are centred on the same point and both start empty. Words
    // in both at once would overlap.
    r.countdown =
        &floating(ui::text(hud, "Countdown", ui::centered({0.f, 150.f}, {600.f, 180.f}), "", 150, palette::accent));
    r.finishedText =
        &floating(ui::text(hud, "FinishedText", ui::centered({0.f, 150.f}, {900.f, 100.f}), "", 64, palette::accent));
    Image& sign =
        ui::image(hud, "WrongWay", ui::centered({0.f, -30.f}, {440.f, 78.f}), rgba(0.8f, 0.08f, 0.06f, 0.85f));
    sign.raycastTarget = false;
    // This turns off the image component and not its object. The words are a separate text that
    // starts empty, so showing the sign takes two steps: enabling the image and writing the text.
    sign.setEnabled(false);
    r.wrongwayImage = &sign;
    r.wrongwayText = &floating(ui::text(hud, "WrongWayText", ui::centered({0.f, -30.f}, {440.f, 78.f}), "", kHeadline));
}

/// The gauges between the thumbs: a dial with its needle, the speed and gear, the NOS bar.
void buildGauges(GameObject& hud, VehicleUI& v) {
    // Centred and 440 wide, the gauges run from 420 to 860. The steering pads end at 300 and the
    // brake begins at 980, so there is room on both sides for the thumbs.
    GameObject& gauge = chip(hud, "Gauges", at(Anchor::Bottom, {0.f, 10.f}, {440.f, 150.f}));
    GameObject& dial = chip(gauge, "Dial", at(Anchor::Left, {10.f, 6.f}, {132.f, 132.f}), rgba(0.f, 0.f, 0.f, 0.5f));
    // Ticks every 30 degrees over the needle's sweep, in the needle's own angles.
    for (int i = 0; i <= 8; ++i) {
        // An unseen bar 124 long, centred on the dial, with the mark at its left end. Turning the
        // bar about its centre carries the mark round the rim, 62 units out, with no sine or
        // cosine needed.
        GameObject& tick = ui::group(dial, "Tick" + std::to_string(i), ui::centered({0.f, 0.f}, {124.f, 4.f}));
        chip(tick, "Mark", at(Anchor::Left, {0.f, 0.f}, {14.f, 4.f}), i >= 7 ? palette::danger : palette::quiet);
        // Tick 0 stands at 20 degrees (lower left), tick 3 at -70 (near the top) and tick 8 at
        // -220 (lower right), a sweep of 240 degrees. The needle must be turned over the same
        // range for the marks to mean anything.
        tick.transform().setLocalEulerAngles({0.f, 0.f, 20.f - 30.f * static_cast<float>(i)});
    }
    // The needle points left of its pivot, so its angles sweep from lower left over the top to
    // lower right, as a speedometer reads.
    GameObject& needle = ui::group(dial, "Needle", {Vec2(0.5f), Vec2(0.5f), {1.f, 0.5f}, Vec2(0.f), {58.f, 5.f}});
    chip(needle, "Blade", ui::fill(), palette::danger);
    // The pivot is at the right end of the group and lies on the dial's centre, so turning this
    // transform swings the blade like a clock hand. At 58 units long its tip stays inside the rim
    // at 62.
    v.needle1 = needle.getComponent<RectTransform>();
    chip(dial, "Hub", ui::centered({0.f, 0.f}, {14.f, 14.f}), palette::quiet);

    v.currentSpeed = &bold(ui::text(gauge, "Speed", at(Anchor::TopLeft, {152.f, -8.f}, {200.f, 70.f}), "0KPH",
                                    kHeadline, colors::white, TextAnchor::MiddleLeft));
    v.currentSpeed->bestFit = true;
    ui::text(gauge, "GearCaption", at(Anchor::TopRight, {-12.f, -8.f}, {70.f, 22.f}), "GEAR", kLabel, palette::caption);
    v.currentGear = &bold(ui::text(gauge, "Gear", at(Anchor::TopRight, {-12.f, -28.f}, {70.f, 52.f}), "0", kHeadline));
    ui::text(gauge, "NosCaption", at(Anchor::BottomLeft, {152.f, 46.f}, {120.f, 22.f}), "NOS", kLabel, palette::caption,
             TextAnchor::MiddleLeft);
    // The backing is larger than the bar by 3 units on each side, which leaves a dark rim that
    // shows the full length while the bar itself is empty.
    GameObject& bar =
        chip(gauge, "NitroBack", at(Anchor::BottomLeft, {152.f, 16.f}, {272.f, 24.f}), rgba(0.f, 0.f, 0.f, 0.6f));
    v.nitroBar = &ui::fillBar(bar, "Nitro", ui::fill(3.f), rgba(0.25f, 0.7f, 1.f), 0.f);
}

void buildDriftHud(GameObject& hud, DriftingUI& drift) {
    // Fills the whole display, so its texts are placed from the screen's edges like the others,
    // yet the drift read-outs can be shown or hidden through this one object.
    GameObject& panel = ui::group(hud, "DriftPanel", ui::fill());
    drift.driftPanel = &panel;
    // A drift race has no place to show: its points take the place's half of the top strip.
    drift.totalDriftPoints = &bold(ui::text(panel, "TotalDriftPoints", at(Anchor::Top, {-124.f, -17.f}, {240.f, 70.f}),
                                            "", kHeadline, colors::white, TextAnchor::MiddleLeft));
    // This text covers exactly the rectangle of the rank in the top strip: x from -244 to -4 and
    // 10 + 7 = 17 units down. If the strip moves, this has to move too. Best fit keeps a large
    // total inside the 240 units.
    drift.totalDriftPoints->bestFit = true;
    drift.currentDriftPoints =
        &floating(ui::text(panel, "CurrentDriftPoints", at(Anchor::Top, {-70.f, -206.f}, {320.f, 40.f}), "", kValue,
                           palette::money, TextAnchor::MiddleRight));
    drift.driftMultiplier =
        &floating(ui::text(panel, "DriftMultiplier", at(Anchor::Top, {130.f, -206.f}, {120.f, 40.f}), "", kValue,
                           palette::accent, TextAnchor::MiddleLeft));
    drift.driftStatus =
        &floating(ui::text(panel, "DriftStatus", at(Anchor::Top, {0.f, -250.f}, {520.f, 40.f}), "", kValue));
    // Ten units below the lap times, which end at 112 + 150 = 262.
    GameObject& medals = chip(panel, "MedalPoints", at(Anchor::TopRight, {-kMargin, -272.f}, {290.f, 110.f}));
    // Ties a medal's caption and colour to the reference its points go into, so that one loop can
    // fill all three fields without mixing them up.
    struct Line {
        const char* name;
        const char* label;
        Rgba colour;
        Ref<Text>* field;
    };
    const Line lines[] = {{"GoldPoints", "GOLD", palette::gold, &drift.goldPoints},
                          {"SilverPoints", "SILVER", palette::silver, &drift.silverPoints},
                          {"BronzePoints", "BRONZE", palette::bronze, &drift.bronzePoints}};
    for (int i = 0; i < 3; ++i) {
        const float y = -6.f - 34.f * static_cast<float>(i);
        ui::text(medals, std::string(lines[i].name) + "Caption", at(Anchor::TopLeft, {12.f, y}, {120.f, 32.f}),
                 lines[i].label, kLabel, lines[i].colour, TextAnchor::MiddleLeft);
        *lines[i].field = &ui::text(medals, lines[i].name, at(Anchor::TopRight, {-12.f, y}, {150.f, 32.f}), "", kLabel,
                                    colors::white, TextAnchor::MiddleRight);
    }
    // Starts off, because in other kinds of race the rank stands where the drift total would be
    // drawn.
    panel.setActive(false);
}

/// Steering under the left thumb, the pedals, the handbrake and NOS under the right, pause at
/// the top right.
void buildDrivingControls(GameObject& hud) {
    hud.addComponent<TouchDrivingControls>();
    // Each pad names one action for the press and one for the release, since these controls are
    // held, not tapped. The upper pads clear the lower ones by 20 units: NOS starts at 210 above
    // the gas pedal's top at 190, the handbrake at 150 above the brake's top at 130.
    static constexpr TouchPad pads[] = {
        {"SteerLeft", "<", Anchor::BottomLeft, {20.f, 20.f}, {130.f, 130.f}, "LeftDown", "LeftUp"},
        {"SteerRight", ">", Anchor::BottomLeft, {170.f, 20.f}, {130.f, 130.f}, "RightDown", "RightUp"},
        {"Gas", "GAS", Anchor::BottomRight, {-20.f, 20.f}, {130.f, 170.f}, "GasDown", "GasUp"},
        {"Brake", "BRAKE", Anchor::BottomRight, {-170.f, 20.f}, {130.f, 110.f}, "BrakeDown", "BrakeUp"},
        {"Nos", "NOS", Anchor::BottomRight, {-20.f, 210.f}, {130.f, 96.f}, "NosDown", "NosUp"},
        // Over the brake, where the thumb slides to throw the tail out in a drift.
        {"Handbrake",
         "HAND\nBRAKE",
         Anchor::BottomRight,
         {-170.f, 150.f},
         {130.f, 96.f},
         "HandbrakeDown",
         "HandbrakeUp"},
    };
    addTouchPads(hud, pads, {palette::pad, kValue, true});
    action(hud, "Pause", at(Anchor::TopRight, {-kMargin, -10.f}, {110.f, 92.f}), "RaceUI.PauseResume", "II");
}

// The driving display hangs from the one object returned here, so it can be shown or hidden as a
// whole; the drift panel inside keeps its own switch.
GameObject& buildRacePanel(GameObject& canvas, RaceUI& r, const RaceScreenOptions& options) {
    GameObject& hud = ui::group(canvas, "RacePanel", ui::fill());
    buildTopStrip(hud, r.racingUI);
    buildTimes(hud, r.racingUI);
    buildStandings(hud, r.racingUI, options.standingsRows);
    buildDriftHud(hud, r.driftUI);
    buildGauges(hud, r.vehicleUI);
    buildDrivingControls(hud);
    buildCentre(hud, r.racingUI);
    addTrackMap(hud, r.racingUI.playerColor);
    return hud;
}

// ---- the screens of the race states ----

void buildStartingGrid(GameObject& canvas, RaceUI& r, const RaceScreenOptions& options) {
    GameObject& panel = statePanel(canvas, "StartingGridPanel");
    r.startingGridPanel = &panel;
    bold(ui::text(panel, "Title", at(Anchor::Top, {0.f, -70.f}, {700.f, 60.f}), "STARTING GRID", kHeadline));
    // Two staggered columns, pole on the left, as the cars stand on the grid.
    for (int i = 0; i < options.tableRows; ++i) {
        // Two slots share a step of 90 units, the right one 40 lower: slots 0 to 3 start at -150,
        // -190, -240 and -280. Eight slots end at 530, above the START button at 580; a tenth
        // would reach 620 and run into it.
        const bool left = i % 2 == 0;
        const float y = -150.f - 90.f * static_cast<float>(i / 2) - (left ? 0.f : 40.f);
        GameObject& slot = chip(panel, "Slot" + std::to_string(i + 1),
                                at(Anchor::Top, {left ? -240.f : 240.f, y}, {430.f, 70.f}), palette::page);
        RacerInfoUI row;
        row.position = &bold(
            ui::text(slot, "Position", at(Anchor::Left, {8.f, 0.f}, {56.f, 60.f}), "", kHeadline, palette::accent));
        row.name = &bold(ui::text(slot, "Name", at(Anchor::TopLeft, {76.f, -4.f}, {340.f, 34.f}), "", kValue,
                                  colors::white, TextAnchor::MiddleLeft));
        row.vehicleName = &ui::text(slot, "VehicleName", at(Anchor::BottomLeft, {76.f, 4.f}, {340.f, 28.f}), "", kLabel,
                                    palette::caption, TextAnchor::MiddleLeft);
        r.startingGrid.push_back(row);
    }
    // The delay before the countdown travels with the button as the argument of its operation; the
    // other buttons here pass none. The button's object is kept too, so that it can be hidden
    // apart from the panel.
    r.startButton = &action(panel, "StartRace", at(Anchor::Bottom, {0.f, 40.f}, {320.f, 100.f}),
                            "RaceUI.StartCountDown", "START", palette::accent, OperationArg(options.startDelay))
                         .gameObject();
}

void buildPause(GameObject& canvas, RaceUI& r) {
    GameObject& panel = statePanel(canvas, "PausePanel");
    r.pausePanel = &panel;
    // The three buttons end at 370 + 92 = 462 of the box's 500 units. A further button needs a
    // taller box.
    GameObject& box = ui::panel(panel, "Box", ui::centered({0.f, -10.f}, {440.f, 500.f}), palette::page);
    bold(ui::text(box, "Title", at(Anchor::Top, {0.f, -24.f}, {400.f, 60.f}), "PAUSED", kHeadline));
    const Vec2 size{320.f, 92.f};
    // The same operation as the pause button on the driving display: one call both pauses and
    // resumes.
    action(box, "Resume", at(Anchor::Top, {0.f, -110.f}, size), "RaceUI.PauseResume", "RESUME");
    restartButton(r, box, at(Anchor::Top, {0.f, -230.f}, size));
    action(box, "Exit", at(Anchor::Top, {0.f, -370.f}, size), "RaceUI.Exit", "GARAGE", palette::quiet);
}

void buildFail(GameObject& canvas, RaceUI& r) {
    GameObject& panel = statePanel(canvas, "FailRacePanel", rgba(0.18f, 0.f, 0.f, 0.6f));
    r.failRacePanel = &panel;
    // Title and reason start empty, because how the race was lost is known only once it happens.
    r.failTitle =
        &floating(ui::text(panel, "FailTitle", ui::centered({0.f, 150.f}, {900.f, 100.f}), "", 72, palette::danger));
    r.failReason = &ui::text(panel, "FailReason", ui::centered({0.f, 70.f}, {900.f, 50.f}), "", kValue);
    const Vec2 size{300.f, 92.f};
    restartButton(r, panel, ui::centered({-170.f, -80.f}, size));
    action(panel, "Exit", ui::centered({170.f, -80.f}, size), "RaceUI.Exit", "GARAGE", palette::quiet);
}

void buildRaceResults(GameObject& area, RaceUI& r, const RaceScreenOptions& options) {
    GameObject& panel = ui::group(area, "RaceResultsPanel", ui::fill());
    r.raceResultsPanel = &panel;
    struct Column {
        const char* caption;
        float x;
        float width;
        TextAnchor align;
    };
    // The captions and the cells both take their place from this table, which keeps values under
    // their headings. Columns are 10 units apart and the last ends at 750 + 180 = 930, the full
    // width of the area.
    const Column columns[] = {{"POS", 0.f, 60.f, TextAnchor::MiddleCenter},
                              {"DRIVER", 70.f, 300.f, TextAnchor::MiddleLeft},
                              {"CAR", 380.f, 200.f, TextAnchor::MiddleLeft},
                              {"BEST LAP", 590.f, 150.f, TextAnchor::MiddleRight},
                              {"TIME", 750.f, 180.f, TextAnchor::MiddleRight}};
    for (const Column& c : columns)
        ui::text(panel, std::string("Caption") + c.caption, at(Anchor::TopLeft, {c.x, 0.f}, {c.width, 28.f}), c.caption,
                 kLabel, palette::caption, c.align);
    // Eight rows end at 32 + 7 * 40 + 36 = 348 of the area's 360 units. A ninth would end at 388,
    // over the reward lines below.
    const float rowHeight = 40.f;
    for (int i = 0; i < options.tableRows; ++i) {
        GameObject& line =
            chip(panel, "Row" + std::to_string(i + 1),
                 at(Anchor::TopLeft, {0.f, -32.f - rowHeight * static_cast<float>(i)}, {930.f, rowHeight - 4.f}));
        // Makes the text for one column of the current row, inset by 6 units on each side. The
        // argument is an index into columns, so the calls below must follow any change in the
        // order of that table.
        auto cell = [&](int column) -> Text* {
            const Column& c = columns[column];
            Text& t = ui::text(line, c.caption, at(Anchor::Left, {c.x + 6.f, 0.f}, {c.width - 12.f, 34.f}), "",
                               kLabel + 2, colors::white, c.align);
            t.bestFit = true;
            return &t;
        };
        RacerInfoUI row;
        row.position = &bold(*cell(0));
        row.name = cell(1);
        row.vehicleName = cell(2);
        row.bestLapTime = cell(3);
        row.totalTime = cell(4);
        r.raceResults.push_back(row);
    }
}

void buildDriftResults(GameObject& area, RaceUI& r) {
    // Fills the same area as the table of race results, so the two are alternatives: with both
    // showing, their texts would lie on top of each other.
    GameObject& panel = ui::group(area, "DriftResultsPanel", ui::fill());
    r.driftResultsPanel = &panel;
    DriftResults& d = r.driftResults;
    // lines and names are matched by index. The first entry, the total, gets the larger type: 44 -
    // 8 = 36 against 28.
    Ref<Text>* lines[] = {&d.totalPoints, &d.driftRaceTime, &d.bestDrift, &d.longestDrift};
    const char* names[] = {"TotalPoints", "DriftRaceTime", "BestDrift", "LongestDrift"};
    for (int i = 0; i < 4; ++i)
        *lines[i] =
            &ui::text(panel, names[i], at(Anchor::TopLeft, {40.f, -20.f - 56.f * static_cast<float>(i)}, {560.f, 50.f}),
                      "", i == 0 ? kHeadline - 8 : kValue, colors::white, TextAnchor::MiddleLeft);
    struct Medal {
        const char* name;
        const char* label;
        Rgba colour;
        Ref<Image>* field;
    };
    const Medal medals[] = {{"Gold", "GOLD", palette::gold, &d.gold},
                            {"Silver", "SILVER", palette::silver, &d.silver},
                            {"Bronze", "BRONZE", palette::bronze, &d.bronze}};
    for (const Medal& m : medals) {
        Image& img = ui::image(panel, m.name, at(Anchor::TopRight, {-60.f, -30.f}, {200.f, 200.f}), m.colour);
        img.raycastTarget = false;
        bold(ui::text(img.gameObject(), "Label", ui::fill(), m.label, kHeadline - 8, colors::black));
        // The three medals lie on the same spot and start hidden, so at most one is meant to be
        // turned on; with none on, the corner stays empty.
        img.gameObject().setActive(false);
        *m.field = &img;
    }
}

/// One completion panel per player vehicle; the results and rewards go into the one of the
/// vehicle chosen in the garage, the only one the race screen will show.
void buildCompletion(GameObject& canvas, RaceUI& r, const RaceScreenOptions& options) {
    const SaveStore* store = SaveStore::active();
    // Without a save store the first vehicle counts as chosen.
    int chosen = store ? store->getInt(keys::selectedPlayerCarIndex) : 0;
    // A stored value outside 0 to 6 falls back to 0. That matches the race scene, where set-up 1
    // stays on when the stored choice is none of the seven; a different fallback would put the
    // results in a panel that does not belong to the vehicle being raced.
    if (chosen < 0 || chosen > 6) chosen = 0;
    // The seven panels are separate named fields, so this array gives them an index: vehicle i
    // uses the panel numbered i + 1.
    const std::array<Ref<GameObject>*, 7> fields = {&r.raceCompletePanel1, &r.raceCompletePanel2, &r.raceCompletePanel3,
                                                    &r.raceCompletePanel4, &r.raceCompletePanel5, &r.raceCompletePanel6,
                                                    &r.raceCompletePanel7};
    for (int i = 0; i < 7; ++i) {
        GameObject& panel = statePanel(canvas, "RaceCompletePanel" + std::to_string(i + 1), rgba(0.f, 0.f, 0.f, 0.7f));
        *fields[static_cast<std::size_t>(i)] = &panel;
        bold(ui::text(panel, "Title", at(Anchor::Top, {0.f, -(kBannerHeight + 24.f)}, {640.f, 56.f}), "RACE COMPLETE",
                      kHeadline, palette::accent));
        const Vec2 size{260.f, 92.f};
        action(panel, "Replay", at(Anchor::Bottom, {-300.f, 44.f}, size), "RaceDirector.StartReplay", "REPLAY",
               palette::quiet);
        restartButton(r, panel, at(Anchor::Bottom, {0.f, 44.f}, size));
        action(panel, "Exit", at(Anchor::Bottom, {300.f, 44.f}, size), "RaceUI.Exit", "GARAGE");
        // RaceUI has one set of result and reward fields. Going on for the other vehicles would
        // point those references at panels that are not shown and add the result rows to
        // raceResults seven times over. The title and the three buttons above are made for every
        // panel.
        if (i != chosen) continue;
        // Starts just under the title, which ends at 82 + 56 = 138.
        GameObject& area = ui::group(panel, "Results", at(Anchor::Top, {0.f, -140.f}, {930.f, 360.f}));
        buildRaceResults(area, r, options);
        buildDriftResults(area, r);
        // The reward lines stack above the buttons, which end 44 + 92 = 136 units from the bottom:
        // vehicle and track side by side from 150 to 182, the money from 186 to 222.
        Rewards& w = r.rewardTexts;
        w.rewardCurrency = &bold(ui::text(panel, "RewardCurrency", at(Anchor::Bottom, {0.f, 186.f}, {600.f, 36.f}), "",
                                          kValue, palette::money));
        w.rewardVehicle = &ui::text(panel, "RewardVehicle", at(Anchor::Bottom, {-240.f, 150.f}, {440.f, 32.f}), "",
                                    kLabel, palette::money);
        w.rewardTrack = &ui::text(panel, "RewardTrack", at(Anchor::Bottom, {240.f, 150.f}, {440.f, 32.f}), "", kLabel,
                                  palette::money);
        // Top right, above the title's line and clear of the banner at the top left.
        addChallengeButton(panel, at(Anchor::TopRight, {-kMargin, -10.f}, {300.f, 66.f}));
    }
}

void buildReplay(GameObject& canvas, RaceUI& r) {
    // A bare group instead of a state panel, so that no shade darkens the replay.
    GameObject& panel = ui::group(canvas, "ReplayPanel", ui::fill());
    panel.setActive(false);
    r.replayPanel = &panel;
    GameObject& tag = chip(panel, "Tag", at(Anchor::Top, {0.f, -12.f}, {240.f, 56.f}), rgba(0.8f, 0.08f, 0.06f, 0.8f));
    bold(ui::text(tag, "Text", ui::fill(), "REPLAY", kValue));
    GameObject& back =
        chip(panel, "ProgressBack", at(Anchor::Bottom, {0.f, 24.f}, {640.f, 20.f}), rgba(0.f, 0.f, 0.f, 0.6f));
    // Starts empty. At 640 wide the bar runs from 320 to 960, between the buttons, which end at
    // 270 and begin at 1010.
    r.progressBar = &ui::fillBar(back, "Progress", ui::fill(3.f), palette::accent, 0.f);
    const Vec2 size{250.f, 84.f};
    action(panel, "RestartReplay", at(Anchor::BottomLeft, {20.f, 20.f}, size), "RaceDirector.RestartReplay",
           "FROM START", palette::quiet);
    action(panel, "ExitReplay", at(Anchor::BottomRight, {-20.f, 20.f}, size), "RaceDirector.ExitReplay", "RESULTS");
}

void buildNotEnoughMoney(GameObject& canvas, RaceUI& r) {
    // The shade covers the full screen and, unlike a chip, does not let taps through, so the
    // buttons of the screen underneath cannot be pressed while the message is up.
    GameObject& shade = statePanel(canvas, "NotEnoughMoney", rgba(0.f, 0.f, 0.f, 0.5f));
    // The pop-up component sits on the shade itself, the object that has to disappear when BACK is
    // pressed.
    shade.addComponent<RacePopup>();
    r.notenoughmoney = &shade;
    // Solid: the knocked-out or paused screen under it must not read through the message.
    GameObject& box =
        ui::panel(shade, "Box", ui::centered({0.f, 0.f}, {560.f, 320.f}), rgba(0.05f, 0.07f, 0.1f, 0.98f));
    // Title and message are only starting words. Both are kept as references so that another
    // reason for refusing a restart can be written over them.
    r.refusedTitle = &bold(ui::text(box, "Title", at(Anchor::Top, {0.f, -24.f}, {520.f, 56.f}), "NOT ENOUGH MONEY",
                                    kHeadline - 6, palette::danger));
    r.refusedReason = &ui::text(box, "Message", at(Anchor::Top, {0.f, -96.f}, {500.f, 90.f}),
                                "A restart pays the race's entry fee again. Win races to earn more.", kLabel + 2);
    r.refusedReason->text.reserve(128);
    const Vec2 size{220.f, 88.f};
    action(box, "Back", at(Anchor::Bottom, {-125.f, 28.f}, size), "RacePopup.Close", "BACK", palette::quiet);
    action(box, "Exit", at(Anchor::Bottom, {125.f, 28.f}, size), "RaceUI.Exit", "GARAGE");
}

}  // namespace

// The scene owns the objects; the returned reference lets the caller go on setting up, as
// buildRaceScene does with levelKey. The RaceUI is created before the panels because every builder
// writes into it.
RaceUI& buildRaceScreen(Scene& scene, const RaceScreenOptions& options) {
    GameObject& holder = scene.createObject("RaceUI");
    RaceUI& r = *holder.addComponent<RaceUI>();
    // The first list has no number, so the names run one behind a count from 1: variant 0 goes
    // into mat, variant 1 into mat1 and variant 6 into mat6.
    const std::array<std::vector<MaterialRef>*, 7> schemes = {&r.mat,  &r.mat1, &r.mat2, &r.mat3,
                                                              &r.mat4, &r.mat5, &r.mat6};
    for (int variant = 0; variant < 7; ++variant) *schemes[static_cast<std::size_t>(variant)] = paintSchemes(variant);
    // Names vehicles through the garage's own function, so the race and the garage show the same
    // titles.
    r.vehicleTitle = &garage::vehicleTitle;
    addRacePaint(scene);

    // The number given to each canvas is its place in the stack: 0 for the driving display, 10 for
    // the state screens, 20 for the pop-up and 100 for the fade. The gaps leave room to put
    // another layer between.
    GameObject& hud = ui::canvas(scene, "RaceCanvas", 0);
    r.racePanel = &buildRacePanel(hud, r, options);

    GameObject& screens = ui::canvas(scene, "RaceScreensCanvas", 10);
    buildStartingGrid(screens, r, options);
    buildPause(screens, r);
    buildFail(screens, r);
    buildCompletion(screens, r, options);
    buildReplay(screens, r);

    // Above the state screens, since a restart can be asked for from the pause, fail and
    // completion panels and the answer has to cover them.
    GameObject& popups = ui::canvas(scene, "RacePopupCanvas", 20);
    buildNotEnoughMoney(popups, r);

    // Above everything, and never in the way of a tap.
    GameObject& fade = ui::canvas(scene, "ScreenFadeCanvas", 100);
    // Fully transparent at first. It still spans the whole screen, which is why it must be kept
    // from catching taps: otherwise it would block every button beneath it even while unseen.
    Image& layer = ui::image(fade, "ScreenFade", ui::fill(), rgba(0.f, 0.f, 0.f, 0.f));
    layer.raycastTarget = false;
    r.screenFade = &layer;
    return r;
}

}  // namespace bl::scenes
