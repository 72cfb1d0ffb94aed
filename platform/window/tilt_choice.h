#pragma once
// The controls page's choice of steering by tilting the phone (the web build; a desktop has
// nothing to tilt). The page reads the device's orientation and asks for the permission where
// the browser wants it (web/index.html); the choice is kept by the page between visits.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace bl {

class Text;

class TiltChoice : public Component {
    BL_COMPONENT(TiltChoice)
public:
    /// The button's label: "TILT STEERING: ON" or "...: OFF".
    Ref<Text> label;

    /// The button: tilt steering on or off.
    void Toggle();
    void start() override { showChoice(); }

private:
    void showChoice();
};

}  // namespace bl
