/*
 * Keeps no choice of its own: the page's buslaneTilt object holds it, and the label is written
 * from that at the start and again after each toggle. Outside the web build it reads OFF.
 */
#include "platform/window/tilt_choice.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/engine/operations.h"
#include "platform/ui/graphic.h"

namespace bl {

namespace {
bool tiltOn() {
#ifdef __EMSCRIPTEN__
    return EM_ASM_INT({ return Module.buslaneTilt && Module.buslaneTilt.on ? 1 : 0; }) != 0;
#else
    return false;
#endif
}
}  // namespace

void TiltChoice::Toggle() {
#ifdef __EMSCRIPTEN__
    EM_ASM({
        if (Module.buslaneTilt) Module.buslaneTilt.toggle();
    });
#endif
    showChoice();
}

void TiltChoice::showChoice() {
    if (Text* t = label.get()) t->text = tiltOn() ? "TILT STEERING: ON" : "TILT STEERING: OFF";
}

BL_OPERATION(TiltChoice, Toggle);

}  // namespace bl
