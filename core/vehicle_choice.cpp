/*
 * Decides whether a vehicle belongs to the player and which one is driven. A null store is
 * accepted by both functions: it leaves only free or unlocked vehicles owned, and the choice at 0.
 */
#include "core/vehicle_choice.h"

#include <string>

#include "core/keys.h"
#include "platform/engine/log.h"
#include "platform/store/save_store.h"

namespace bl {

bool vehicleOwned(const SaveStore* store, std::string_view objectName, int price, bool unlocked) {
    if (price <= 0 || unlocked) return true;
    return store && !objectName.empty() && store->getInt(keys::owned(objectName), 0) == 1;
}

int chosenVehicle(const SaveStore* store, int count, const std::function<bool(int)>& owned) {
    const int stored = store ? store->getInt(keys::selectedPlayerCarIndex, 0) : 0;
    // Testing the range first means owned is never called with an index outside the catalogue.
    if (stored < 0 || stored >= count) {
        log::warning("Stored vehicle " + std::to_string(stored) + " is outside the catalogue (" +
                     std::to_string(count) + " vehicles); vehicle 0 instead");
        return 0;
    }
    if (!owned(stored)) {
        log::warning("Stored vehicle " + std::to_string(stored) + " is not owned; vehicle 0 instead");
        return 0;
    }
    return stored;
}

}  // namespace bl
