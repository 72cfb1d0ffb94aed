#pragma once
// The garage as the game builds it: the real build list, the real templates, a fresh store in a
// temporary folder, and helpers to press its buttons and read what it shows.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/keys.h"
#include "core/scene_table.h"
#include "garage/main_menu_handler.h"
#include "garage/mod_applier.h"
#include "garage/mod_handler.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/templates.h"
#include "platform/store/save_store.h"
#include "platform/traffic/run_settings.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/vehicle_controller.h"
#include "scenes/build_list.h"
#include "scenes/garage_vehicles.h"
#include "scenes/player_vehicles.h"
#include "tests/support/temp_dir.h"

namespace bl::testing {

inline constexpr double kFrame = 1.0 / 60.0;

/// Whether the content's player vehicles carry their applier (a copy made in a scene of its own).
inline bool playerVehiclesCarryApplier() {
    if (!Templates::has("PlayerCar1")) return false;
    Engine probe;
    probe.setBuildList({{"Probe", {}}});
    if (!probe.startScene(0)) return false;
    GameObject* car = probe.activeScene().instantiate("PlayerCar1", Vec3(0.f), identityRotation());
    return car && car->getComponent<Quelm_ModApplier>();
}

/// The game's templates, with the player vehicles fitted for the garage when the content does
/// not fit them itself yet.
inline void registerGarageContent() {
    scenes::registerTemplates();
    static const bool fitted = playerVehiclesCarryApplier();
    if (!fitted) scenes::registerPlayerVehicles(scenes::fitPlayerVehicleMods);
}

class GarageTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        registerGarageContent();
        openStore();
        engine.setBuildList(scenes::buildList());
    }
    void TearDown() override { SaveStore::setActive(nullptr); }

    /// (Re)opens the store file, as a restart of the game does.
    void openStore() {
        SaveStore::setActive(nullptr);
        store.reset();
        store = SaveStore::open(dir / "save.db");
        SaveStore::setActive(store.get());
    }

    /// Starts the garage and runs its first frame (the menu's start step runs there).
    void openGarage() {
        ASSERT_TRUE(engine.startScene(scene_table::kMainMenu));
        frames(1);
    }
    void frames(int n) { engine.runFrames(n, kFrame); }
    void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }

    Scene& scene() { return engine.activeScene(); }
    Quelm_MainMenuHandler& garage() { return *scene().findObjectOfType<Quelm_MainMenuHandler>(); }
    Quelm_ModHandler& shop() { return *scene().findObjectOfType<Quelm_ModHandler>(); }
    UiSystem& ui() { return scene().system<UiSystem>(); }
    /// Taps a button by name at its drawn centre, as a finger would; fails the test when it
    /// cannot be tapped there (hidden, covered, another widget on top).
    void tap(const std::string& button) {
        std::string why;
        EXPECT_TRUE(ui().tapButton(button, &why)) << "could not tap " << button << ": " << why;
    }

    /// Taps a shop item or buy button and, when the purchase confirmation comes up, its YES.
    void buy(const std::string& button) {
        tap(button);
        if (shown("ConfirmPurchase")) tap("ConfirmYes");
    }

    GameObject* object(const std::string& name) {
        for (const auto& o : scene().objects())
            if (o->name() == name && !o->destroyRequested()) return o.get();
        return nullptr;
    }
    bool shown(const std::string& name) {
        GameObject* o = object(name);
        return o && o->activeInHierarchy();
    }
    std::string text(const std::string& name) {
        GameObject* o = object(name);
        Text* t = o ? o->getComponentInChildren<Text>(true) : nullptr;
        return t ? t->text : std::string("<no text " + name + ">");
    }
    /// The object name of the vehicle shown ("PlayerCar1(Clone)").
    std::string shownVehicle() {
        VehicleController* c = garage().currentCar.get();
        return c ? c->gameObject().name() : std::string();
    }
    Quelm_ModApplier& shownApplier() { return *garage().currentCar->gameObject().getComponent<Quelm_ModApplier>(); }

    int money() { return store->getInt(keys::currency, 0); }

    TempDir dir;
    std::unique_ptr<SaveStore> store;
    Engine engine;
};

}  // namespace bl::testing
