#include "scenes/build_list.h"

namespace bl::scenes {

std::vector<SceneDefinition> buildList() {
    return {
        {"Startup", [](Scene&) {}},
    };
}

void registerTemplates() {}

}  // namespace bl::scenes
