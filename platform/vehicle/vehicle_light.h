#pragma once
// A lamp of a vehicle: a light of a kind (head, brake, reverse, other) that the vehicle's
// controller switches. It drives the render light on its object and, when given, makes a lamp
// part glow.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/render/color.h"

namespace bl {

class GameObject;
class Light;

enum class VehicleLightType { Headlight, BrakeLight, ReverseLight, Other };

class VehicleLight : public Component {
    BL_COMPONENT(VehicleLight)
public:
    VehicleLight() = default;
    explicit VehicleLight(VehicleLightType type) : lightType(type) {}

    VehicleLightType lightType = VehicleLightType::Headlight;
    /// Intensity at low beam (and of every other kind); high beam doubles it and its reach.
    float intensity = 1.f;
    float range = 25.f;
    /// The glowing lens, optional.
    Ref<GameObject> lamp;
    Rgba glow{1.f, 1.f, 0.9f, 1.f};
    /// Optional: the patch of light the lamp throws on the road, shown only while it is on (a
    /// spot light alone barely grazes a road it shines along).
    Ref<GameObject> pool;

    bool isOn() const { return on_; }
    bool isHighBeam() const { return highBeam_; }
    void set(bool on, bool highBeam = false);

protected:
    void start() override;

private:
    void apply();
    bool on_ = false;
    bool highBeam_ = false;
    bool applied_ = false;
};

}  // namespace bl
