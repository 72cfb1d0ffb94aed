/*
 * Pushes one on/off and high-beam state to the render light, lens glow and road patch, skipping
 * repeated calls that change nothing.
 */
#include "platform/vehicle/vehicle_light.h"

#include "platform/engine/game_object.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"

namespace bl {

void VehicleLight::start() { apply(); }

void VehicleLight::set(bool on, bool highBeam) {
    highBeam = on && highBeam;
    // Until applied_ is set, even an off request matching the defaults goes through.
    if (applied_ && on == on_ && highBeam == highBeam_) return;
    on_ = on;
    highBeam_ = highBeam;
    apply();
}

void VehicleLight::apply() {
    applied_ = true;
    if (Light* light = gameObject().getComponent<Light>()) {
        // Doubled from the authored field, not the light's current value, so repeated calls never
        // compound.
        light->intensity = highBeam_ ? intensity * 2.f : intensity;
        light->range = highBeam_ ? range * 2.f : range;
        light->setOn(on_);
    }
    if (GameObject* lens = lamp.get())
        if (auto* r = lens->getComponent<MeshRenderer>())
            if (MaterialRef m = r->material()) m->setEmissionColor(on_ ? glow : colors::black);
    if (GameObject* patch = pool.get()) patch->setActive(on_);
}

}  // namespace bl
