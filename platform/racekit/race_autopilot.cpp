/*
 * Switches on the autopilot of each race manager in a loaded scene, inactive ones included.
 */
#include "platform/racekit/race_autopilot.h"

#include "platform/engine/scene.h"
#include "platform/racekit/race_director.h"

namespace bl::racekit {

void RaceAutopilot::sceneLoaded(Scene& scene) {
    for (RaceDirector* d : scene.findObjectsOfType<RaceDirector>(true)) d->autopilot = true;
}

}  // namespace bl::racekit
