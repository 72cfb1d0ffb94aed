// The bus showroom ("BusShowroom"): the seven vehicles the paint slots belong to, on a
// turntable that a finger turns, one shown at a time, with the five paint schemes of each. What is chosen here is what
// the variant wears on the road. Reached from the garage's vehicle choice; its last button opens the lap race.

#include <array>
#include <string>

#include "audio/screens.h"
#include "core/keys.h"
#include "garage/paint_colors.h"
#include "instruments/spinners.h"
#include "paint/bus_variants.h"
#include "paint/paint_slots.h"
#include "paint/variant_buttons.h"
#include "platform/engine/log.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/shapes.h"
#include "platform/store/save_store.h"
#include "platform/ui/ui_authoring.h"
#include "scenes/build_list.h"
#include "scenes/garage_layout.h"
#include "scenes/paint_buttons.h"
#include "scenes/paint_schemes.h"
#include "scenes/player_vehicles.h"
#include "scenes/sound_settings.h"

namespace bl::scenes {
namespace {

using ui::Anchor;
using ui::at;

/// Variant k is the k-th player vehicle: its paint slot is that vehicle's ("x" for the first,
/// and so on), so what is chosen here is what it wears on the road.
constexpr int kVariantCount = VariantButtons::kVariants;

std::string variantTemplate(int k) { return "PlayerCar" + std::to_string(k + 1); }

/// The lap race button's words. Its race pays by the difficulty last bought in the garage,
/// and nothing when none was: the player learns which before tapping, not at the finish.
std::string lapRaceLabel() {
    const SaveStore* store = SaveStore::active();
    const int level = store ? store->getInt(keys::mullevel, 0) : 0;
    static const char* const kNames[] = {"EASY", "MEDIUM", "HARD"};
    if (level < 1 || level > 3) return "LAP RACE\nPRACTICE: PAYS NOTHING";
    return std::string("LAP RACE\n") + kNames[level - 1] + ": WIN PAYS " + garage::moneyText(1000 * level);
}

/// Variant "bus<k>"'s own body paint: the k-th player vehicle's.
MaterialRef variantOwnPaint(std::string_view variantName) {
    if (!variantName.starts_with("bus")) return nullptr;
    return paint::ownBodyPaint("PlayerCar" + std::string(variantName.substr(3)));
}

/// One variant: the vehicle's own look, its painted body parts tagged "Traffic"; the object
/// named "bus<k>" is tagged "rb" and names the variant to the chooser.
GameObject& buildVariant(GameObject& table, int k) {
    GameObject& variant = table.scene().createObject("Variant" + std::to_string(k + 1), &table);
    GameObject& named = table.scene().createObject("bus" + std::to_string(k + 1), &variant);
    named.setTag("rb");
    if (!buildVehicleLook(named, variantTemplate(k)))
        log::error("The bus showroom has no vehicle " + variantTemplate(k) + " to show");
    // The parts the vehicle is painted on are the ones the chooser paints.
    auto retag = [](auto& self, GameObject& o) -> void {
        if (o.tag() == "Hi") o.setTag("Traffic");
        for (GameObject* c : o.children()) self(self, *c);
    };
    retag(retag, named);
    // Turned so its front quarter faces the camera.
    variant.transform().setLocalEulerAngles({0.f, 30.f, 0.f});
    variant.setActive(k == 0);
    return variant;
}

/// The camera's field of view for each variant: a car 4 m long fills the view about as well as
/// a 12 m coach does.
constexpr std::array<float, kVariantCount> kVariantFov = {42.f, 30.f, 40.f, 44.f, 41.f, 25.f, 26.f};

void buildStage(Scene& scene, something& chooser) {
    const MaterialRef floor = MaterialLibrary::shared("Showroom/Floor", rgba(0.2f, 0.21f, 0.24f));
    const MaterialRef disc = MaterialLibrary::shared("Showroom/Turntable", rgba(0.36f, 0.37f, 0.4f));
    const MaterialRef wall = MaterialLibrary::shared("Showroom/Wall", rgba(0.12f, 0.13f, 0.17f));
    const MaterialRef star = [] {
        MaterialRef m = MaterialLibrary::shared("Showroom/Star", rgba(0.95f, 0.78f, 0.15f));
        m->setEmissionColor(rgba(0.45f, 0.35f, 0.05f));
        return m;
    }();
    shapes::box(scene, "Floor", {0.f, -0.05f, 0.f}, {60.f, 0.1f, 60.f}, floor);
    shapes::box(scene, "BackWall", {0.f, 5.f, -16.f}, {60.f, 10.f, 0.2f}, wall);

    // The turntable turns under a drag; the buses stand on it.
    GameObject& table = scene.createObject("Turntable");
    table.addComponent<TouchRotate>();
    shapes::cylinder(table, "Disc", {0.f, 0.02f, 0.f}, {22.f, 0.04f, 22.f}, disc);
    Ref<GameObject>* variants[] = {&chooser.bus1, &chooser.bus2, &chooser.bus3, &chooser.bus4,
                                   &chooser.bus5, &chooser.bus6, &chooser.bus7};
    for (int k = 0; k < kVariantCount; ++k) *variants[k] = &buildVariant(table, k);

    // The showroom's sign spins over the back wall, centred above the turntable where it reads
    // as the showroom's emblem (at the wall's far end it looked like a stray box).
    GameObject& sign = scene.createObject("Sign");
    sign.transform().setPosition({-14.f, 5.5f, -15.f});
    sign.addComponentWith<Rotate>([](Rotate& r) { r.rotatespeed = 1.5f; });
    // Two flat squares a quarter turn apart: an eight-pointed star, a medal turning on its pin.
    shapes::box(sign, "Star", Vec3(0.f), {1.5f, 1.5f, 0.12f}, star);
    shapes::box(sign, "StarPoints", Vec3(0.f), {1.5f, 1.5f, 0.12f}, star, {0.f, 0.f, 45.f});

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
        // As the garage's: the sun's shadow map over the turntable alone, so its edge is smooth.
        c.shadowRadius = 12.f;
        c.shadowCentre = Vec3(0.f);
    });
}

