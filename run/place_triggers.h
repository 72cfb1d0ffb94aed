#pragma once
// Place displays of a race: trigger volumes laid in pairs along the track. When the car whose
// place is shown (tagged "CARPOS") leaves one, the display shows that trigger's place.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;

/// The shared behaviour; each concrete trigger names the digit it shows.
class PlaceTrigger : public Component {
public:
    Ref<GameObject> postext;
    void onTriggerExit(Collider& other) override;

protected:
    virtual const char* digit() const = 0;
};

#define BL_PLACE_TRIGGER(Name, Digit)                        \
    class Name : public PlaceTrigger {                       \
        BL_COMPONENT(Name)                                   \
    protected:                                               \
        const char* digit() const override { return Digit; } \
    };

BL_PLACE_TRIGGER(firstup, "1")
BL_PLACE_TRIGGER(firstdown, "2")
BL_PLACE_TRIGGER(secondup, "2")
BL_PLACE_TRIGGER(seconddown, "3")
BL_PLACE_TRIGGER(thirdup, "3")
BL_PLACE_TRIGGER(thirddown, "4")

#undef BL_PLACE_TRIGGER

}  // namespace bl
