/*
 * Builds the instruments of a driving scene: dials hung in front of a camera, the component that
 * turns needles, a speed and gear read-out, a following camera rig and the horn button's press.
 * Dials and needle component hold no pointer to each other; tags on the needle pivots link them.
 * The dials take their end angles from MeterNeedle's own functions, so the printed scale and the
 * moving needle agree. The other builders stand alone, and a scene calls those it wants.
 */
#include "scenes/instrument_panel.h"

#include "instruments/follow_camera.h"
#include "instruments/speedometer_needles.h"
#include "instruments/spinners.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/shapes.h"
#include "platform/ui/ui_authoring.h"

namespace bl::scenes {
namespace {

using ui::Anchor;
using ui::at;

constexpr float kDialRadius = 0.11f;
constexpr float kDialDistance = 1.f;  // in front of the camera, well past its near plane

/// A dial face with ticks from rest (160 degrees) towards fullScale, and its needle's pivot.
void buildDial(GameObject& holder, const char* name, Vec3 at, const char* needleTag, float fullScale, int ticks,
               const char* unit) {
    const MaterialRef face = MaterialLibrary::shared("Dial/Face", rgba(0.05f, 0.06f, 0.08f));
    const MaterialRef tick = MaterialLibrary::shared("Dial/Tick", rgba(0.85f, 0.88f, 0.92f));
    const MaterialRef needle = MaterialLibrary::shared("Dial/Needle", rgba(1.f, 0.25f, 0.1f));
    // Lit from within, so the dials read the same by day, by night and from any angle.
    face->setEmissionColor(rgba(0.05f, 0.06f, 0.08f));
    tick->setEmissionColor(rgba(0.85f, 0.88f, 0.92f));
    needle->setEmissionColor(rgba(1.f, 0.25f, 0.1f));

    GameObject& dial = holder.scene().createObject(name, &holder);
    dial.transform().setLocalPosition(at);
    // The cylinder is thin along its own y axis, so the quarter turn about x points its flat side
    // at the camera. Smaller z is nearer the camera: marks at -0.004, unit at -0.005 and pointer
    // at -0.006 keep the needle in front.
    shapes::cylinder(dial, "Face", Vec3(0.f), {2.f * kDialRadius, 0.004f, 2.f * kDialRadius}, face, {90.f, 0.f, 0.f});
    // Both ends get a mark, so 6 ticks draw 7 marks, with i = 3 halfway between rest and full
    // scale. ticks must be above zero, as it is the divisor.
    for (int i = 0; i <= ticks; ++i) {
        const float angle = MeterNeedle::kNeedleRest +
                            (fullScale - MeterNeedle::kNeedleRest) * static_cast<float>(i) / static_cast<float>(ticks);
        GameObject& arm = holder.scene().createObject("Tick", &dial);
        // Turning an arm at the dial's centre carries its mark round the rim and keeps it pointing
        // outwards; the needle's pivot works the same way.
        arm.transform().setLocalEulerAngles({0.f, 0.f, angle});
        shapes::box(arm, "Mark", {0.f, kDialRadius * 0.8f, -0.004f}, {0.006f, 0.03f, 0.002f}, tick);
    }
    ui::text3d(dial, "Unit", {0.f, -kDialRadius * 0.45f, -0.005f}, unit, 0.009f, rgba(0.85f, 0.88f, 0.92f));
    GameObject& pivot = holder.scene().createObject(std::string(name) + "Needle", &dial);
    pivot.setTag(needleTag);
    pivot.transform().setLocalEulerAngles({0.f, 0.f, MeterNeedle::kNeedleRest});
    // The pointer runs from -0.05 to 0.85 of the radius: a short tail behind the pivot, and a tip
    // that reaches in among the marks.
    shapes::box(pivot, "Pointer", {0.f, kDialRadius * 0.4f, -0.006f}, {0.007f, kDialRadius * 0.9f, 0.002f}, needle);
}

}  // namespace

// As children of the camera the dials stay fixed in view. Their lower edge is 0.51 below the axis
// at distance 1, about 27 degrees, so a vertical field of view under some 54 degrees cuts them
// off.
GameObject& addViewDials(GameObject& camera) {
    GameObject& dials = camera.scene().createObject("Dials", &camera);
    // Speed below left of the vehicle, revolutions below right: 0 to 180 km/h and 0 to 7000 a
    // minute on the dashboard's scales.
    buildDial(dials, "SpeedDial", {-0.4f, -0.4f, kDialDistance}, "light",
              MeterNeedle::speedNeedleAngle(180.f, SpeedUnit::Kmh), 6, "KM/H");
    buildDial(dials, "RpmDial", {0.4f, -0.4f, kDialDistance}, "light1", MeterNeedle::rpmNeedleAngle(7000.f), 7, "RPM");
    return dials;
}

MeterNeedle& addDashboardNeedles(Scene& scene) {
    return *scene.createObject("Instruments").addComponent<MeterNeedle>();
}

speedometercarsnew& addSpeedReadout(GameObject& canvas, GameObject& player, Vec3 textAt, const ui::Layout& barsAt,
                                    float size) {
    auto* readout = canvas.addComponent<speedometercarsnew>();
    readout->player = &player;
    readout->textspeed = &ui::text3d(player, "SpeedReadout", textAt, "0", 0.12f * size, rgba(1.f, 0.85f, 0.2f));
    readout->textgear = &ui::text3d(player, "GearReadout", textAt + Vec3(0.f, -0.5f * size, 0.f), "1", 0.08f * size);
    GameObject& bars = ui::group(canvas, "SpeedBars", barsAt);
    ui::panel(bars, "Back", ui::fill(), rgba(0.f, 0.f, 0.f, 0.45f)).getComponent<Image>()->raycastTarget = false;
    // The speed bar keeps 24 clear below it and the gear bar 24 above, which stacks them. They
    // meet when barsAt is 48 high and overlap if it is higher.
    readout->speedbar =
        &ui::fillBar(bars, "SpeedBar", ui::fill(4.f, 24.f, 4.f, 4.f), rgba(0.3f, 0.8f, 1.f)).gameObject();
    readout->gearbar = &ui::fillBar(bars, "GearBar", ui::fill(4.f, 4.f, 4.f, 24.f), rgba(1.f, 0.6f, 0.2f)).gameObject();
    return *readout;
}

mycamerafollow& addFollowCamera(Scene& scene, std::string name, Vec3 offset, Vec3 lookAhead, float smoothTime) {
    GameObject& rig = scene.createObject(std::move(name));
    auto* follow = rig.addComponentWith<mycamerafollow>([&](mycamerafollow& f) { f.smoothTime = smoothTime; });
    GameObject& eye = scene.createObject("Camera", &rig);
    eye.setTag("MainCamera");
    eye.transform().setLocalPosition(offset);
    // The aim is worked out from where the eye stands, so the offset has to be set first.
    eye.transform().lookAt(lookAhead);
    eye.addComponent<Camera>();
    return *follow;
}

HORNAnim& addHornAnimation(GameObject& button) {
    button.setTag("horn");
    button.addComponent<Animator>()->addBool("Horn_Pressed");
    button.addComponent<HornButtonLook>();
    auto* anim = button.addComponent<HORNAnim>();
    // Without an EventTrigger already on the button, no press reaches the animation. The handlers
    // are appended, so those already there still run.
    if (auto* trigger = button.getComponent<EventTrigger>()) {
        trigger->onPointerDown.emplace_back("HORNAnim.pointerdown", *anim);
        trigger->onPointerUp.emplace_back("HORNAnim.pointerUp", *anim);
    }
    return *anim;
}

}  // namespace bl::scenes
