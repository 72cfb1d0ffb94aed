/*
 * Runs the garage showroom: it spawns the catalogue's vehicles up front and shows one by switching
 * the copies on and off. carIndex is the shared state: awake sets it, the stepping methods move
 * it, and SpawnCar then refreshes the buttons and the visible copy from it. Ownership, money and
 * the selection live in the save store, so buying writes there and calls SpawnCar again.
 * CreateCarshere must run before SpawnCar, which otherwise has no copy to show. Zooming works
 * through two flags that update acts on each frame.
 */
#include "garage/main_menu_handler.h"

#include "core/keys.h"
#include "core/vehicle_choice.h"
#include "garage/mod_applier.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/number_format.h"
#include "platform/engine/operations.h"
#include "platform/engine/random.h"
#include "platform/engine/scene.h"
#include "platform/engine/singleton.h"
#include "platform/render/camera.h"
#include "platform/store/save_store.h"
#include "platform/traffic/run_settings.h"
#include "platform/ui/graphic.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicles.h"

namespace bl {
namespace {

/// The zoomed look narrows the view to this and widens it back to the other.
constexpr float kZoomedInFov = 30.f;
constexpr float kZoomedOutFov = 40.f;
// The full sweep between 40 and 30 degrees takes 1 second at this speed, less than the 1.5 seconds
// before the zoom buttons swap.
constexpr float kZoomDegreesPerSecond = 10.f;
constexpr double kZoomButtonDelay = 1.5;

void setActive(const Ref<GameObject>& o, bool active) {
    if (GameObject* g = o.get()) g->setActive(active);
}

/// The first text among the object's children, hidden ones included.
Text* textUnder(const Ref<GameObject>& o) {
    GameObject* g = o.get();
    return g ? g->getComponentInChildren<Text>(true) : nullptr;
}

}  // namespace

Quelm_MainMenuHandler* Quelm_MainMenuHandler::Instance() { return Singleton<Quelm_MainMenuHandler>::instance(); }

std::string Quelm_MainMenuHandler::vehicleName(int index) const {
    const auto i = static_cast<std::size_t>(index);
    if (i < createdCars.size())
        if (GameObject* car = createdCars[i].get()) return car->name();
    // A copy that failed to spawn would still have borne this name.
    const PlayerCarEntry* entry = PlayerCarCatalog::instance().at(index);
    // Gives the same name before the copies exist, as in awake, so the save keys match either way.
    return entry ? entry->templateName + "(Clone)" : std::string();
}

bool Quelm_MainMenuHandler::isOwned(int index) const {
    const SaveStore* store = SaveStore::active();
    const std::string name = vehicleName(index);
    return store && !name.empty() && store->getInt(keys::owned(name), 0) == 1;
}

void Quelm_MainMenuHandler::awake() {
    // Undoes a pause or a mute left over from the scene before; the zoom and its button delay need
    // time to run.
    engine().setTimeScale(1.f);
    if (AudioListener* listener = AudioListener::current()) {
        listener->setVolume(1.f);
        listener->setPaused(false);
    }
    playMenuMusic();

    // A stored choice outside the catalogue or not owned stays until the player selects
    // again; the showroom opens on the first vehicle.
    const SaveStore* store = SaveStore::active();
    const PlayerCarCatalog& catalog = PlayerCarCatalog::instance();
    // Ownership is asked with the price and the unlocked flag as well as the store, because a free
    // vehicle gets its stored entry only once SpawnCar has shown it.
    carIndex = chosenVehicle(store, static_cast<int>(catalog.cars.size()), [&](int i) {
        const PlayerCarEntry* entry = catalog.at(i);
        return entry && vehicleOwned(store, vehicleName(i), entry->price, entry->unlocked);
    });
    CreateCarshere();
    SpawnCar();
}

void Quelm_MainMenuHandler::playMenuMusic() {
    const auto& clips = RunSettings::instance().menuMusic;
    if (clips.empty()) return;
    const AudioClipRef& clip = clips[static_cast<std::size_t>(Random::range(0, static_cast<int>(clips.size())))];
    AudioSource* music =
        Vehicles::createAudioSource(gameObject(), "Main Menu Soundtrack", 0.f, 0.f, 1.f, clip, true, true, false);
    // The menu music has its own switch; the game's pause and fades leave it alone.
    music->ignoreListenerPause = true;
    music->ignoreListenerVolume = true;
    mainMenuSoundtrack = Ref<AudioSource>(music);
}

void Quelm_MainMenuHandler::CreateCarshere() {
    const auto& cars = PlayerCarCatalog::instance().cars;
    // All three lists get their full size first, so an index means the same vehicle in each, and a
    // failed spawn leaves an empty slot instead of shifting the ones after it.
    createdCars.assign(cars.size(), {});
    currentCarControllers.assign(cars.size(), {});
    currentModAppliers.assign(cars.size(), {});
    GameObject* spot = carSpawnLocation.get();
    const Vec3 at = spot ? spot->transform().position() : Vec3(0.f);
    const Quat facing = spot ? spot->transform().rotation() : identityRotation();
    if (!spot) log::error("Quelm_MainMenuHandler has no carSpawnLocation; the vehicles stand at the origin");
    for (std::size_t i = 0; i < cars.size(); ++i) {
        VehicleController* copy = Vehicles::spawn(scene(), cars[i].templateName, at, facing, false, false, false);
        if (!copy) continue;
        createdCars[i] = Ref<GameObject>(&copy->gameObject());
        copy->gameObject().setActive(false);
        currentCarControllers[i] = Ref<VehicleController>(copy);
        currentModAppliers[i] = Ref<Quelm_ModApplier>(copy->gameObject().getComponent<Quelm_ModApplier>());
    }
}

void Quelm_MainMenuHandler::SpawnCar() {
    const PlayerCarEntry* entry = PlayerCarCatalog::instance().at(carIndex);
    if (!entry) return;
    SaveStore* store = SaveStore::active();
    const std::string name = vehicleName(carIndex);
    // isOwned reads the store alone, so a free or unlocked vehicle is written there as owned
    // before the check below.
    if ((entry->price <= 0 || entry->unlocked) && store) store->setInt(keys::owned(name), 1);

    if (isOwned(carIndex)) {
        if (Text* t = textUnder(buyCarButton)) t->text.clear();
        setActive(buyCarButton, false);
        setActive(selectCarButton, true);
        setActive(modCarPanel, true);
    } else {
        setActive(selectCarButton, false);
        setActive(buyCarButton, true);
        setActive(modCarPanel, false);
        if (Text* t = textUnder(buyCarButton)) t->text = "BUY FOR\n" + formatInteger(entry->price);
    }

    GameObject* spot = carSpawnLocation.get();
    for (const Ref<GameObject>& car : createdCars) {
        GameObject* c = car.get();
        // Visible copies are switched off and put back on the spawn point, undoing the height the
        // applier's ground check gave them. This includes the current vehicle, so a purchase turns
        // it off and on again.
        if (!c || !c->activeInHierarchy()) continue;
        c->setActive(false);
        if (spot) c->transform().setPositionAndRotation(spot->transform().position(), spot->transform().rotation());
    }
    const auto i = static_cast<std::size_t>(carIndex);
    // Cleared first so that a slot without a copy leaves no reference to the vehicle shown before.
    currentCar = Ref<VehicleController>();
    if (i < createdCars.size())
        if (GameObject* shown = createdCars[i].get()) {
            // Enabling the copy runs the onEnable of its Quelm_ModApplier, if it has one, which
            // points the upgrade buttons at it, applies its stats and sets it on the ground.
            shown->setActive(true);
            currentCar = Ref<VehicleController>(shown->getComponent<VehicleController>());
        }
}

void Quelm_MainMenuHandler::PositiveCarIndexhere() {
    const int count = static_cast<int>(createdCars.size());
    if (count == 0) return;
    // Wraps past the end: with five vehicles 4 goes to 0, and NegativeCarIndexhere goes from 0 to
    // 4.
    if (++carIndex >= count) carIndex = 0;
    SpawnCar();
}

void Quelm_MainMenuHandler::NegativeCarIndexhere() {
    const int count = static_cast<int>(createdCars.size());
    if (count == 0) return;
    if (--carIndex < 0) carIndex = count - 1;
    SpawnCar();
}

void Quelm_MainMenuHandler::BuyCar() {
    const PlayerCarEntry* entry = PlayerCarCatalog::instance().at(carIndex);
    SaveStore* store = SaveStore::active();
    if (!entry || !store) return;
    // An owned vehicle has no buy button; a stray call must not charge for it again.
    if (isOwned(carIndex)) return;
    if (store->getInt(keys::currency, 0) < entry->price) {
        setActive(NotEnoughmoney, true);
        return;
    }
    store->setInt(keys::currency, store->getInt(keys::currency, 0) - entry->price);
    store->setInt(keys::owned(vehicleName(carIndex)), 1);
    // Ownership has changed but carIndex has not; this swaps the buy button for the select button
    // and the upgrade panel. The purchase itself does not store the vehicle as the selected one.
    SpawnCar();
}

void Quelm_MainMenuHandler::SelectCarhere() {
    // Only an owned vehicle can be driven: otherwise the choice made before stands.
    if (!isOwned(carIndex)) return;
    if (SaveStore* store = SaveStore::active()) store->setInt(keys::selectedPlayerCarIndex, carIndex);
}

void Quelm_MainMenuHandler::zoomedCamOn() {
    setActive(UICanvas, false);
    // Only raises a flag; update moves the camera a little each frame until the limit is reached,
    // then clears it.
    ischecked = true;
    startRoutine(zoombuttonOnfunc());
}

void Quelm_MainMenuHandler::zoomedCamOFF() {
    setActive(UICanvas, true);
    ischecked1 = true;
    startRoutine(zoombuttonOFFfunc());
}

Routine Quelm_MainMenuHandler::zoombuttonOnfunc() {
    co_await waitSeconds(kZoomButtonDelay);
    setActive(zoombuttonoff, true);
    setActive(zoonbuttonOn, false);
}

Routine Quelm_MainMenuHandler::zoombuttonOFFfunc() {
    co_await waitSeconds(kZoomButtonDelay);
    setActive(zoonbuttonOn, true);
    setActive(zoombuttonoff, false);
}

void Quelm_MainMenuHandler::update() {
    // Read from the store each frame, so a purchase shows up without the spending code having to
    // touch the text.
    if (Text* t = currency.get()) {
        const SaveStore* store = SaveStore::active();
        t->text = formatInteger(store ? store->getInt(keys::currency, 0) : 0);
    }
    Camera* cam = mainCam.get();
    const float step = kZoomDegreesPerSecond * time().deltaTime;
    if (ischecked) {
        if (cam) cam->setFieldOfView(cam->fieldOfView - step);
        // Tested after the step, so the view may end up to one frame's step past 30: at 50 frames
        // a second that is 0.2 degrees. With no camera the flag clears at once.
        if (!cam || cam->fieldOfView <= kZoomedInFov) ischecked = false;
    }
    if (ischecked1) {
        if (cam) cam->setFieldOfView(cam->fieldOfView + step);
        if (!cam || cam->fieldOfView >= kZoomedOutFov) ischecked1 = false;
    }
}

BL_OPERATION(Quelm_MainMenuHandler, PositiveCarIndexhere);
BL_OPERATION(Quelm_MainMenuHandler, NegativeCarIndexhere);
BL_OPERATION(Quelm_MainMenuHandler, BuyCar);
BL_OPERATION(Quelm_MainMenuHandler, SelectCarhere);
BL_OPERATION(Quelm_MainMenuHandler, zoomedCamOn);
BL_OPERATION(Quelm_MainMenuHandler, zoomedCamOFF);

}  // namespace bl
