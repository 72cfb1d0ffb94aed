#pragma once
// On the highway the vehicle steers with its highway grip, so that a tap of the steering is a
// lane change; its template keeps the gentler grip the circuits are tuned for.

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"

namespace bl {

class HighwaySteering : public Component {
    BL_COMPONENT(HighwaySteering)
public:
    /// A vehicle's highway grip, by the name of its copy in the run ("PlayerCar1(Clone)").
    struct Grip {
        std::string vehicle;
        float lateralGrip = 0.f;
    };
    /// The vehicles that steer otherwise on the highway; any other keeps its template's grip.
    std::vector<Grip> grips;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    SubscriptionId spawned_{};
};

}  // namespace bl
