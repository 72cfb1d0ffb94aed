#pragma once
// The garage's CONTROLS page's choice of racing the ghost of the best lap in every race, not only in
// the time trial (where it always runs): off until the player turns it on.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace bl {

class Text;

class GhostSwitch : public Component {
    BL_COMPONENT(GhostSwitch)
public:
    Ref<Text> caption;
    void toggle();

protected:
    void start() override;

private:
    void show();
};

/// Whether the save has the ghost on in every race.
bool ghostInRacesOn();

}  // namespace bl
