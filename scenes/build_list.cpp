#include "scenes/build_list.h"

#include "scenes/content.h"
#include "scenes/player_vehicles.h"
#include "scenes/vehicle_fittings.h"

namespace bl::scenes {

std::vector<SceneDefinition> buildList() {
    return {
        {"Startup", buildStartup},
        {"MainMenu", buildMainMenu},
        {"HighwayDay", buildHighwayDay},
        {"HighwayNight", buildHighwayNight},
    };
}

void registerTemplates() {
    static bool done = false;
    if (done) return;
    done = true;
    registerContent();
    registerPlayerVehicles(fitPlayerVehicle);
}

}  // namespace bl::scenes