void buildScreens(Scene& scene, something& chooser, GameObject* music) {
    GameObject& canvas = ui::canvas(scene, "ShowroomCanvas");
    ui::text(canvas, "Title", at(Anchor::TopLeft, {40.f, -30.f}, {560.f, 70.f}), "BUS COLOURS", 56,
             rgba(0.95f, 0.78f, 0.15f), TextAnchor::MiddleLeft)
        .bold = true;
    ui::text(canvas, "Hint", at(Anchor::TopLeft, {40.f, -95.f}, {700.f, 40.f}),
             "Drag to turn it; the colour you pick is the one it drives in", 22, rgba(0.8f, 0.85f, 0.9f),
             TextAnchor::MiddleLeft);

    // One button per variant down the left side.
    const char* ops[] = {"something.bus1fun", "something.bus2fun", "something.bus3fun", "something.bus4fun",
                         "something.bus5fun", "something.bus6fun", "something.bus7fun"};
    auto* lit = canvas.addComponentWith<VariantButtons>([](VariantButtons& v) { v.fieldOfView = kVariantFov; });
    if (GameObject* eye = scene.findWithTag("MainCamera")) lit->camera = eye->getComponent<Camera>();
    const Ref<GameObject>* variants[] = {&chooser.bus1, &chooser.bus2, &chooser.bus3, &chooser.bus4,
                                         &chooser.bus5, &chooser.bus6, &chooser.bus7};
    for (int k = 0; k < kVariantCount; ++k) {
        Button& b = ui::button(canvas, "Bus" + std::to_string(k + 1),
                               at(Anchor::TopLeft, {30.f, -140.f - 52.f * static_cast<float>(k)}, {230.f, 46.f}),
                               ops[k], chooser, {}, garage::vehicleTitle(variantTemplate(k)));
        if (Text* t = b.gameObject().getComponentInChildren<Text>(true)) t->fontSize = 20;
        lit->buttons[static_cast<std::size_t>(k)] = &b;
        lit->variants[static_cast<std::size_t>(k)] = *variants[k];
    }

    addPaintButtons(canvas, at(Anchor::Bottom, {0.f, 110.f}, {450.f, 60.f}), chooser,
                    {"something.next", "something.next1", "something.next2", "something.next3", "something.next4"},
                    {"rb", &paint::showroomSlot, &variantOwnPaint});
    Button& lapRace = garage::menuButton(canvas, "LapRace", at(Anchor::BottomRight, {-30.f, 100.f}, {300.f, 80.f}),
                                         "something.wow", chooser.gameObject(), lapRaceLabel());
    if (Text* t = lapRace.gameObject().getComponentInChildren<Text>(true)) t->fontSize = 20;

    // Back to the garage by way of the title, and a pause with its own way out.
    GameObject& loading = ui::panel(canvas, "LoadingPanel", ui::fill(), rgba(0.02f, 0.02f, 0.03f, 1.f));
    ui::text(loading, "Loading", ui::centered({0.f, 0.f}, {600.f, 100.f}), "LOADING...", 48);
    loading.setActive(false);
    auto* back = canvas.addComponentWith<Try>([&](Try& t) { t.loadingpanel = &loading; });
    garage::menuButton(canvas, "Back", at(Anchor::BottomLeft, {30.f, 100.f}, {200.f, 80.f}), "Try.Mainhere",
                       back->gameObject(), "GARAGE", garage::palette::quiet);

    // Paused, the screen dims and only the pause box takes taps: a variant or a paint chosen
    // behind it would change the showroom that is meant to be standing still.
    GameObject& pausePanel = ui::panel(canvas, "PausePanel", ui::fill(), rgba(0.f, 0.f, 0.f, 0.55f));
    GameObject& pauseBox =
        ui::panel(pausePanel, "Box", ui::centered({0.f, 0.f}, {420.f, 320.f}), rgba(0.05f, 0.07f, 0.1f, 0.96f));
    ui::text(pauseBox, "Title", at(Anchor::Top, {0.f, -20.f}, {380.f, 60.f}), "PAUSED", 40);
    auto* pause = canvas.addComponentWith<Pause>([&](Pause& p) {
        p.pause = &pausePanel;
        p.loadingpanel = &loading;
        p.winpanel = nullptr;
        p.losepanel = nullptr;
    });
    garage::menuButton(pauseBox, "Resume", at(Anchor::Top, {0.f, -110.f}, {260.f, 80.f}), "Pause.unpause",
                       pause->gameObject(), "RESUME");
    garage::menuButton(pauseBox, "Leave", at(Anchor::Top, {0.f, -210.f}, {260.f, 80.f}), "Pause.Mainhere",
                       pause->gameObject(), "LEAVE", garage::palette::quiet);
    pausePanel.setActive(false);
    garage::menuButton(canvas, "Pause", at(Anchor::TopRight, {-240.f, -20.f}, {90.f, 70.f}), "Pause.pauseMenu",
                       pause->gameObject(), "II", garage::palette::quiet);
    addSoundSwitch(canvas, music);
    // The pause covers everything but the loading screen, so they are drawn last.
    for (GameObject* cover : {&pausePanel, &loading}) {
        cover->setParent(nullptr);
        cover->setParent(&canvas);
    }
}

}  // namespace

void buildBusShowroom(Scene& scene) {
    auto* chooser = scene.createObject("BusChooser").addComponentWith<something>([](something& c) {
        std::vector<MaterialRef>* lists[] = {&c.mat, &c.mat1, &c.mat2, &c.mat3, &c.mat4, &c.mat5, &c.mat6};
        for (int variant = 0; variant < 7; ++variant) *lists[variant] = paintSchemes(variant);
    });
    buildStage(scene, *chooser);
    // Each vehicle's own paint in the colour stored for it, however the showroom was reached:
    // the garage's turntable and the road show the same.
    for (int k = 0; k < kVariantCount; ++k)
        if (MaterialRef own = paint::ownBodyPaint(variantTemplate(k)))
            own->setColor(toRgba(storedBodyPaint(variantTemplate(k) + "(Clone)")));
    const SceneMusic music = addSceneMusic(scene, false);
    buildScreens(scene, *chooser, music.music);
}

}  // namespace bl::scenes
