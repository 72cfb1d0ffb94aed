/*
 * Turns objects a little on each frame and passes the horn button's state to an animator.
 * TouchRotate acts only on a moving finger, the three spinners turn regardless of input, and
 * HORNAnim finds its animator once in start and then writes the flag its two pointer operations
 * set.
 */
#include "instruments/spinners.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene.h"
#include "platform/render/animator.h"

namespace bl {

BL_OPERATION(HORNAnim, pointerdown);
BL_OPERATION(HORNAnim, pointerUp);

void TouchRotate::update() {
    const Input* input = Input::current();
    if (!input || input->touchCount() == 0) return;
    touch = input->touch(0);
    if (touch.phase != TouchPhase::Moved) return;
    // A drag of 10 pixels turns 10 * 0.2 = 2 degrees. Multiplying on the left applies the turn
    // about the world's vertical, whatever way the object leans.
    rotationY = glm::angleAxis(glm::radians(touch.deltaPosition.x * roatateSpeedModifier), kUp);
    transform().setRotation(rotationY * transform().rotation());
}

void Rotate::update() { transform().rotate({0.f, rotatespeed, 0.f}, false); }

void rot::update() { transform().rotate({rotatespeed, 0.f, 0.f}, false); }

void FinishCubeRotate::update() { transform().rotate({0.f, kDegreesPerFrame, 0.f}, false); }

void HORNAnim::start() {
    a = Ref<GameObject>(scene().findWithTag("horn"));
    if (GameObject* horn = a.get()) {
        log::info(horn->name());
        anim = Ref<Animator>(horn->getComponent<Animator>());
    }
}

void HORNAnim::update() {
    if (Animator* animator = anim.get()) animator->setBool("Horn_Pressed", ispressing);
}

}  // namespace bl
