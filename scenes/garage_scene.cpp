// The garage: a lit showroom floor with the vehicle's spawn point and the camera, the garage
// controller and the shop, and the screens over them.

#include <array>

#include "core/scene_table.h"
#include "garage/buttons.h"
#include "garage/main_menu_handler.h"
#include "garage/mod_handler.h"
#include "garage/showroom.h"
#include "platform/physics/colliders.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/shapes.h"
#include "platform/ui/canvas.h"
#include "scenes/build_list.h"
#include "scenes/garage_layout.h"
#include "scenes/online_readouts.h"
#include "scenes/sound_settings.h"

namespace bl::scenes {
namespace {

using ui::Anchor;
using ui::at;

/// The zoomed look narrows from this to 30 degrees and back.
constexpr float kShowroomFov = 40.f;

/// Floor, turntable, back wall and lights. Built before the controller, so the floor is in the
/// physics world when the showroom's vehicles are set down on it.
GarageTurntable& buildStage(Scene& scene) {
    const MaterialRef floor = MaterialLibrary::shared("Garage/Floor", rgba(0.18f, 0.19f, 0.21f));
    const MaterialRef disc = MaterialLibrary::shared("Garage/Turntable", rgba(0.32f, 0.33f, 0.36f));
    const MaterialRef wall = MaterialLibrary::shared("Garage/Wall", rgba(0.1f, 0.11f, 0.14f));
    shapes::box(scene, "Floor", {0.f, -0.05f, 0.f}, {40.f, 0.1f, 40.f}, floor).addComponent<BoxCollider>();
    GameObject& stage = scene.createObject("Stage");
    // A flat disc just above the floor: the ground check still finds the floor through it.
    auto* turntable = shapes::cylinder(stage, "Turntable", {0.f, 0.005f, 0.f}, {14.f, 0.01f, 14.f}, disc)
                          .addComponent<GarageTurntable>();
    shapes::box(stage, "BackWall", {0.f, 4.f, -12.f}, {40.f, 8.f, 0.2f}, wall);

    GameObject& sun = scene.createObject("Key Light");
    sun.transform().setEulerAngles({50.f, -35.f, 0.f});
    sun.addComponent<Light>(LightType::Directional, rgba(1.f, 0.97f, 0.92f), 0.9f);
    for (float side : {-1.f, 1.f}) {
        GameObject& lamp = scene.createObject(side < 0.f ? "Spot Left" : "Spot Right");
        lamp.transform().setPosition({side * 7.f, 7.f, 5.f});
        lamp.transform().lookAt({0.f, 0.5f, 0.f});
        lamp.addComponentWith<Light>([](Light& l) {
            l.type = LightType::Spot;
            l.intensity = 1.6f;
            l.range = 20.f;
            l.spotAngle = 55.f;
        });
    }
    return *turntable;
}

GameObject& buildCamera(Scene& scene) {
    GameObject& o = scene.createObject("Main Camera");
    o.setTag("MainCamera");
    // Three quarters from the front, far enough back that a 12 m coach fits the frame.
    o.transform().setPosition({10.f, 4.f, 12.f});
    o.transform().lookAt({0.f, 1.2f, 0.f});
    o.addComponentWith<Camera>([](Camera& c) {
        c.fieldOfView = kShowroomFov;
        c.clearFlags = CameraClear::Color;
        c.backgroundColor = rgba(0.06f, 0.07f, 0.09f);
        // The sun's shadow over the turntable alone: a quarter of the road's square, so its edge
        // is not stair-stepped, and wide enough for a coach turning on it with its shadow.
        c.shadowRadius = 12.f;
        c.shadowCentre = Vec3(0.f);
    });
    return o;
}

}  // namespace

void buildMainMenu(Scene& scene) {
    GarageTurntable& turntable = buildStage(scene);
    GameObject& readouts = buildOnlineReadouts(scene);
    GameObject& camera = buildCamera(scene);
    GameObject& spawn = scene.createObject("CarSpawnLocation");
    // Above the floor: each vehicle is set down on it when shown. Turned to face the camera.
    spawn.transform().setPosition({0.f, 1.f, 0.f});
    spawn.transform().setEulerAngles({0.f, 30.f, 0.f});

    GameObject& control = scene.createObject("MainMenuHandler");
    auto* handler = control.addComponent<Quelm_MainMenuHandler>();
    turntable.handler = handler;
    handler->carSpawnLocation = &spawn;
    handler->mainCam = camera.getComponent<Camera>();
    auto* row = control.addComponent<Buttons>();
    auto* shop = scene.createObject("ModHandler").addComponent<Quelm_ModHandler>();

    // The zoom buttons stay when the rest of the screens hide for the zoomed look, so they sit
    // on a canvas of their own, under the main one.
    GameObject& zoom = ui::canvas(scene, "ZoomCanvas", 0);
    handler->zoonbuttonOn = &garage::menuButton(zoom, "zoonbuttonOn", at(Anchor::Right, {-20.f, -140.f}, {110.f, 70.f}),
                                                "Quelm_MainMenuHandler.zoomedCamOn", {}, "ZOOM", garage::palette::quiet)
                                 .gameObject();
    GameObject& zoomOut = garage::menuButton(zoom, "zoombuttonoff", at(Anchor::Right, {-20.f, -140.f}, {110.f, 70.f}),
                                             "Quelm_MainMenuHandler.zoomedCamOFF", {}, "BACK", garage::palette::quiet)
                              .gameObject();
    zoomOut.setActive(false);
    handler->zoombuttonoff = &zoomOut;

    GameObject& ui = ui::canvas(scene, "UICanvas", 10);
    handler->UICanvas = &ui;
    garage::buildMenus(ui, *handler, *row);
    garage::buildShop(*handler->MODELEVEL.get(), *shop, *handler->carSelectionMenu.get(), *ui.findChild("Popups"));

    // Music under the sound switch (the handler's soundtrack leads it), the settings screen on
    // the settings page, and the way to the bus showroom from the vehicle choice.
    Ref<Quelm_MainMenuHandler> menu(handler);
    const SceneMusic music = addSceneMusic(scene, false, [menu] {
        Quelm_MainMenuHandler* h = menu.get();
        return h ? h->mainMenuSoundtrack.get() : nullptr;
    });
    addSettingsScreen(*handler->optionsMenu.get(), {music.music, music.tracks, {}});
    garage::menuButton(*handler->carSelectionMenu.get(), "BusShowroom",
                       at(Anchor::BottomRight, {-20.f, 30.f}, {220.f, 70.f}), "Quelm_MainMenuHandler.SelectScenehere",
                       scene_table::kBusShowroom, "BUS COLOURS");
    garage::frameVehicle(camera, *handler);
    // The main row hides as soon as a page of the garage opens.
    if (GameObject* garageButton = row->Garage.get()) showReadoutsWith(readouts, *garageButton);
    auto* zoomShown = zoom.addComponentWith<GarageZoomShown>([&](GarageZoomShown& z) {
        z.zoom = zoom.getComponent<Canvas>();
        z.ui = &ui;
        z.showroomScreens = {row->Garage, handler->carSelectionMenu, handler->MODELEVEL};
        z.covers = {handler->PrivacyPolicy,     handler->loadingScreen, handler->optionsMenu,
                    handler->optionsMenu_PP,    handler->creditsMenu,   handler->modsSelectionMenu,
                    handler->sceneSelectionMenu};
    });
    GameObject* watched[] = {&ui, row->Garage.get(), handler->carSelectionMenu.get(), handler->MODELEVEL.get()};
    for (GameObject* o : watched)
        if (o) o->addComponentWith<GarageZoomWatch>([&](GarageZoomWatch& w) { w.zoom = zoomShown; });
    for (const Ref<GameObject>& cover : zoomShown->covers)
        if (GameObject* o = cover.get())
            o->addComponentWith<GarageZoomWatch>([&](GarageZoomWatch& w) { w.zoom = zoomShown; });
}

}  // namespace bl::scenes
