/*
 * Registers a light with its scene's RenderWorld while enabled; disabling copes with the world
 * being absent.
 */
#include "platform/render/light.h"

#include "platform/engine/scene.h"
#include "platform/render/render_world.h"

namespace bl {

void Light::onEnable() { scene().system<RenderWorld>().add(*this); }

void Light::onDisable() {
    if (auto* world = scene().findSystem<RenderWorld>()) world->remove(*this);
}

}  // namespace bl
