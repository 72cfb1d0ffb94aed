#include "race/my_game_manager.h"

#include "core/keys.h"
#include "core/scene_table.h"
#include "platform/ads/ad_service.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/store/save_store.h"

namespace bl {
namespace {

constexpr int kVehicleCount = 7;

// Without an active store this gives 0, the first vehicle.
std::int32_t storedVehicleIndex() {
    const SaveStore* store = SaveStore::active();
    return store ? store->getInt(keys::selectedPlayerCarIndex, 0) : 0;
}

bool validIndex(std::int32_t index) { return index >= 0 && index < kVehicleCount; }

}  // namespace

void MyGameManager::awake() {
    RaceManagerSwitch();
    // The race manager starts now. The garage leaves its banners up (the full-width one and the
    // large one at the bottom left), which would cover the steering pads for the whole race: only
    // the small one at the top left stays, over nothing the race screen puts there.
    ads::hideBannersExceptTopLeft();
    ads::showBannerTopLeft();
}

void MyGameManager::RaceManagerSwitch() {
    value = storedVehicleIndex();
    if (!validIndex(value)) {
        log::warning("MyGameManager: stored vehicle index " + std::to_string(value) +
                     " is not one of the seven race set-ups; the scene keeps its authored set-up");
        return;
    }
    Ref<GameObject>* setups[] = {&RaceManager1, &RaceManager2, &RaceManager3, &RaceManager4,
                                 &RaceManager5, &RaceManager6, &RaceManager7};
    // Index 2 switches RaceManager3 on and the other set-ups off; empty references are skipped.
    for (int i = 0; i < kVehicleCount; ++i)
        if (GameObject* o = setups[i]->get()) o->setActive(i == value);
}

void MyGameManager::MainMenu() { engine().loadScene(scene_table::kStartup); }

void Mydisplaymanager::start() {
    const std::int32_t index = storedVehicleIndex();
    if (!validIndex(index)) return;
    if (GameObject* cam = minicams[static_cast<std::size_t>(index)].get()) cam->setActive(true);
}

BL_OPERATION(MyGameManager, RaceManagerSwitch);
BL_OPERATION(MyGameManager, MainMenu);

}  // namespace bl
