// The bus showroom ("BusShowroom"): the seven bus variants on a turntable that a finger turns,
// one shown at a time, with the five paint schemes of each. What is chosen here is what the
// variant wears on the road. Reached from the garage's vehicle choice; its last button opens
// the lap race.

#include <array>
#include <string>

#include "audio/screens.h"
#include "instruments/spinners.h"
#include "paint/bus_variants.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/shapes.h"
#include "platform/ui/ui_authoring.h"
#include "scenes/build_list.h"
#include "scenes/paint_buttons.h"
#include "scenes/paint_schemes.h"
#include "scenes/sound_settings.h"

namespace bl::scenes {
namespace {

using ui::Anchor;
using ui::at;

/// What tells the variants apart at a glance.
struct BusShape {
    const char* label;
    float length;
    float height;
    bool upperDeck;
    bool articulated;
    bool bonnet;
};

constexpr std::array<BusShape, 7> kShapes = {{
    {"CITY", 12.f, 3.0f, false, false, false},
    {"MIDI", 9.f, 2.9f, false, false, false},
    {"DOUBLE DECK", 11.f, 4.3f, true, false, false},
    {"COACH", 13.f, 3.6f, false, false, false},
    {"MINI", 7.f, 2.7f, false, false, false},
    {"BENDY", 18.f, 3.0f, false, true, false},
    {"SCHOOL", 10.f, 3.0f, false, false, true},
}};

constexpr float kWidth = 2.5f;
constexpr float kWheelRadius = 0.5f;

/// One variant: its body parts tagged "Traffic" take the paint; the object named "bus<k>" is
/// tagged "rb" and names the variant to the chooser.
GameObject& buildVariant(GameObject& table, int k, const MaterialRef& glass, const MaterialRef& tyre,
                         const MaterialRef& trim) {
    const BusShape& s = kShapes[static_cast<std::size_t>(k)];
    GameObject& variant = table.scene().createObject("Variant" + std::to_string(k + 1), &table);
    GameObject& named = table.scene().createObject("bus" + std::to_string(k + 1), &variant);
    named.setTag("rb");
    const MaterialRef paint = paintSchemes(k).front();
    const float floorY = kWheelRadius + 0.2f;
    auto body = [&](const std::string& name, Vec3 at, Vec3 size) {
        shapes::box(named, name, at, size, paint).setTag("Traffic");
    };
    const float bodyLength = s.bonnet ? s.length - 1.6f : s.length;
    const float bodyZ = s.bonnet ? -0.8f : 0.f;
    body("Body", {0.f, floorY + s.height * 0.5f, bodyZ}, {kWidth, s.height, bodyLength});
    if (s.bonnet) body("Bonnet", {0.f, floorY + 0.6f, s.length * 0.5f - 0.8f}, {kWidth * 0.9f, 1.2f, 1.6f});
    // Windows along both sides and across the front, one band per deck.
    const int decks = s.upperDeck ? 2 : 1;
    for (int d = 0; d < decks; ++d) {
        const float y = floorY + (s.upperDeck ? (d == 0 ? 1.5f : 3.4f) : s.height * 0.62f);
        for (float side : {-1.f, 1.f})
            shapes::box(named, "Windows", {side * (kWidth * 0.5f + 0.01f), y, bodyZ}, {0.02f, 0.9f, bodyLength - 1.2f},
                        glass);
        shapes::box(named, "Windscreen", {0.f, y, bodyZ + bodyLength * 0.5f + 0.01f}, {kWidth - 0.3f, 0.9f, 0.02f},
                    glass);
    }
    if (s.articulated)
        shapes::box(named, "Joint", {0.f, floorY + s.height * 0.5f, 0.f}, {kWidth + 0.05f, s.height - 0.2f, 0.8f},
                    trim);
    shapes::box(named, "Bumper", {0.f, floorY + 0.1f, s.length * 0.5f + 0.05f}, {kWidth, 0.3f, 0.12f}, trim);
    // Two axles, and a third under the bendy bus's trailer.
    std::array<float, 3> axles = {s.length * 0.5f - 2.2f, -s.length * 0.5f + 2.4f, 0.f};
    const int axleCount = s.articulated ? 3 : 2;
    if (s.articulated) axles[2] = -2.2f;
    for (int a = 0; a < axleCount; ++a)
        for (float side : {-1.f, 1.f})
            shapes::cylinder(named, "Wheel",
                             {side * (kWidth * 0.5f - 0.15f), kWheelRadius, axles[static_cast<std::size_t>(a)]},
                             {kWheelRadius * 2.f, 0.35f, kWheelRadius * 2.f}, tyre, {0.f, 0.f, 90.f});
    variant.setActive(k == 0);
    return variant;
}

void buildStage(Scene& scene, something& chooser) {
    const MaterialRef floor = MaterialLibrary::shared("Showroom/Floor", rgba(0.2f, 0.21f, 0.24f));
    const MaterialRef disc = MaterialLibrary::shared("Showroom/Turntable", rgba(0.36f, 0.37f, 0.4f));
    const MaterialRef wall = MaterialLibrary::shared("Showroom/Wall", rgba(0.12f, 0.13f, 0.17f));
    const MaterialRef glass = MaterialLibrary::shared("Showroom/Glass", rgba(0.12f, 0.18f, 0.25f));
    const MaterialRef tyre = MaterialLibrary::shared("Showroom/Tyre", rgba(0.05f, 0.05f, 0.05f));
    const MaterialRef trim = MaterialLibrary::shared("Showroom/Trim", rgba(0.3f, 0.3f, 0.32f));
    const MaterialRef star = MaterialLibrary::shared("Showroom/Star", rgba(0.95f, 0.78f, 0.15f));
    shapes::box(scene, "Floor", {0.f, -0.05f, 0.f}, {60.f, 0.1f, 60.f}, floor);
    shapes::box(scene, "BackWall", {0.f, 5.f, -16.f}, {60.f, 10.f, 0.2f}, wall);

    // The turntable turns under a drag; the buses stand on it.
    GameObject& table = scene.createObject("Turntable");
    table.addComponent<TouchRotate>();
    shapes::cylinder(table, "Disc", {0.f, 0.02f, 0.f}, {22.f, 0.04f, 22.f}, disc);
    Ref<GameObject>* variants[] = {&chooser.bus1, &chooser.bus2, &chooser.bus3, &chooser.bus4,
                                   &chooser.bus5, &chooser.bus6, &chooser.bus7};
    for (int k = 0; k < 7; ++k) *variants[k] = &buildVariant(table, k, glass, tyre, trim);

    // The showroom's sign spins over the back wall.
    GameObject& sign = scene.createObject("Sign");
    sign.transform().setPosition({-10.f, 7.f, -15.f});
    sign.addComponentWith<Rotate>([](Rotate& r) { r.rotatespeed = 1.5f; });
    shapes::box(sign, "Star", Vec3(0.f), {1.2f, 1.2f, 1.2f}, star, {45.f, 0.f, 45.f});

    GameObject& sun = scene.createObject("Key Light");
    sun.transform().setEulerAngles({50.f, -35.f, 0.f});
    sun.addComponent<Light>(LightType::Directional, rgba(1.f, 0.97f, 0.92f), 1.f);

    GameObject& camera = scene.createObject("Main Camera");
    camera.setTag("MainCamera");
    // From the front quarter and a little high, far enough back that the bendy bus fits.
    camera.transform().setPosition({11.f, 5.f, 13.f});
    camera.transform().lookAt({0.f, 1.2f, 0.f});
    camera.addComponentWith<Camera>([](Camera& c) {
        c.fieldOfView = 42.f;
        c.clearFlags = CameraClear::Color;
        c.backgroundColor = rgba(0.06f, 0.07f, 0.09f);
    });
}

void buildScreens(Scene& scene, something& chooser, GameObject* music) {
    GameObject& canvas = ui::canvas(scene, "ShowroomCanvas");
    ui::text(canvas, "Title", at(Anchor::TopLeft, {40.f, -30.f}, {560.f, 70.f}), "BUS COLOURS", 56,
             rgba(0.95f, 0.78f, 0.15f), TextAnchor::MiddleLeft)
        .bold = true;
    ui::text(canvas, "Hint", at(Anchor::TopLeft, {40.f, -95.f}, {600.f, 40.f}),
             "Drag to turn the bus; the colour you pick is the one it drives in", 22, rgba(0.8f, 0.85f, 0.9f),
             TextAnchor::MiddleLeft);

    // One button per variant down the left side.
    const char* ops[] = {"something.bus1fun", "something.bus2fun", "something.bus3fun", "something.bus4fun",
                         "something.bus5fun", "something.bus6fun", "something.bus7fun"};
    for (int k = 0; k < 7; ++k)
        ui::button(canvas, "Bus" + std::to_string(k + 1),
                   at(Anchor::TopLeft, {30.f, -150.f - 56.f * static_cast<float>(k)}, {210.f, 48.f}), ops[k], chooser,
                   {}, kShapes[static_cast<std::size_t>(k)].label);

    addPaintButtons(canvas, at(Anchor::Bottom, {0.f, 110.f}, {450.f, 60.f}), chooser,
                    {"something.next", "something.next1", "something.next2", "something.next3", "something.next4"});
    ui::button(canvas, "LapRace", at(Anchor::BottomRight, {-30.f, 100.f}, {240.f, 80.f}), "something.wow", chooser, {},
               "LAP RACE");

    // Back to the garage by way of the title, and a pause with its own way out.
    GameObject& loading = ui::panel(canvas, "LoadingPanel", ui::fill(), rgba(0.02f, 0.02f, 0.03f, 1.f));
    ui::text(loading, "Loading", ui::centered({0.f, 0.f}, {600.f, 100.f}), "LOADING...", 48);
    loading.setActive(false);
    auto* back = canvas.addComponentWith<Try>([&](Try& t) { t.loadingpanel = &loading; });
    ui::button(canvas, "Back", at(Anchor::BottomLeft, {30.f, 100.f}, {200.f, 80.f}), "Try.Mainhere", *back, {},
               "GARAGE");

    GameObject& pausePanel =
        ui::panel(canvas, "PausePanel", ui::centered({0.f, 0.f}, {420.f, 320.f}), rgba(0.05f, 0.07f, 0.1f, 0.92f));
    ui::text(pausePanel, "Title", at(Anchor::Top, {0.f, -20.f}, {380.f, 60.f}), "PAUSED", 40);
    auto* pause = canvas.addComponentWith<Pause>([&](Pause& p) {
        p.pause = &pausePanel;
        p.loadingpanel = &loading;
        p.winpanel = nullptr;
        p.losepanel = nullptr;
    });
    ui::button(pausePanel, "Resume", at(Anchor::Top, {0.f, -110.f}, {260.f, 80.f}), "Pause.unpause", *pause, {},
               "RESUME");
    ui::button(pausePanel, "Leave", at(Anchor::Top, {0.f, -210.f}, {260.f, 80.f}), "Pause.Mainhere", *pause, {},
               "LEAVE");
    pausePanel.setActive(false);
    ui::button(canvas, "Pause", at(Anchor::TopRight, {-240.f, -20.f}, {90.f, 70.f}), "Pause.pauseMenu", *pause, {},
               "II");
    // Loading covers everything, so it is drawn last.
    loading.setParent(nullptr);
    loading.setParent(&canvas);

    addSoundSwitch(canvas, music);
}

}  // namespace

void buildBusShowroom(Scene& scene) {
    auto* chooser = scene.createObject("BusChooser").addComponentWith<something>([](something& c) {
        std::vector<MaterialRef>* lists[] = {&c.mat, &c.mat1, &c.mat2, &c.mat3, &c.mat4, &c.mat5, &c.mat6};
        for (int variant = 0; variant < 7; ++variant) *lists[variant] = paintSchemes(variant);
    });
    buildStage(scene, *chooser);
    const SceneMusic music = addSceneMusic(scene, false);
    buildScreens(scene, *chooser, music.music);
}

}  // namespace bl::scenes
