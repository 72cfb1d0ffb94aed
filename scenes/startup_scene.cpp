#include "scenes/build_list.h"

namespace bl::scenes {

void buildStartup(Scene&) {}

}  // namespace bl::scenes
