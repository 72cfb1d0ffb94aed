#include "scenes/build_list.h"

namespace bl::scenes {

void buildMainMenu(Scene&) {}

}  // namespace bl::scenes
