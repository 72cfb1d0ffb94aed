#pragma once
// The count-down of the run's start: the vehicle is held for four seconds after it appears;
// this shows the seconds going and "GO!" when it is let go.

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"

namespace bl {

class Text;

class StartCountdown : public Component {
    BL_COMPONENT(StartCountdown)
public:
    static constexpr double kStartDelaySeconds = 4.0;

    Ref<Text> label;

    void onEnable() override;
    void onDisable() override;

private:
    Routine countDown();

    SubscriptionId spawned_;
    RoutineId running_;
};

}  // namespace bl
