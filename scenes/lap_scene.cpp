#include "scenes/lap_scene.h"

#include <string>
#include <vector>

#include "audio/screens.h"
#include "core/keys.h"
#include "garage/mod_applier.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/racekit/race_driver.h"
#include "platform/racekit/track.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/save_store.h"
#include "platform/traffic/touch_driving.h"
#include "platform/ui/ui_authoring.h"
#include "platform/vehicle/vehicle_controller.h"
#include "race/lap_finish.h"
#include "race/lap_race.h"
#include "race/lap_screen.h"
#include "race/lap_start.h"
#include "race/lap_timer.h"
#include "race/race_ui.h"
#include "race/track_map.h"
#include "scenes/build_list.h"
#include "scenes/instrument_panel.h"
#include "scenes/paint_race.h"
#include "scenes/player_vehicles.h"
#include "scenes/sound_settings.h"
#include "scenes/speed_dial.h"
#include "scenes/touch_pads.h"
#include "scenes/track_map_view.h"
#include "scenes/tracks.h"

namespace bl::scenes {
namespace {

using ui::Anchor;
using ui::at;

// Taken from StartRace because its Player, CamerasMain and Camerasfin arrays are filled index by
// index from the arrays built here.
constexpr int kVehicles = StartRace::kVehicles;
/// A staggered grid: the pole this far past the line, each slot this much further back, the
/// columns either side of the centre line, metres. A bus is 11 m long: two slots apart in one
/// column leaves room to brake when the one ahead is slow away.
constexpr float kPole = 48.f;
// Slots 0 to 3 stand 48, 36, 24 and 12 m past the line. The pole must stay more than three gaps
// ahead, or the last slot would fall on or behind the line and its first crossing would come
// before a lap was driven. Two slots in one column are 24 m apart, leaving 13 m clear between 11 m
// buses.
constexpr float kSlotGap = 12.f;
constexpr float kColumn = 3.5f;
/// The player's slot: last, as the challenger.
constexpr int kPlayerSlot = 3;

// Read with the same index as the paints below, so the order pairs them: NPC02 gets the red.
const char* const kOpponentTags[3] = {"NPC01", "NPC02", "NPC03"};
const Rgba kOpponentPaint[3] = {rgba(0.15f, 0.45f, 0.9f), rgba(0.85f, 0.15f, 0.2f), rgba(0.2f, 0.75f, 0.35f)};

MaterialRef material(const std::string& name, Rgba color) { return MaterialLibrary::shared(name, color); }

/// A trigger volume across the road at d metres along the lap, tall enough to reach every
/// vehicle's body and clear of the road, which would otherwise be the first thing to cross it.
GameObject& lineTrigger(Scene& scene, const racekit::Track& track, const char* name, float d) {
    const racekit::TrackPoint p = track.at(d);
    GameObject& o = scene.createObject(name);
    // The centre is 2.3 m above the road and the box 4 m tall, so it covers 0.3 to 4.3 m. Lifting
    // along the track's own up keeps that clearance on a banked or sloping stretch.
    o.transform().setPositionAndRotation(p.position + p.up * 2.3f, lookRotation(p.forward, p.up));
    // Reaches 2 m past each edge of the road, so a vehicle running wide still crosses it: a 10 m
    // road gets a 14 m box.
    o.addComponent<BoxCollider>(Vec3(p.width + 4.f, 4.f, 1.5f))->setTrigger(true);
    return o;
}

/// Grid slot i (0 the pole) past the start/finish line, so that the third crossing ends the
/// third lap.
racekit::TrackPose gridSlot(const racekit::Track& track, int i) {
    // Even slots go to the left column and odd ones to the right, so the player's slot 3 is on the
    // right, 12 m past the line. The pose lies on the road surface; callers add the height a
    // vehicle needs.
    const racekit::TrackPoint p = track.at(kPole - kSlotGap * static_cast<float>(i));
    const float column = i % 2 == 0 ? -kColumn : kColumn;
    return {p.position + p.right * column, lookRotation(p.forward, p.up)};
}

/// The driving camera behind and above the vehicle, and the finish camera ahead of it looking
/// back, both children of the vehicle.
void addCameras(GameObject& vehicle, GameObject*& driving, GameObject*& finish) {
    Scene& scene = vehicle.scene();
    GameObject& cam = scene.createObject("CarCamera", &vehicle);
    cam.setTag("MainCamera");
    cam.transform().setLocalPosition({0.f, 6.f, -17.f});
    // From 6 m up, a 13 degree downward pitch meets the ground about 26 m ahead of the camera,
    // some 9 m in front of the vehicle's origin.
    cam.transform().setLocalEulerAngles({13.f, 0.f, 0.f});
    cam.addComponentWith<Camera>([](Camera& c) {
        c.backgroundColor = rgba(0.55f, 0.72f, 0.9f);
        c.farClipPlane = 900.f;
        c.landscapeSky = true;
    });
    GameObject& fin = scene.createObject("FinishCamera", &vehicle);
    fin.setTag("MainCamera");
    const Vec3 eye{6.f, 3.f, 12.f};
    fin.transform().setLocalPosition(eye);
    // Aims at a point 1 m above the vehicle's origin, along (-6, -2, -12), from about 13.6 m away.
    // The eye is in the vehicle's own coordinates, so the view holds whichever way the vehicle is
    // heading.
    fin.transform().setLocalRotation(lookRotation(glm::normalize(Vec3(0.f, 1.f, 0.f) - eye)));
    fin.addComponentWith<Camera>([](Camera& c) {
        c.backgroundColor = rgba(0.55f, 0.72f, 0.9f);
        c.farClipPlane = 900.f;
        c.landscapeSky = true;
    });
    // Both cameras carry the MainCamera tag, so the finish one waits switched off while the
    // driving one is in use.
    fin.setActive(false);
    driving = &cam;
    finish = &fin;
}

/// An opponent: the chosen vehicle's kind, in its own paint, tagged as its opponent. Only its
/// body carries the tag, so each crossing of the opponents' line is counted once.
racekit::RaceDriver* buildOpponent(Scene& scene, const racekit::Track& track, int number,
                                   const std::string& templateName, const racekit::TrackPose& slot, float lift) {
    // Returns null if the template cannot be instantiated; the caller keeps that null in the
    // opponent's place and tests for it when wiring the race.
    GameObject* o = scene.instantiate(templateName, slot.position + Vec3(0.f, lift, 0.f), slot.rotation);
    if (!o) return nullptr;
    const char* tag = kOpponentTags[number];
    o->setName(std::string("Opponent") + std::to_string(number + 1));
    o->setTag(tag);
    // The player's garage upgrades and paint are the player's own.
    if (auto* applier = o->getComponent<Quelm_ModApplier>()) applier->setEnabled(false);
    // The tag in the material's name keeps the three opponents' paints apart, although all three
    // are built from the same template.
    const MaterialRef paint = material(std::string(tag) + " Paint", kOpponentPaint[number]);
    for (MeshRenderer* r : o->getComponentsInChildren<MeshRenderer>(true)) {
        GameObject& part = r->gameObject();
        // Parts without the "Hi" tag keep their own material and tag. The matching ones are
        // repainted and lose "Hi": the part named Body takes the opponent's tag, the others become
        // Untagged.
        if (!part.compareTag("Hi")) continue;
        part.setTag(part.name() == "Body" ? tag : "Untagged");
        r->setSharedMaterial(paint);
    }
    // Its own input from the start: the player's keys are not its business.
    if (auto* controller = o->getComponent<VehicleController>()) {
        VehicleInput wait;
        // Holds the opponent in its slot until another input replaces this one.
        wait.handbrake = true;
        controller->setInput(wait);
    }
    return o->addComponentWith<racekit::RaceDriver>([&](racekit::RaceDriver& d) { d.track = &track; });
}

}  // namespace

void buildLapRace(Scene& scene, const racekit::Track& track) {
    GameObject& startCube = lineTrigger(scene, track, "StartFinishTrigger", 0.f);
    GameObject& halfWay = lineTrigger(scene, track, "HalfLapTrigger", 0.5f * track.length());
    GameObject& opponentsLine = lineTrigger(scene, track, "OpponentsFinishTrigger", 0.f);

    // ---- the vehicles ----
    const SaveStore* store = SaveStore::active();
    const int stored = store ? store->getInt(keys::selectedPlayerCarIndex) : 0;
    const auto& catalogue = playerVehicles();
    const int kind = stored >= 0 && stored < kVehicles ? stored : 0;

    std::array<GameObject*, kVehicles> vehicles{}, driveCams{}, finishCams{};
    const racekit::TrackPose playerSlot = gridSlot(track, kPlayerSlot);
    for (int i = 0; i < kVehicles; ++i) {
        const PlayerVehicleInfo& info = catalogue[static_cast<std::size_t>(i)];
        GameObject* v = scene.instantiate(
            info.templateName, playerSlot.position + Vec3(0.f, info.rideHeight + 0.1f, 0.f), playerSlot.rotation);
        if (!v) continue;
        addCameras(*v, driveCams[static_cast<std::size_t>(i)], finishCams[static_cast<std::size_t>(i)]);
        v->setActive(false);
        vehicles[static_cast<std::size_t>(i)] = v;
    }
    const std::string& opponentKind = catalogue[static_cast<std::size_t>(kind)].templateName;
    const racekit::TrackPose slots[3] = {gridSlot(track, 0), gridSlot(track, 1), gridSlot(track, 2)};
    const float lift = catalogue[static_cast<std::size_t>(kind)].rideHeight + 0.1f;
    std::array<racekit::RaceDriver*, 3> opponents{};
    for (int i = 0; i < 3; ++i)
        opponents[static_cast<std::size_t>(i)] = buildOpponent(scene, track, i, opponentKind, slots[i], lift);

    // ---- the race screen (canvas1) ----
    GameObject& hud = ui::canvas(scene, "RaceCanvas", 0);
    // Under the banner the race keeps at the top left (up to 58 of the canvas's units tall).
    GameObject& lapBox =
        ui::panel(hud, "LapBox", at(Anchor::TopLeft, {20.f, -72.f}, {220.f, 90.f}), rgba(0.f, 0.f, 0.f, 0.45f));
    ui::text(lapBox, "Caption", at(Anchor::Top, {0.f, -4.f}, {200.f, 26.f}), "LAPS DONE", 20, rgba(0.8f, 0.85f, 0.9f));
    Text& lapCount = ui::text(lapBox, "LapCount", at(Anchor::Bottom, {-30.f, 6.f}, {70.f, 54.f}), "0", 44,
                              colors::white, TextAnchor::MiddleRight);
    ui::text(lapBox, "OfLaps", at(Anchor::Bottom, {50.f, 6.f}, {70.f, 54.f}), "/ 3", 30, rgba(0.8f, 0.85f, 0.9f),
             TextAnchor::MiddleLeft);

    GameObject& clockBox =
        ui::panel(hud, "ClockBox", at(Anchor::Top, {0.f, -20.f}, {300.f, 90.f}), rgba(0.f, 0.f, 0.f, 0.45f));
    ui::text(clockBox, "Caption", at(Anchor::Top, {0.f, -4.f}, {280.f, 26.f}), "TIME", 20, rgba(0.8f, 0.85f, 0.9f));
    // The clock's own three read-outs keep counting out of sight; the player reads one time.
    GameObject& clockParts = ui::group(clockBox, "ClockParts", ui::fill());
    clockParts.setActive(false);
    Text& minuteBox = ui::text(clockParts, "MinuteBox", ui::fill(), "00:", 40);
    Text& secondBox = ui::text(clockParts, "SecondBox", ui::fill(), "00:", 40);
    Text& milliBox = ui::text(clockParts, "MilliBox", ui::fill(), "0", 40);
    Text& clockText = ui::text(clockBox, "ClockText", at(Anchor::Bottom, {0.f, 6.f}, {280.f, 54.f}), "00:00.0", 40);
    clockText.bold = true;
    clockBox.addComponentWith<LapClockText>([&](LapClockText& c) { c.text = &clockText; });
    GameObject& clock = scene.createObject("RaceClock", &hud);
    clock.addComponentWith<LapTimeManager>([&](LapTimeManager& m) {
        m.MinuteBox = &minuteBox.gameObject();
        m.SecondBox = &secondBox.gameObject();
        m.MilliBox = &milliBox.gameObject();
    });

    // The places under the lap counter, the player's row in gold.
    constexpr float kRowHeight = 32.f;
    GameObject& standingsBox =
        ui::panel(hud, "Standings", at(Anchor::TopLeft, {20.f, -172.f}, {220.f, 46.f + 4.f * kRowHeight}),
                  rgba(0.f, 0.f, 0.f, 0.45f));
    ui::text(standingsBox, "Caption", at(Anchor::TopLeft, {10.f, -6.f}, {110.f, 32.f}), "PLACE", 20,
             rgba(0.8f, 0.85f, 0.9f), TextAnchor::MiddleLeft);
    Text& place = ui::text(standingsBox, "Place", at(Anchor::TopRight, {-10.f, -4.f}, {100.f, 36.f}), "", 30,
                           colors::white, TextAnchor::MiddleRight);
    place.bold = true;
    std::vector<LapStandings::Row> rows;
    for (int i = 0; i < 4; ++i) {
        const float y = -42.f - kRowHeight * static_cast<float>(i);
        LapStandings::Row row;
        row.position = &ui::text(standingsBox, "Position" + std::to_string(i + 1),
                                 at(Anchor::TopLeft, {10.f, y}, {30.f, kRowHeight}), "", 22, colors::white);
        row.name =
            &ui::text(standingsBox, "Name" + std::to_string(i + 1), at(Anchor::TopLeft, {48.f, y}, {162.f, kRowHeight}),
                      "", 22, colors::white, TextAnchor::MiddleLeft);
        rows.push_back(row);
    }

    GameObject& speedBox =
        ui::panel(hud, "SpeedBox", at(Anchor::Bottom, {0.f, 20.f}, {240.f, 70.f}), rgba(0.f, 0.f, 0.f, 0.45f));
    Text& speedLabel = ui::text(speedBox, "Speed", ui::fill(), "0KM/H", 40);
    // The bus's own read-out over its roof, read from the chase camera, with its gear and
    // speed bars over the speed box.
    if (GameObject* own = vehicles[static_cast<std::size_t>(kind)])
        addSpeedReadout(hud, *own, {0.f, 4.6f, -2.f}, at(Anchor::Bottom, {0.f, 100.f}, {360.f, 44.f}), 4.f);
    Text& countdown =
        ui::text(hud, "Countdown", ui::centered({0.f, 170.f}, {500.f, 160.f}), "", 110, rgba(1.f, 0.85f, 0.2f));
    countdown.bold = true;
    ui::button(hud, "Pause", at(Anchor::TopRight, {-20.f, -20.f}, {110.f, 90.f}), "Pause.pauseMenu", {}, "II");

    hud.addComponent<TouchDrivingControls>();
    static constexpr TouchPad pads[] = {
        {"SteerLeft", "<", Anchor::BottomLeft, {20.f, 20.f}, {130.f, 130.f}, "LeftDown", "LeftUp"},
        {"SteerRight", ">", Anchor::BottomLeft, {170.f, 20.f}, {130.f, 130.f}, "RightDown", "RightUp"},
        {"Gas", "GAS", Anchor::BottomRight, {-20.f, 20.f}, {130.f, 160.f}, "GasDown", "GasUp"},
        {"Brake", "BRAKE", Anchor::BottomRight, {-170.f, 20.f}, {130.f, 110.f}, "BrakeDown", "BrakeUp"},
    };
    addTouchPads(hud, pads, {rgba(1.f, 1.f, 1.f, 0.25f), 28, false});

    // ---- the finish: time banner, three finish panels, the lose panel ----
    GameObject& results = ui::canvas(scene, "ResultCanvas", 10);
    Text& finalMinutes = ui::text(results, "FinalMinutes", at(Anchor::Top, {-130.f, -70.f}, {100.f, 60.f}), "", 48,
                                  colors::white, TextAnchor::MiddleRight);
    Text& finalSeconds = ui::text(results, "FinalSeconds", at(Anchor::Top, {-40.f, -70.f}, {80.f, 60.f}), "", 48,
                                  colors::white, TextAnchor::MiddleRight);
    Text& finalTenths = ui::text(results, "FinalTenths", at(Anchor::Top, {125.f, -70.f}, {250.f, 60.f}), "", 48,
                                 colors::white, TextAnchor::MiddleLeft);
    struct FinishPanelText {
        const char* name;
        const char* level;
        const char* reward;
    };
    // The fourth for a race entered without a difficulty (no fee, so no reward).
    const FinishPanelText finishes[4] = {{"FinishPanel1", "EASY RACE WON", "+$1,000"},
                                         {"FinishPanel2", "MEDIUM RACE WON", "+$2,000"},
                                         {"FinishPanel", "HARD RACE WON", "+$3,000"},
                                         {"FinishPanelUnrated", "NO DIFFICULTY CHOSEN", "NO REWARD"}};
    GameObject* finishPanels[4] = {};
    // The three panels in one group: what the pause's way back hides as the win panel.
    GameObject& finishGroup = ui::group(results, "FinishPanels");
    const ui::Layout card = ui::centered({0.f, -30.f}, {620.f, 440.f});
    for (int i = 0; i < 4; ++i) {
        GameObject& panel = ui::panel(finishGroup, finishes[i].name, card, rgba(0.05f, 0.07f, 0.1f, 0.92f));
        Text& title = ui::text(panel, "Title", at(Anchor::Top, {0.f, -20.f}, {560.f, 70.f}), "YOU WIN!", 56,
                               rgba(0.95f, 0.78f, 0.15f));
        title.bold = true;
        ui::text(panel, "Level", at(Anchor::Top, {0.f, -95.f}, {560.f, 40.f}), finishes[i].level, 28);
        ui::text(panel, "Reward", at(Anchor::Top, {0.f, -140.f}, {560.f, 44.f}), finishes[i].reward, 36,
                 rgba(0.4f, 1.f, 0.4f));
        ui::text(panel, "TimeCaption", at(Anchor::Top, {-190.f, -200.f}, {120.f, 50.f}), "TIME", 26,
                 rgba(0.8f, 0.85f, 0.9f), TextAnchor::MiddleLeft);
        Text& m = ui::text(panel, "Min", at(Anchor::Top, {-70.f, -200.f}, {80.f, 50.f}), "", 34, colors::white,
                           TextAnchor::MiddleRight);
        Text& s = ui::text(panel, "Sec", at(Anchor::Top, {0.f, -200.f}, {60.f, 50.f}), "", 34, colors::white,
                           TextAnchor::MiddleRight);
        Text& t = ui::text(panel, "Milli", at(Anchor::Top, {120.f, -200.f}, {180.f, 50.f}), "", 34, colors::white,
                           TextAnchor::MiddleLeft);
        panel.addComponentWith<DisplayLapTime>([&](DisplayLapTime& d) {
            d.MinDisplay = &m.gameObject();
            d.SecDisplay = &s.gameObject();
            d.MilliDisplay = &t.gameObject();
        });
        ui::button(panel, std::string(finishes[i].name) + "Garage", at(Anchor::Bottom, {0.f, 30.f}, {300.f, 90.f}),
                   "Pause.Mainhere", {}, "GARAGE");
        panel.setActive(false);
        finishPanels[i] = &panel;
    }
    GameObject& lose = ui::panel(results, "LosePanel", card, rgba(0.1f, 0.04f, 0.04f, 0.92f));
    Text& loseTitle =
        ui::text(lose, "Title", at(Anchor::Top, {0.f, -30.f}, {560.f, 80.f}), "YOU LOSE", 56, rgba(1.f, 0.35f, 0.3f));
    loseTitle.bold = true;
    ui::text(lose, "Reason", at(Anchor::Top, {0.f, -130.f}, {560.f, 50.f}), "An opponent finished three laps first",
             28);
    std::vector<Ref<Text>> restartPrices;
    auto restartButton = [&](GameObject& parent, const ui::Layout& layout) {
        Button& b = ui::button(parent, "Restart", layout, "LapRestart.Restart", {}, "");
        ui::text(b.gameObject(), "Word", at(Anchor::Top, {0.f, -6.f}, {260.f, 44.f}), "RESTART", 28, colors::black)
            .bold = true;
        Text& price = ui::text(b.gameObject(), "Price", at(Anchor::Bottom, {0.f, 6.f}, {260.f, 32.f}), "", 22,
                               rgba(0.05f, 0.3f, 0.05f));
        price.bold = true;
        restartPrices.emplace_back(&price);
    };
    restartButton(lose, at(Anchor::Bottom, {-160.f, 30.f}, {280.f, 90.f}));
    ui::button(lose, "LoseGarage", at(Anchor::Bottom, {160.f, 30.f}, {280.f, 90.f}), "Pause.Mainhere", {}, "GARAGE");
    lose.setActive(false);

    // ---- pause and loading ----
    GameObject& pauseCanvas = ui::canvas(scene, "PauseCanvas", 20);
    // Over the whole screen, dimming the race: the pads and the pause button beside the menu
    // take no taps while it is up.
    GameObject& pausePanel = ui::panel(pauseCanvas, "PausePanel", ui::fill(), rgba(0.f, 0.f, 0.f, 0.45f));
    GameObject& pauseBox =
        ui::panel(pausePanel, "Box", ui::centered({0.f, 0.f}, {420.f, 520.f}), rgba(0.05f, 0.07f, 0.1f, 0.92f));
    ui::text(pauseBox, "Title", at(Anchor::Top, {0.f, -20.f}, {380.f, 70.f}), "PAUSED", 48);
    ui::button(pauseBox, "Resume", at(Anchor::Top, {0.f, -110.f}, {280.f, 90.f}), "Pause.unpause", {}, "RESUME");
    restartButton(pauseBox, at(Anchor::Top, {0.f, -230.f}, {280.f, 90.f}));
    ui::button(pauseBox, "PauseGarage", at(Anchor::Top, {0.f, -370.f}, {280.f, 90.f}), "Pause.Mainhere", {}, "GARAGE");
    pausePanel.setActive(false);

    // Over the pause and lose screens: a restart the money does not cover.
    GameObject& broke = ui::panel(pauseCanvas, "NotEnoughMoney", ui::fill(), rgba(0.f, 0.f, 0.f, 0.5f));
    GameObject& brokeBox =
        ui::panel(broke, "Box", ui::centered({0.f, 0.f}, {560.f, 300.f}), rgba(0.05f, 0.07f, 0.1f, 0.96f));
    ui::text(brokeBox, "Title", at(Anchor::Top, {0.f, -24.f}, {520.f, 56.f}), "NOT ENOUGH MONEY", 38,
             rgba(0.95f, 0.22f, 0.18f))
        .bold = true;
    ui::text(brokeBox, "Message", at(Anchor::Top, {0.f, -96.f}, {500.f, 80.f}),
             "A restart pays the entry fee of " + RaceUI::money(LapRestart::price()) + " again.", 22);
    ui::button(brokeBox, "Back", at(Anchor::Bottom, {-125.f, 28.f}, {220.f, 88.f}), "LapRestart.CloseNotEnoughMoney",
               {}, "BACK");
    ui::button(brokeBox, "BrokeGarage", at(Anchor::Bottom, {125.f, 28.f}, {220.f, 88.f}), "Pause.Mainhere", {},
               "GARAGE");
    broke.setActive(false);

    GameObject& loadingCanvas = ui::canvas(scene, "LoadingCanvas", 30);
    GameObject& loading = ui::panel(loadingCanvas, "LoadingPanel", ui::fill(), rgba(0.02f, 0.02f, 0.03f, 1.f));
    ui::text(loading, "Title", ui::centered({0.f, 40.f}, {900.f, 120.f}), "LAP RACE", 90, rgba(0.95f, 0.78f, 0.15f))
        .bold = true;
    ui::text(loading, "Loading", ui::centered({0.f, -70.f}, {600.f, 60.f}), "LOADING...", 32, rgba(0.8f, 0.85f, 0.9f));
    // What the race pays, said before it starts: nothing at all for one entered without a
    // difficulty (the bus showroom's LAP RACE).
    const bool pays = LapRestart::reward() > 0;
    ui::text(loading, "Pay", ui::centered({0.f, -170.f}, {1000.f, 100.f}), LapRestart::payLine(), pays ? 34 : 28,
             pays ? rgba(0.45f, 0.95f, 0.45f) : rgba(1.f, 0.6f, 0.3f));

    // ---- the race's components ----
    halfWay.addComponentWith<HalfLapRace>([&](HalfLapRace& h) {
        h.starttrig = &startCube;
        h.halflaptrig = &halfWay;
    });
    halfWay.setActive(false);
    startCube.addComponent<Countdown>();
    startCube.addComponentWith<StartRace>([&](StartRace& s) {
        s.FinishPanel = finishPanels[2];
        s.FinishPanel1 = finishPanels[0];
        s.FinishPanel2 = finishPanels[1];
        s.finishPanelUnrated = finishPanels[3];
        s.startCube = &startCube;
        s.halflaptrig = &halfWay;
        s.losePanel = &lose;
        s.lapCount = &lapCount.gameObject();
        s.canvas1 = &hud;
        s.MinuteDisplay = &finalMinutes.gameObject();
        s.SecondDisplay = &finalSeconds.gameObject();
        s.MilliDisplay = &finalTenths.gameObject();
        s.AI01 = opponents[0] ? &opponents[0]->gameObject() : nullptr;
        s.AI02 = opponents[1] ? &opponents[1]->gameObject() : nullptr;
        s.AI03 = opponents[2] ? &opponents[2]->gameObject() : nullptr;
        for (std::size_t i = 0; i < kVehicles; ++i) {
            s.Player[i] = vehicles[i];
            s.CamerasMain[i] = driveCams[i];
            s.Camerasfin[i] = finishCams[i];
        }
        s.carcam = driveCams[static_cast<std::size_t>(kind)];
        s.FinishCamera = finishCams[static_cast<std::size_t>(kind)];
    });
    opponentsLine.addComponentWith<AIGAMECOmplete>([&](AIGAMECOmplete& a) {
        a.losePanel = &lose;
        a.canvas1 = &hud;
    });

    GameObject& manager = scene.createObject("RaceManager");
    manager.addComponentWith<FinishRace>([&](FinishRace& f) {
        for (std::size_t i = 0; i < kVehicles; ++i)
            f.Mycar[i] = vehicles[i] ? vehicles[i]->getComponent<Rigidbody>() : nullptr;
        f.speedlabel = &speedLabel;
        f.LOADINGPANEL = &loading;
    });
    manager.addComponentWith<LapRaceStart>([&](LapRaceStart& s) {
        for (std::size_t i = 0; i < kVehicles; ++i) s.vehicles[i] = vehicles[i];
        for (racekit::RaceDriver* d : opponents)
            if (d) s.opponents.emplace_back(d);
        s.clock = &clock;
        s.countdownText = &countdown;
        s.track = &track;
    });
    manager.addComponentWith<LapRestart>([&](LapRestart& r) {
        r.notEnoughMoney = &broke;
        r.prices = restartPrices;
    });
    static const char* const kOpponentNames[3] = {"Ava", "Marco", "Kenji"};
    auto* standings = manager.addComponentWith<LapStandings>([&](LapStandings& st) {
        st.track = &track;
        for (GameObject* v : vehicles)
            if (v) st.racers.push_back({v, "You", true});
        for (std::size_t i = 0; i < opponents.size(); ++i)
            if (opponents[i]) st.racers.push_back({&opponents[i]->gameObject(), kOpponentNames[i], false});
        st.rows = rows;
        st.place = &place;
    });
    addTrackMap(hud, standings->playerColor, &track).lapStandings = standings;
    manager.addComponentWith<Pause>([&](Pause& p) {
        p.pause = &pausePanel;
        p.winpanel = &finishGroup;
        p.losepanel = &lose;
        p.loadingpanel = &loading;
    });
}

void buildLapRace(Scene& scene) {
    // The fast oval: long straights, where the buses can race side by side.
    const TrackWorld world = buildTrackWorld(scene, Circuit::Oval, false);
    // Each vehicle brings its own driving and finish cameras.
    if (world.camera) world.camera->setActive(false);
    // Before the vehicles, whose cab needles share the dial needle's tag.
    addRoadsideSpeedDial(scene, *world.track);
    buildLapRace(scene, *world.track);
    // The player's bus wears the scheme chosen for it, as on the circuits and the road.
    addRacePaint(scene);
    addRaceSound(scene);
}

}  // namespace bl::scenes
