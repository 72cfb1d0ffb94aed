#pragma once
// The dashboard's instruments: needles and read-outs that follow the player's vehicle. The
// needles keep what they found until it goes, is switched off or loses its tag, and look again
// only when the scene's objects have changed, so a vehicle spawned in place of another is
// followed from its first frame.

#include <array>
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/vehicle/vehicle_settings.h"

namespace bl {

class GameObject;
class Image;
class Text3D;
class VehicleController;

/// Speed and RPM needles (tags "light" and "light1") and an optional canvas speed needle,
/// turned about z. Switches itself off for good when the dashboard is set to none.
class MeterNeedle : public Component {
    BL_COMPONENT(MeterNeedle)
public:
    /// The angle about z of a needle at rest; it turns towards smaller angles as values rise.
    static constexpr float kNeedleRest = 160.f;
    static constexpr float kCanvasNeedleRest = 120.f;

    float KMH = 0.f;
    float KMHCanvas = 0.f;
    int direction = 1;
    float Gear = 0.f;
    bool NGear = false;
    float RPM = 0.f;
    Ref<GameObject> RPMNeedle;
    float RPMNeedleRotation = 0.f;
    Ref<GameObject> KMHNeedle;
    /// Optional; authored with the scene.
    Ref<GameObject> KMHNeedleCanvas;
    float KMHNeedleRotation = 0.f;
    float KMHNeedleRotationCanvas = 0.f;
    Ref<VehicleController> currentCarController;

    /// The update step: reads the vehicle and turns the needles.
    void GetValues();

    // Needle angles about z, in degrees.
    static float rpmNeedleAngle(float rpm);
    static float speedNeedleAngle(float kmh, SpeedUnit unit);
    static float canvasNeedleAngle(float kmh, SpeedUnit unit);

protected:
    void update() override;

private:
    /// Looks again for what is missing or no longer holds, when the scene's objects changed.
    void lookUp();
    /// The scene's lookup version at the last look: nothing needs looking again before it moves.
    std::uint64_t lookedUpAt_ = 0;
};

/// A speed needle on a dial in the world (tag "light"), turned about x from start (standstill)
/// towards end (180 km/h), unclamped beyond.
class Speedometers : public Component {
    BL_COMPONENT(Speedometers)
public:
    Ref<VehicleController> RR;
    Ref<GameObject> needle;
    float start = 13.f;
    float end = -196.f;
    float desiredpos = 0.f;
    float vehiclespeed = 0.f;

    void updateNeedle();

    /// The needle's angle about x at a speed, in degrees.
    static float needleAngle(float kmh, float start, float end);

protected:
    void fixedUpdate() override { updateNeedle(); }
};

/// Speed and gear in world text, with a gear bar (six gears fill it) and a speed bar.
class speedometercarsnew : public Component {
    BL_COMPONENT(speedometercarsnew)
public:
    static constexpr float kGearsOnBar = 6.f;

    Ref<GameObject> player;
    Ref<GameObject> speedbar;
    Ref<GameObject> gearbar;
    Ref<Text3D> textspeed;
    Ref<Text3D> textgear;

    struct Readout {
        int speed;       // whole km/h, cut toward zero
        float gear;      // shown in general number format
        float gearFill;  // before the bar limits it to 0 to 1
        float speedFill;
    };
    static Readout readout(float kmh, int gear, float maximumSpeed);

protected:
    void fixedUpdate() override;

private:
    // The read-outs are rewritten only when their digits change, from these buffers.
    std::array<char, 16> speedDigits_{};
    std::array<char, 16> gearDigits_{};
};

}  // namespace bl
