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
    for (const Ref<GameObject>* b : {&Select, &Options, &Rate, &MoreGames, &quit, &Garage, &Challenges, &Daily})
        hide(*b);
    hidden_ = true;
}

void Buttons::update() {
    if (!hidden_) return;
    // A page's own flag, not whether it is drawn: the zoomed look hides the whole screen layer,
    // pages and all, and the row must not pop up under it.
    for (const Ref<GameObject>& p : pages)
        if (const GameObject* g = p.get(); g && g->activeSelf()) return;
    for (const Ref<GameObject>* b : {&Select, &Options, &Rate, &MoreGames, &quit, &Garage, &Challenges, &Daily})
        if (GameObject* g = b->get()) g->setActive(true);
    hidden_ = false;
}

void Buttons::yes() { Application::quit(); }

void Buttons::no() { hide(quitpopuppanel); }

BL_OPERATION(Buttons, press);
BL_OPERATION(Buttons, yes);
BL_OPERATION(Buttons, no);

}  // namespace bl
