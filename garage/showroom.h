#pragma once
// The showroom's stage: the turntable the shown vehicle stands on, and the zoom button kept to
// the screens where that vehicle is in sight.

#include <array>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace bl {

class Canvas;
class GameObject;
class Quelm_MainMenuHandler;
class Scene;

/// The showroom's turntable turns slowly on its own, so every side of the vehicle on it comes
/// round, and a sideways drag on the floor (not one that starts on a button or a card) turns it
/// by hand. After a drag it rests a while, so it does not carry off the side the player chose.
class GarageTurntable : public Component {
    BL_COMPONENT(GarageTurntable)
public:
    Ref<Quelm_MainMenuHandler> handler;
    /// A full turn in 45 seconds: slow enough to read the card beside it.
    static constexpr float kDegreesPerSecond = 8.f;
    static constexpr float kDegreesPerPixel = 0.2f;
    static constexpr float kRestAfterDrag = 3.f;
    /// Turning to show a side: a quarter turn in about half a second.
    static constexpr float kPresentDegreesPerSecond = 180.f;
    /// The side shown: a three-quarter view, this far round from head-on.
    static constexpr float kSideView = 60.f;

    /// Turns the vehicle, by the shorter way, until its side is towards the camera three
    /// quarters on, then rests there a while: a wheel just fitted is seen, not hidden by a
    /// head-on view.
    void presentSide() {
        presenting_ = true;
        rest_ = kRestAfterDrag;
    }
    /// The same on the scene's turntable, where it has one.
    static void presentSideIn(Scene& scene);

protected:
    void update() override;

private:
    /// This frame's turn towards the nearer three-quarter side view; done when there.
    float towardsSide();
    GameObject* shownCar() const;

    bool dragging_ = false;
    bool presenting_ = false;
    float rest_ = 0.f;
};

/// The zoom is for the vehicle on the turntable: it shows where the vehicle is in sight (the
/// main screen, the vehicle page and the shop, and the zoomed look itself) and not as a ghost
/// under a page that covers the showroom, such as the modes, the levels or the settings. The
/// screens tell it as they open and close (GarageZoomWatch), so it is right at once, not a
/// frame later.
class GarageZoomShown : public Component {
    BL_COMPONENT(GarageZoomShown)
public:
    Ref<Canvas> zoom;
    Ref<GameObject> ui;
    std::array<Ref<GameObject>, 3> showroomScreens;
    std::array<Ref<GameObject>, 7> covers;

    void refresh();

protected:
    void start() override { refresh(); }
};

/// On each screen that GarageZoomShown reads: tells it when the screen opens or closes.
class GarageZoomWatch : public Component {
    BL_COMPONENT(GarageZoomWatch)
public:
    Ref<GarageZoomShown> zoom;

protected:
    void onEnable() override { tell(); }
    void onDisable() override { tell(); }

private:
    void tell() {
        if (GarageZoomShown* z = zoom.get()) z->refresh();
    }
};

}  // namespace bl
