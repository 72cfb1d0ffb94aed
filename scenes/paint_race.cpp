/*
 * Creates a scene object whose colormanager holds the shared paint materials of variants 0 to 6.
 */
#include "scenes/paint_race.h"

#include "paint/paint_appliers.h"
#include "platform/engine/scene.h"
#include "scenes/paint_schemes.h"

namespace bl::scenes {

void addRacePaint(Scene& scene) {
    scene.createObject("ColorManager").addComponentWith<colormanager>([](colormanager& c) {
        // A list's position here is its variant number, so mat6 gets variant 6, "Other"; the bomb
        // bus, variant 7, has no list.
        std::vector<MaterialRef>* lists[] = {&c.mat, &c.mat1, &c.mat2, &c.mat3, &c.mat4, &c.mat5, &c.mat6};
        for (int variant = 0; variant < 7; ++variant) *lists[variant] = paintSchemes(variant);
    });
}

}  // namespace bl::scenes
