#include "scenes/build_list.h"
#include "scenes/traffic_run.h"

namespace bl::scenes {

void buildHighwayDay(Scene& scene) { buildTrafficRun(scene, RunLighting::Day); }
void buildHighwayNight(Scene& scene) { buildTrafficRun(scene, RunLighting::Night); }

}  // namespace bl::scenes
