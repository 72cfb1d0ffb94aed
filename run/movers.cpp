/*
 * Moves props by speed times frame time: at the default 5, a 0.02-second frame covers 0.1 units
 * per axis.
 */
#include "run/movers.h"

#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace bl {

void AIBackwards::update() { transform().translate({0.f, 0.f, -speed * time().deltaTime}, true); }

void TrafficCarfly::update() {
    const float step = speed * time().deltaTime;
    transform().translate({step, step, 0.f}, true);
}

}  // namespace bl
