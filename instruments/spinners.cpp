/*
 * Small per-frame components: the rotators add a turn to their own transform, while the horn pair
 * works through an animator parameter. HORNAnim writes its button flag to Horn_Pressed, and
 * HornButtonLook reads that parameter from the animator on its own object to pick a colour.
 */
#include "instruments/spinners.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene.h"
#include "platform/render/animator.h"
#include "platform/ui/graphic.h"

namespace bl {

BL_OPERATION(HORNAnim, pointerdown);
BL_OPERATION(HORNAnim, pointerUp);

void TouchRotate::update() {
    const Input* input = Input::current();
    if (!input || input->touchCount() == 0) return;
    touch = input->touch(0);
    // A finger resting on the screen adds no turn.
    if (touch.phase != TouchPhase::Moved) return;
    // At 0.2 degrees per pixel, a 50 pixel move turns 10 degrees.
    rotationY = glm::angleAxis(glm::radians(touch.deltaPosition.x * roatateSpeedModifier), kUp);
    // The new turn multiplies from the left, which keeps it about the world vertical even when the
    // object is tilted.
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

void HornButtonLook::awake() {
    animator_ = Ref<Animator>(gameObject().getComponent<Animator>());
    image_ = Ref<Image>(gameObject().getComponent<Image>());
    // Taken before update() first tints the image, or the pressed colour could be kept as the
    // resting one.
    if (Image* image = image_.get()) restColour_ = image->color;
}

void HornButtonLook::update() {
    Animator* animator = animator_.get();
    Image* image = image_.get();
    if (!animator || !image) return;
    image->color = animator->getBool("Horn_Pressed") ? pressedColour : restColour_;
}

}  // namespace bl
