#pragma once
// The player's side of the lap race: StartRace on the start/finish line counts the player's
// crossings and runs the finish, HalfLapRace on the half-way trigger opens the line again, and
// Countdown sits beside them. The player's vehicle is told by the tag "Hi" on its parts.
//
// "Lap" in the store is the race's state: 1 at the start, raised by each counted crossing, and
// at 3 the next crossing finishes. A crossing counts once, however many of the vehicle's parts
// touch the line, and the finish runs once per race, and only when no opponent has won first.

#include <array>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;

class StartRace : public Component {
    BL_COMPONENT(StartRace)
public:
    /// One entry per selectable vehicle.
    static constexpr int kVehicles = 7;

    Ref<GameObject> FinishPanel;   // difficulty 3
    Ref<GameObject> FinishPanel1;  // difficulty 1
    Ref<GameObject> FinishPanel2;  // difficulty 2
    /// Shown at the finish of a race no difficulty was paid for (any other stored value): it
    /// pays nothing, and without it the player would be left on the finish camera with no way
    /// back.
    Ref<GameObject> finishPanelUnrated;
    Ref<GameObject> startCube;    // the start/finish trigger
    Ref<GameObject> halflaptrig;  // the half-way trigger
    Ref<GameObject> losePanel;
    Ref<GameObject> lapCount;  // with a text widget
    int lapsdone = 0;
    Ref<GameObject> canvas1;  // the race screen, hidden at the finish
    Ref<GameObject> FinishCamera;
    Ref<GameObject> carcam;
    Ref<GameObject> MinuteDisplay;
    Ref<GameObject> SecondDisplay;
    Ref<GameObject> MilliDisplay;
    Ref<GameObject> AI01, AI02, AI03;
    std::array<Ref<GameObject>, kVehicles> CamerasMain;
    std::array<Ref<GameObject>, kVehicles> Camerasfin;
    std::array<Ref<GameObject>, kVehicles> Player;
    int value = 0;

    void start() override;
    void onTriggerEnter(Collider& other) override;

    Routine lap1();
    Routine lap2();
    Routine FinishAnim();
    void Camswitch();
    void Carspeed();

    /// A lap routine has been started and has not yet raised "Lap".
    bool lapPending() const { return lapPending_; }

private:
    void finishSequence();
    /// Steps 3 to 6 of both lap routines.
    void countLap();

    bool lapPending_ = false;
};

class HalfLapRace : public Component {
    BL_COMPONENT(HalfLapRace)
public:
    Ref<GameObject> starttrig;
    Ref<GameObject> halflaptrig;

    void onTriggerEnter(Collider& other) override;
};

/// Declared beside StartRace; it has no fields and does nothing.
class Countdown : public Component {
    BL_COMPONENT(Countdown)
};

}  // namespace bl
