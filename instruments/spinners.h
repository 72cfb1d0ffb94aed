#pragma once
// Small movers: the showroom's turntable under a finger, objects that spin by a fixed angle
// every frame (per frame, not per second, so they keep turning while play is paused), and the
// horn button's pressed look.

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/input/input.h"
#include "platform/render/color.h"

namespace bl {

class Animator;
class GameObject;
class Image;

/// Turns its object about the world vertical while the first finger drags across the screen.
class TouchRotate : public Component {
    BL_COMPONENT(TouchRotate)
public:
    Touch touch;
    Vec2 touchPosition{0.f};
    Quat rotationY{1.f, 0.f, 0.f, 0.f};
    /// Degrees of turn per pixel of sideways drag.
    float roatateSpeedModifier = 0.2f;

protected:
    void update() override;
};

/// Turns rotatespeed degrees about the world y axis every frame.
class Rotate : public Component {
    BL_COMPONENT(Rotate)
public:
    float rotatespeed = 1.f;

protected:
    void update() override;
};

/// Turns rotatespeed degrees about the world x axis every frame.
class rot : public Component {
    BL_COMPONENT(rot)
public:
    float rotatespeed = 1.f;

protected:
    void update() override;
};

/// The finish line's marker cube: 0.3 degrees about the world y axis every frame.
class FinishCubeRotate : public Component {
    BL_COMPONENT(FinishCubeRotate)
public:
    static constexpr float kDegreesPerFrame = 0.3f;

protected:
    void update() override;
};

/// Holds the horn object's "Horn_Pressed" parameter while its button is held.
class HORNAnim : public Component {
    BL_COMPONENT(HORNAnim)
public:
    Ref<Animator> anim;
    Ref<GameObject> a;
    bool ispressing = false;

    void pointerdown() { ispressing = true; }
    void pointerUp() { ispressing = false; }

protected:
    void start() override;
    void update() override;
};

/// The horn button's look under its animator: a pressed horn shows lit.
class HornButtonLook : public Component {
    BL_COMPONENT(HornButtonLook)
public:
    Rgba pressedColour = rgba(1.f, 0.85f, 0.2f, 0.8f);

protected:
    void awake() override;
    void update() override;

private:
    Ref<Animator> animator_;
    Ref<Image> image_;
    Rgba restColour_ = colors::white;
};

}  // namespace bl
