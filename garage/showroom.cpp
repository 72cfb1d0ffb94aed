/*
 * Turns the showroom's table and the vehicle on it, and decides when the zoom canvas is enabled.
 * Each frame one source sets the turn: a drag, the swing to a side view or, after a rest, a slow
 * spin. A drag cancels the swing and restarts the rest.
 */
#include "garage/showroom.h"

#include <cmath>

#include "garage/main_menu_handler.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"

namespace bl {

void GarageTurntable::presentSideIn(Scene& scene) {
    if (auto* table = scene.findObjectOfType<GarageTurntable>()) table->presentSide();
}

void GarageTurntable::update() {
    float turn = 0.f;
    const Input* input = Input::current();
    if (input && input->touchCount() > 0) {
        const Touch& touch = input->touch(0);
        if (touch.phase == TouchPhase::Began) {
            const UiSystem* ui = UiSystem::current();
            // Decided only when the touch begins: one that starts on the interface never turns the
            // table, even if it slides off later.
            dragging_ = !(ui && ui->hitTest(touch.position, currentScreenSize()));
        } else if (dragging_ && touch.phase == TouchPhase::Moved) {
            turn = touch.deltaPosition.x * kDegreesPerPixel;
        }
        if (dragging_) {
            rest_ = kRestAfterDrag;
            presenting_ = false;
        }
    } else {
        dragging_ = false;
    }
    if (presenting_ && !dragging_) {
        turn = towardsSide();
    } else if (!dragging_) {
        if (rest_ > 0.f)
            rest_ -= time().deltaTime;
        else
            turn = kDegreesPerSecond * time().deltaTime;
    }
    if (turn == 0.f) return;
    transform().rotate({0.f, turn, 0.f}, false);
    // The vehicle gets the same turn as the table, so the two stay aligned.
    if (GameObject* car = shownCar()) car->transform().rotate({0.f, turn, 0.f}, false);
}

float GarageTurntable::towardsSide() {
    const GameObject* car = shownCar();
    const Quelm_MainMenuHandler* h = handler.get();
    const Camera* camera = h ? h->mainCam.get() : nullptr;
    if (!car || !camera) {
        presenting_ = false;
        return 0.f;
    }
    // Head-on is the vehicle's forward pointing at the camera.
    const Vec3 toCamera = camera->transform().position() - car->transform().position();
    const float headOn = glm::degrees(std::atan2(toCamera.x, toCamera.z));
    const Vec3 forward = car->transform().forward();
    const float yaw = glm::degrees(std::atan2(forward.x, forward.z));
    auto around = [](float degrees) { return std::remainder(degrees, 360.f); };
    // The remainder keeps each angle between -180 and 180, so 350 degrees becomes -10 and the
    // vehicle swings the short way. Of the two side views the nearer one is taken.
    const float left = around(headOn + kSideView - yaw), right = around(headOn - kSideView - yaw);
    const float still = std::abs(left) < std::abs(right) ? left : right;
    const float step = kPresentDegreesPerSecond * time().deltaTime;
    // The last step is cut to what is left, so the turn ends on the side view without
    // overshooting; the rest then holds it there before the spin resumes.
    if (std::abs(still) <= step) {
        presenting_ = false;
        rest_ = kRestAfterDrag;
        return still;
    }
    return still > 0.f ? step : -step;
}

GameObject* GarageTurntable::shownCar() const {
    const Quelm_MainMenuHandler* h = handler.get();
    if (!h) return nullptr;
    // A negative index becomes a huge one in the cast, so the size check below rejects it too.
    const auto i = static_cast<std::size_t>(h->carIndex);
    GameObject* car = i < h->createdCars.size() ? h->createdCars[i].get() : nullptr;
    return car && car->activeSelf() ? car : nullptr;
}

void GarageZoomShown::refresh() {
    const GameObject* u = ui.get();
    bool on = !u || !u->activeSelf();
    for (const Ref<GameObject>& screen : showroomScreens)
        if (const GameObject* o = screen.get(); o && o->activeInHierarchy()) on = true;
    // Checked last, so one open cover switches the zoom off whatever the tests above found.
    for (const Ref<GameObject>& cover : covers)
        if (const GameObject* o = cover.get(); o && o->activeInHierarchy()) on = false;
    if (Canvas* c = zoom.get(); c && c->enabled() != on) c->setEnabled(on);
}

}  // namespace bl
