#include "scenes/lap_scene.h"

#include <cmath>
#include <numbers>
#include <string>

#include "core/keys.h"
#include "garage/mod_applier.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shapes.h"
#include "platform/store/save_store.h"
#include "platform/traffic/touch_driving.h"
#include "platform/ui/ui_authoring.h"
#include "platform/vehicle/vehicle_controller.h"
#include "race/lap_driver.h"
#include "race/lap_finish.h"
#include "race/lap_pause.h"
#include "race/lap_race.h"
#include "race/lap_start.h"
#include "race/lap_timer.h"
#include "scenes/build_list.h"
#include "scenes/player_vehicles.h"

namespace bl::scenes {
namespace {

using ui::Anchor;
using ui::at;

constexpr int kVehicles = StartRace::kVehicles;
constexpr float kPi = std::numbers::pi_v<float>;
/// Grid rows behind one another, metres, and the two columns either side of the centre line.
constexpr float kFirstRow = 34.f;
constexpr float kRowGap = 17.f;
constexpr float kColumn = 3.5f;

const char* const kOpponentTags[3] = {"NPC01", "NPC02", "NPC03"};
const Rgba kOpponentPaint[3] = {rgba(0.15f, 0.45f, 0.9f), rgba(0.85f, 0.15f, 0.2f), rgba(0.2f, 0.75f, 0.35f)};

MaterialRef material(const std::string& name, Rgba color) {
    return MaterialLibrary::shared(name, color);
}

/// A pose on the circuit: where, which way along the road, and to the right of it.
struct Pose {
    Vec3 position;
    Vec3 forward;
    Vec3 right() const { return Vec3(forward.z, 0.f, -forward.x); }
    Quat rotation() const { return lookRotation(forward); }
};

/// The pose d metres along the centre line from the start of the first straight.
Pose along(const LapCircuit& c, float d) {
    const float lap = c.length();
    d = std::fmod(std::fmod(d, lap) + lap, lap);
    const float half = c.straight * 0.5f, bend = kPi * c.radius;
    if (d < c.straight) return {{c.radius, 0.f, -half + d}, {0.f, 0.f, 1.f}};
    d -= c.straight;
    if (d < bend) {
        const float a = d / c.radius;
        return {{c.radius * std::cos(a), 0.f, half + c.radius * std::sin(a)},
                {-std::sin(a), 0.f, std::cos(a)}};
    }
    d -= bend;
    if (d < c.straight) return {{-c.radius, 0.f, half - d}, {0.f, 0.f, -1.f}};
    d -= c.straight;
    const float a = kPi + d / c.radius;
    return {{c.radius * std::cos(a), 0.f, -half + c.radius * std::sin(a)}, {-std::sin(a), 0.f, std::cos(a)}};
}

/// A trigger volume across the road at d, tall enough to reach every vehicle's body.
GameObject& lineTrigger(Scene& scene, const LapCircuit& c, const char* name, float d) {
    const Pose p = along(c, d);
    GameObject& o = scene.createObject(name);
    // Clear of the ground, which would otherwise be the first thing to "cross" it.
    o.transform().setPositionAndRotation(p.position + Vec3(0.f, 2.3f, 0.f), p.rotation());
    o.addComponent<BoxCollider>(Vec3(c.width + 4.f, 4.f, 1.5f))->setTrigger(true);
    return o;
}

void buildTrack(Scene& scene, const LapCircuit& c) {
    GameObject& sun = scene.createObject("Sun");
    sun.transform().setEulerAngles({50.f, -30.f, 0.f});
    sun.addComponent<Light>(LightType::Directional, rgba(1.f, 0.96f, 0.88f), 1.1f);

    GameObject& ground = scene.createObject("Ground");
    ground.addComponent<PlaneCollider>();
    shapes::plane(ground, "Grass", {0.f, -0.01f, 0.f},
                  {3.f * (c.radius + c.straight), 1.f, 3.f * (c.radius + c.straight)},
                  material("Grass", rgba(0.3f, 0.55f, 0.25f)));

    // The road and its kerbs as three flat meshes along the centre line: a few draws, however
    // long the lap.
    GameObject& road = scene.createObject("Road");
    const MaterialRef asphalt = material("Asphalt", rgba(0.22f, 0.22f, 0.24f));
    const MaterialRef kerbRed = material("KerbRed", rgba(0.85f, 0.1f, 0.1f));
    const MaterialRef kerbWhite = material("KerbWhite", rgba(0.95f, 0.95f, 0.95f));
    const float half = c.width * 0.5f;
    const int pieces = static_cast<int>(std::ceil(c.length() / 4.f));
    // Bands across the road, (from, to) metres to the right of the centre line.
    auto strip = [&](const char* name, float y, bool (*keep)(int), std::vector<Vec2> bands) {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = std::string("LapCircuit ") + name;
        for (int i = 0; i < pieces; ++i) {
            if (!keep(i)) continue;
            const Pose a = along(c, c.length() * static_cast<float>(i) / static_cast<float>(pieces));
            const Pose b = along(c, c.length() * static_cast<float>(i + 1) / static_cast<float>(pieces));
            for (const Vec2 band : bands) {
                const float from = band.x, to = band.y;
                const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
                for (const Vec3 v : {a.position + a.right() * from, a.position + a.right() * to,
                                     b.position + b.right() * from, b.position + b.right() * to}) {
                    mesh->vertices.push_back(v + Vec3(0.f, y, 0.f));
                    mesh->normals.push_back(kUp);
                    mesh->uvs.push_back(Vec2(0.f));
                }
                // Facing up: (left back, left front, right back), (right back, left front, right front).
                for (std::uint32_t k : {0u, 2u, 1u, 1u, 2u, 3u}) mesh->indices.push_back(base + k);
            }
        }
        mesh->recalculateBounds();
        return MeshRef(mesh);
    };
    road.addComponent<MeshRenderer>(strip("Asphalt", 0.01f, [](int) { return true; }, {{-half, half}}),
                                    asphalt);
    const std::vector<Vec2> kerbs = {{-half - 1.f, -half}, {half, half + 1.f}};
    scene.createObject("KerbRed", &road)
        .addComponent<MeshRenderer>(strip(
                                        "KerbRed", 0.03f, [](int i) { return i % 2 == 0; }, kerbs),
                                    kerbRed);
    scene.createObject("KerbWhite", &road)
        .addComponent<MeshRenderer>(strip(
                                        "KerbWhite", 0.03f, [](int i) { return i % 2 == 1; }, kerbs),
                                    kerbWhite);
    // The start/finish line painted on the road, and a gantry over it.
    const Pose start = along(c, c.startLine);
    const Vec3 yaw{0.f, std::atan2(start.forward.x, start.forward.z) * 180.f / kPi, 0.f};
    GameObject& gantry = scene.createObject("StartGantry");
    gantry.transform().setPosition(start.position);
    for (int k = 0; k < 14; ++k) {
        const float x = (static_cast<float>(k) - 6.5f) * c.width / 14.f;
        shapes::box(gantry, "Check", start.right() * x + Vec3(0.f, 0.025f, 0.f),
                    {c.width / 14.f, 0.02f, 1.2f},
                    k % 2 ? kerbWhite : material("Black", rgba(0.05f, 0.05f, 0.05f)), yaw);
    }
    const MaterialRef steel = material("Steel", rgba(0.6f, 0.62f, 0.66f));
    for (float side : {-1.f, 1.f})
        shapes::box(gantry, "Post", start.right() * (side * (c.width * 0.5f + 2.f)) + Vec3(0.f, 3.5f, 0.f),
                    {0.4f, 7.f, 0.4f}, steel, yaw);
    shapes::box(gantry, "Beam", Vec3(0.f, 7.f, 0.f), {c.width + 4.4f, 0.8f, 0.5f},
                material("Banner", rgba(0.1f, 0.1f, 0.12f)), yaw);

    // A little scenery inside the bends so the speed reads.
    const MaterialRef trunk = material("Trunk", rgba(0.4f, 0.26f, 0.13f));
    const MaterialRef leaves = material("Leaves", rgba(0.15f, 0.45f, 0.18f));
    GameObject& trees = scene.createObject("Trees");
    for (int i = 0; i < 24; ++i) {
        const float d = static_cast<float>(i) * c.length() / 24.f;
        const Pose p = along(c, d);
        const Vec3 at = p.position + p.right() * (c.width * 0.5f + 12.f + static_cast<float>(i % 3) * 6.f);
        shapes::cylinder(trees, "Trunk", at + Vec3(0.f, 1.5f, 0.f), {0.5f, 3.f, 0.5f}, trunk);
        shapes::cylinder(trees, "Crown", at + Vec3(0.f, 4.f, 0.f), {3.f, 3.f, 3.f}, leaves);
    }
}

/// A grid slot: row 0 is the front row, column -1 left, +1 right.
Pose gridSlot(const LapCircuit& c, int row, float column) {
    Pose p = along(c, c.startLine + kFirstRow - kRowGap * static_cast<float>(row));
    p.position += p.right() * (column * kColumn);
    return p;
}

/// The driving camera behind and above the vehicle, and the finish camera ahead of it looking
/// back, both children of the vehicle.
void addCameras(GameObject& vehicle, GameObject*& driving, GameObject*& finish) {
    Scene& scene = vehicle.scene();
    GameObject& cam = scene.createObject("CarCamera", &vehicle);
    cam.setTag("MainCamera");
    cam.transform().setLocalPosition({0.f, 6.f, -17.f});
    cam.transform().setLocalEulerAngles({13.f, 0.f, 0.f});
    cam.addComponentWith<Camera>([](Camera& c) {
        c.backgroundColor = rgba(0.55f, 0.72f, 0.9f);
        c.farClipPlane = 900.f;
    });
    GameObject& fin = scene.createObject("FinishCamera", &vehicle);
    fin.setTag("MainCamera");
    const Vec3 eye{6.f, 3.f, 12.f};
    fin.transform().setLocalPosition(eye);
    fin.transform().setLocalRotation(lookRotation(glm::normalize(Vec3(0.f, 1.f, 0.f) - eye)));
    fin.addComponentWith<Camera>([](Camera& c) {
        c.backgroundColor = rgba(0.55f, 0.72f, 0.9f);
        c.farClipPlane = 900.f;
    });
    fin.setActive(false);
    driving = &cam;
    finish = &fin;
}

/// An opponent: the chosen vehicle's kind, in its own paint, tagged as its opponent. Only its
/// body carries the tag, so each crossing of the opponents' line is counted once.
LapDriver* buildOpponent(Scene& scene, const LapCircuit& c, int number, const std::string& templateName,
                         Pose slot, float lane) {
    GameObject* o = scene.instantiate(templateName, slot.position + Vec3(0.f, 1.f, 0.f), slot.rotation());
    if (!o) return nullptr;
    const char* tag = kOpponentTags[number];
    o->setName(std::string("Opponent") + std::to_string(number + 1));
    o->setTag(tag);
    // The player's garage upgrades and paint are the player's own.
    if (auto* applier = o->getComponent<Quelm_ModApplier>()) applier->setEnabled(false);
    const MaterialRef paint = material(std::string(tag) + " Paint", kOpponentPaint[number]);
    for (MeshRenderer* r : o->getComponentsInChildren<MeshRenderer>(true)) {
        GameObject& part = r->gameObject();
        if (!part.compareTag("Hi")) continue;
        part.setTag(part.name() == "Body" ? tag : "Untagged");
        r->setSharedMaterial(paint);
    }
    return o->addComponentWith<LapDriver>([&](LapDriver& d) {
        d.line = c.centreLine();
        d.laneOffset = lane;
        d.halfWidth = c.width * 0.5f - 2.f;
    });
}

}  // namespace

float LapCircuit::length() const {
    return 2.f * straight + 2.f * kPi * radius;
}

std::vector<Vec3> LapCircuit::centreLine(float spacing) const {
    const int n = std::max(8, static_cast<int>(std::lround(length() / spacing)));
    std::vector<Vec3> points;
    points.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        points.push_back(
            along(*this, startLine + length() * static_cast<float>(i) / static_cast<float>(n)).position);
    return points;
}

void buildLapRace(Scene& scene, const LapCircuit& c) {
    buildTrack(scene, c);
    GameObject& startCube = lineTrigger(scene, c, "StartFinishTrigger", c.startLine);
    GameObject& halfWay = lineTrigger(scene, c, "HalfLapTrigger", c.startLine + 0.5f * c.length());
    GameObject& opponentsLine = lineTrigger(scene, c, "OpponentsFinishTrigger", c.startLine);

    // ---- the vehicles ----
    const SaveStore* store = SaveStore::active();
    const int stored = store ? store->getInt(keys::selectedPlayerCarIndex) : 0;
    const auto& catalogue = playerVehicles();
    const int kind = stored >= 0 && stored < kVehicles ? stored : 0;

    std::array<GameObject*, kVehicles> vehicles{}, driveCams{}, finishCams{};
    const Pose playerSlot = gridSlot(c, 1, -1.f);
    for (int i = 0; i < kVehicles; ++i) {
        const PlayerVehicleInfo& info = catalogue[static_cast<std::size_t>(i)];
        GameObject* v =
            scene.instantiate(info.templateName, playerSlot.position + Vec3(0.f, info.rideHeight + 0.1f, 0.f),
                              playerSlot.rotation());
        if (!v) continue;
        addCameras(*v, driveCams[static_cast<std::size_t>(i)], finishCams[static_cast<std::size_t>(i)]);
        v->setActive(false);
        vehicles[static_cast<std::size_t>(i)] = v;
    }
    const std::string& opponentKind = catalogue[static_cast<std::size_t>(kind)].templateName;
    const Pose slots[3] = {gridSlot(c, 0, -1.f), gridSlot(c, 0, 1.f), gridSlot(c, 1, 1.f)};
    const float lanes[3] = {-kColumn, kColumn, kColumn};
    std::array<LapDriver*, 3> opponents{};
    for (int i = 0; i < 3; ++i)
        opponents[static_cast<std::size_t>(i)] = buildOpponent(scene, c, i, opponentKind, slots[i], lanes[i]);

    // ---- the race screen (canvas1) ----
    GameObject& hud = ui::canvas(scene, "RaceCanvas", 0);
    GameObject& lapBox = ui::panel(hud, "LapBox", at(Anchor::TopLeft, {20.f, -20.f}, {220.f, 90.f}),
                                   rgba(0.f, 0.f, 0.f, 0.45f));
    ui::text(lapBox, "Caption", at(Anchor::Top, {0.f, -4.f}, {200.f, 26.f}), "LAPS DONE", 20,
             rgba(0.8f, 0.85f, 0.9f));
    Text& lapCount = ui::text(lapBox, "LapCount", at(Anchor::Bottom, {-30.f, 6.f}, {70.f, 54.f}), "0", 44,
                              colors::white, TextAnchor::MiddleRight);
    ui::text(lapBox, "OfLaps", at(Anchor::Bottom, {40.f, 6.f}, {70.f, 54.f}), "/ 3", 30,
             rgba(0.8f, 0.85f, 0.9f), TextAnchor::MiddleLeft);

    GameObject& clockBox =
        ui::panel(hud, "ClockBox", at(Anchor::Top, {0.f, -20.f}, {300.f, 90.f}), rgba(0.f, 0.f, 0.f, 0.45f));
    ui::text(clockBox, "Caption", at(Anchor::Top, {0.f, -4.f}, {280.f, 26.f}), "TIME", 20,
             rgba(0.8f, 0.85f, 0.9f));
    Text& minuteBox = ui::text(clockBox, "MinuteBox", at(Anchor::Bottom, {-62.f, 6.f}, {80.f, 54.f}),
                               "00:", 40, colors::white, TextAnchor::MiddleRight);
    Text& secondBox = ui::text(clockBox, "SecondBox", at(Anchor::Bottom, {0.f, 6.f}, {80.f, 54.f}), "00:", 40,
                               colors::white, TextAnchor::MiddleRight);
    Text& milliBox = ui::text(clockBox, "MilliBox", at(Anchor::Bottom, {70.f, 6.f}, {50.f, 54.f}), "0", 40,
                              colors::white, TextAnchor::MiddleLeft);
    GameObject& clock = scene.createObject("RaceClock", &hud);
    clock.addComponentWith<LapTimeManager>([&](LapTimeManager& m) {
        m.MinuteBox = &minuteBox.gameObject();
        m.SecondBox = &secondBox.gameObject();
        m.MilliBox = &milliBox.gameObject();
    });

    GameObject& speedBox = ui::panel(hud, "SpeedBox", at(Anchor::Bottom, {0.f, 20.f}, {240.f, 70.f}),
                                     rgba(0.f, 0.f, 0.f, 0.45f));
    Text& speedLabel = ui::text(speedBox, "Speed", ui::fill(), "0KM/H", 40);
    Text& countdown = ui::text(hud, "Countdown", ui::centered({0.f, 170.f}, {500.f, 160.f}), "", 110,
                               rgba(1.f, 0.85f, 0.2f));
    countdown.bold = true;
    ui::button(hud, "Pause", at(Anchor::TopRight, {-20.f, -20.f}, {110.f, 90.f}), "LapPause.pauseMenu", {},
               "II");

    hud.addComponent<TouchDrivingControls>();
    struct Pad {
        const char* name;
        const char* label;
        Anchor anchor;
        Vec2 offset, size;
        const char* down;
        const char* up;
    };
    const Pad pads[] = {
        {"SteerLeft", "<", Anchor::BottomLeft, {20.f, 20.f}, {130.f, 130.f}, "LeftDown", "LeftUp"},
        {"SteerRight", ">", Anchor::BottomLeft, {170.f, 20.f}, {130.f, 130.f}, "RightDown", "RightUp"},
        {"Gas", "GAS", Anchor::BottomRight, {-20.f, 20.f}, {130.f, 160.f}, "GasDown", "GasUp"},
        {"Brake", "BRAKE", Anchor::BottomRight, {-170.f, 20.f}, {130.f, 110.f}, "BrakeDown", "BrakeUp"},
    };
    for (const Pad& p : pads) {
        GameObject& pad = ui::panel(hud, p.name, at(p.anchor, p.offset, p.size), rgba(1.f, 1.f, 1.f, 0.25f));
        ui::text(pad, "Text", ui::fill(), p.label, 28);
        ui::pointerEvents(pad, std::string("TouchDrivingControls.") + p.down,
                          std::string("TouchDrivingControls.") + p.up);
    }

    // ---- the finish: time banner, three finish panels, the lose panel ----
    GameObject& results = ui::canvas(scene, "ResultCanvas", 10);
    Text& finalMinutes = ui::text(results, "FinalMinutes", at(Anchor::Top, {-130.f, -130.f}, {100.f, 60.f}), "",
                                  48, colors::white, TextAnchor::MiddleRight);
    Text& finalSeconds = ui::text(results, "FinalSeconds", at(Anchor::Top, {-40.f, -130.f}, {80.f, 60.f}), "",
                                  48, colors::white, TextAnchor::MiddleRight);
    Text& finalTenths = ui::text(results, "FinalTenths", at(Anchor::Top, {125.f, -130.f}, {250.f, 60.f}), "",
                                 48, colors::white, TextAnchor::MiddleLeft);
    struct FinishPanelText {
        const char* name;
        const char* level;
        const char* reward;
    };
    const FinishPanelText finishes[3] = {{"FinishPanel1", "EASY RACE WON", "+1000"},
                                         {"FinishPanel2", "MEDIUM RACE WON", "+2000"},
                                         {"FinishPanel", "HARD RACE WON", "+3000"}};
    GameObject* finishPanels[3] = {};
    const ui::Layout card = ui::centered({0.f, -30.f}, {620.f, 440.f});
    for (int i = 0; i < 3; ++i) {
        GameObject& panel = ui::panel(results, finishes[i].name, card, rgba(0.05f, 0.07f, 0.1f, 0.92f));
        Text& title = ui::text(panel, "Title", at(Anchor::Top, {0.f, -20.f}, {560.f, 70.f}), "YOU WIN!", 56,
                               rgba(0.95f, 0.78f, 0.15f));
        title.bold = true;
        ui::text(panel, "Level", at(Anchor::Top, {0.f, -95.f}, {560.f, 40.f}), finishes[i].level, 28);
        ui::text(panel, "Reward", at(Anchor::Top, {0.f, -140.f}, {560.f, 44.f}), finishes[i].reward, 36,
                 rgba(0.4f, 1.f, 0.4f));
        ui::text(panel, "TimeCaption", at(Anchor::Top, {-190.f, -200.f}, {120.f, 50.f}), "TIME", 26,
                 rgba(0.8f, 0.85f, 0.9f), TextAnchor::MiddleLeft);
        Text& m = ui::text(panel, "Min", at(Anchor::Top, {-70.f, -200.f}, {80.f, 50.f}), "", 34,
                           colors::white, TextAnchor::MiddleRight);
        Text& s = ui::text(panel, "Sec", at(Anchor::Top, {0.f, -200.f}, {60.f, 50.f}), "", 34, colors::white,
                           TextAnchor::MiddleRight);
        Text& t = ui::text(panel, "Milli", at(Anchor::Top, {120.f, -200.f}, {180.f, 50.f}), "", 34,
                           colors::white, TextAnchor::MiddleLeft);
        panel.addComponentWith<DisplayLapTime>([&](DisplayLapTime& d) {
            d.MinDisplay = &m.gameObject();
            d.SecDisplay = &s.gameObject();
            d.MilliDisplay = &t.gameObject();
        });
        ui::button(panel, std::string(finishes[i].name) + "Garage",
                   at(Anchor::Bottom, {0.f, 30.f}, {300.f, 90.f}), "LapPause.Mainhere", {}, "GARAGE");
        panel.setActive(false);
        finishPanels[i] = &panel;
    }
    GameObject& lose = ui::panel(results, "LosePanel", card, rgba(0.1f, 0.04f, 0.04f, 0.92f));
    Text& loseTitle = ui::text(lose, "Title", at(Anchor::Top, {0.f, -30.f}, {560.f, 80.f}), "YOU LOSE", 56,
                               rgba(1.f, 0.35f, 0.3f));
    loseTitle.bold = true;
    ui::text(lose, "Reason", at(Anchor::Top, {0.f, -130.f}, {560.f, 50.f}),
             "An opponent finished three laps first", 28);
    ui::button(lose, "LoseGarage", at(Anchor::Bottom, {0.f, 30.f}, {300.f, 90.f}), "LapPause.Mainhere", {},
               "GARAGE");
    lose.setActive(false);

    // ---- pause and loading ----
    GameObject& pauseCanvas = ui::canvas(scene, "PauseCanvas", 20);
    GameObject& pausePanel = ui::panel(pauseCanvas, "PausePanel", ui::centered({0.f, 0.f}, {420.f, 400.f}),
                                       rgba(0.05f, 0.07f, 0.1f, 0.92f));
    ui::text(pausePanel, "Title", at(Anchor::Top, {0.f, -20.f}, {380.f, 70.f}), "PAUSED", 48);
    ui::button(pausePanel, "Resume", at(Anchor::Top, {0.f, -130.f}, {280.f, 90.f}), "LapPause.unpause", {},
               "RESUME");
    ui::button(pausePanel, "PauseGarage", at(Anchor::Top, {0.f, -250.f}, {280.f, 90.f}), "LapPause.Mainhere",
               {}, "GARAGE");
    pausePanel.setActive(false);

    GameObject& loadingCanvas = ui::canvas(scene, "LoadingCanvas", 30);
    GameObject& loading =
        ui::panel(loadingCanvas, "LoadingPanel", ui::fill(), rgba(0.02f, 0.02f, 0.03f, 1.f));
    ui::text(loading, "Title", ui::centered({0.f, 40.f}, {900.f, 120.f}), "LAP RACE", 90,
             rgba(0.95f, 0.78f, 0.15f))
        .bold = true;
    ui::text(loading, "Loading", ui::centered({0.f, -70.f}, {600.f, 60.f}), "LOADING...", 32,
             rgba(0.8f, 0.85f, 0.9f));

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
        for (LapDriver* d : opponents)
            if (d) s.opponents.emplace_back(d);
        s.clock = &clock;
        s.countdownText = &countdown;
        s.line = c.centreLine();
        s.halfWidth = c.width * 0.5f - 2.f;
        s.playerLane = -kColumn;
    });
    manager.addComponentWith<LapPause>([&](LapPause& p) {
        p.pause = &pausePanel;
        p.loadingpanel = &loading;
    });
}

void buildLapRace(Scene& scene) {
    buildLapRace(scene, LapCircuit{});
}

}  // namespace bl::scenes
