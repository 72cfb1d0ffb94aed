/*
 * Answers the menu's buttons by deactivating objects or quitting. The shared hide helper skips a
 * reference that yields no object, and press leaves quitpopuppanel alone, since closing it belongs
 * to no.
 */
#include "garage/buttons.h"

#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/operations.h"

namespace bl {
namespace {
void hide(const Ref<GameObject>& o) {
    if (GameObject* g = o.get()) g->setActive(false);
}
}  // namespace

Buttons::~Buttons() = default;

void Buttons::press() {
    for (const Ref<GameObject>* b : {&Select, &Options, &Rate, &MoreGames, &quit, &Garage}) hide(*b);
}

void Buttons::yes() { Application::quit(); }

void Buttons::no() { hide(quitpopuppanel); }

BL_OPERATION(Buttons, press);
BL_OPERATION(Buttons, yes);
BL_OPERATION(Buttons, no);

}  // namespace bl
