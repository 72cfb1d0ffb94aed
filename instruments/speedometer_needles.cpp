/*
 * Three separate instruments read a VehicleController, turn its values into angles, digits or bar
 * fills through static functions, and write those to scene objects. MeterNeedle works per frame
 * and keeps what it found, searching again when the scene's lookup version has moved and a
 * reference no longer holds. Speedometers and speedometercarsnew work on the fixed step; the first
 * searches the scene each time, the second goes through its player reference.
 */
#include "instruments/speedometer_needles.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/engine/float_chars.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text3d.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_settings.h"

namespace bl {
namespace {

constexpr float kRpmPerDegree = 50.f;
constexpr float kKmhDegreesPerKmh = 1.5f;
constexpr float kMphPerKmh = 0.62f;
constexpr float kDialFullScaleKmh = 180.f;

// Replaces z alone, so the tilt the needle was placed with about x and y is kept.
void turnAboutZ(GameObject& needle, float z) {
    const Vec3 angles = needle.transform().eulerAngles();
    needle.transform().setEulerAngles({angles.x, angles.y, z});
}

/// Still what a search by tag would accept: alive, active and carrying the tag.
bool stillTagged(const Ref<GameObject>& ref, std::string_view tag) {
    const GameObject* o = ref.get();
    return o && o->activeInHierarchy() && !o->destroyRequested() && o->tag() == tag;
}

/// Puts the digits in the buffer and into the text, when they differ from what it shows.
template <class T>
void showNumber(Text3D* text, std::array<char, 16>& buffer, T value) {
    if (!text) return;
    // One character is held back for the terminator. A value that does not fit leaves the old text
    // standing.
    auto [end, ec] = toChars(buffer.data(), buffer.data() + buffer.size() - 1, value);
    if (ec != std::errc()) return;
    *end = '\0';
    const std::string_view digits(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    if (text->text != digits) text->text.assign(digits);
}

}  // namespace

// At 3000 rpm the needle has turned 3000 / 50 = 60 degrees, from 160 down to 100.
float MeterNeedle::rpmNeedleAngle(float rpm) { return kNeedleRest - rpm / kRpmPerDegree; }

// The unit changes the sweep as well as the number: 100 km/h gives 160 - 150 = 10 degrees, but in
// mph 160 - 62 = 98, one degree per mph.
float MeterNeedle::speedNeedleAngle(float kmh, SpeedUnit unit) {
    return kNeedleRest - (unit == SpeedUnit::Mph ? kmh * kMphPerKmh : kmh * kKmhDegreesPerKmh);
}

// One degree per unit either way: 100 km/h gives 20, or 58 in mph.
float MeterNeedle::canvasNeedleAngle(float kmh, SpeedUnit unit) {
    return kCanvasNeedleRest - (unit == SpeedUnit::Mph ? kmh * kMphPerKmh : kmh);
}

// The two minus signs cancel, so the needle moves from start towards end. With 13 and -196, 90
// km/h is half the scale: 13 - 0.5 * 209 = -91.5.
float Speedometers::needleAngle(float kmh, float start, float end) {
    return start + (kmh / -kDialFullScaleKmh) * (start - end);
}

// At 87.9 km/h in third gear the speed reads 87 and the gear bar is half full. A maximum speed of
// zero gives an empty speed bar instead of a division by zero.
speedometercarsnew::Readout speedometercarsnew::readout(float kmh, int gear, float maximumSpeed) {
    return {static_cast<int>(std::trunc(kmh)), static_cast<float>(gear), static_cast<float>(gear) / kGearsOnBar,
            maximumSpeed > 0.f ? kmh / maximumSpeed : 0.f};
}

void MeterNeedle::update() {
    // Both the object and this component go off, so switching the object back on does not by
    // itself restart the updates.
    if (VehicleSettings::instance().dashboardType == DashboardType::None) {
        gameObject().setActive(false);
        setEnabled(false);
        return;
    }
    GetValues();
}

void MeterNeedle::lookUp() {
    const Scene& s = scene();
    if (s.lookupVersion() == lookedUpAt_) return;
    // Stored before the searches, so one that finds nothing is not repeated until the version
    // moves again.
    lookedUpAt_ = s.lookupVersion();
    // The traffic switches cars on and off all the time, which moves the version without
    // touching the dashboard: what was found and still holds is kept, so the scene is searched
    // only when the needles or the vehicle went (a vehicle replaced by a new one is found then).
    if (!stillTagged(KMHNeedle, "light")) KMHNeedle = Ref<GameObject>(s.findWithTag("light"));
    if (!stillTagged(RPMNeedle, "light1")) RPMNeedle = Ref<GameObject>(s.findWithTag("light1"));
    const VehicleController* kept = currentCarController.get();
    if (!kept || kept->destroyRequested() || !kept->gameObject().activeInHierarchy() ||
        kept->gameObject().destroyRequested())
        currentCarController = Ref<VehicleController>(s.findObjectOfType<VehicleController>());
}

void MeterNeedle::GetValues() {
    lookUp();
    VehicleController* car = currentCarController.get();
    // While the vehicle is missing or not under control, the needles and the public values hold
    // their last state.
    if (!car || !car->canControl) return;

    const float speed = car->speed();
    KMH = speed;
    KMHCanvas = speed;
    RPM = car->engineRPM();
    direction = car->direction();
    Gear = static_cast<float>(car->currentGear());
    NGear = car->changingGear();

    const SpeedUnit unit = VehicleSettings::instance().speedUnit;
    if (GameObject* n = RPMNeedle.get()) {
        // The rotation fields store the turn away from rest, not the angle set: at 3000 rpm this
        // is 60 while the needle stands at 100.
        RPMNeedleRotation = kNeedleRest - rpmNeedleAngle(RPM);
        turnAboutZ(*n, rpmNeedleAngle(RPM));
    }
    if (GameObject* n = KMHNeedle.get()) {
        KMHNeedleRotation = kNeedleRest - speedNeedleAngle(speed, unit);
        turnAboutZ(*n, speedNeedleAngle(speed, unit));
    }
    if (GameObject* n = KMHNeedleCanvas.get()) {
        KMHNeedleRotationCanvas = kCanvasNeedleRest - canvasNeedleAngle(speed, unit);
        turnAboutZ(*n, canvasNeedleAngle(speed, unit));
    }
}

void Speedometers::updateNeedle() {
    // Searched afresh on each step, so a replaced vehicle or needle needs no cache to be reset.
    RR = Ref<VehicleController>(scene().findObjectOfType<VehicleController>());
    VehicleController* car = RR.get();
    if (!car) return;
    vehiclespeed = car->speed();
    needle = Ref<GameObject>(scene().findWithTag("light"));
    desiredpos = start - end;
    GameObject* n = needle.get();
    if (!n) return;
    // Unlike turnAboutZ, this sets the other two angles to zero.
    n->transform().setEulerAngles({needleAngle(vehiclespeed, start, end), 0.f, 0.f});
}

void speedometercarsnew::fixedUpdate() {
    GameObject* holder = player.get();
    VehicleController* car = holder ? holder->getComponent<VehicleController>() : nullptr;
    if (!car) return;
    const Readout r = readout(car->speed(), car->currentGear(), car->maximumSpeed);
    showNumber(textspeed.get(), speedDigits_, r.speed);
    showNumber(textgear.get(), gearDigits_, r.gear);
    if (GameObject* o = gearbar.get())
        if (Image* bar = o->getComponent<Image>()) bar->setFillAmount(r.gearFill);
    if (GameObject* o = speedbar.get())
        if (Image* bar = o->getComponent<Image>()) bar->setFillAmount(r.speedFill);
}

}  // namespace bl
