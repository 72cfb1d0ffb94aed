#include "scenes/instrument_panel.h"

#include "instruments/follow_camera.h"
#include "instruments/speedometer_needles.h"
#include "instruments/spinners.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_authoring.h"

namespace bl::scenes {
namespace {

using ui::Anchor;
using ui::at;

/// The horn button's look under its animator: a pressed horn shows lit.
class HornButtonLook : public Component {
    BL_COMPONENT(HornButtonLook)
  public:
    Rgba pressedColour = rgba(1.f, 0.85f, 0.2f, 0.8f);

  protected:
    void awake() override {
        animator_ = Ref<Animator>(gameObject().getComponent<Animator>());
        image_ = Ref<Image>(gameObject().getComponent<Image>());
        if (Image* image = image_.get()) restColour_ = image->color;
    }
    void update() override {
        Animator* animator = animator_.get();
        Image* image = image_.get();
        if (!animator || !image) return;
        image->color = animator->getBool("Horn_Pressed") ? pressedColour : restColour_;
    }

  private:
    Ref<Animator> animator_;
    Ref<Image> image_;
    Rgba restColour_ = colors::white;
};

}  // namespace

MeterNeedle& addDashboardNeedles(Scene& scene) {
    return *scene.createObject("Instruments").addComponent<MeterNeedle>();
}

speedometercarsnew& addSpeedReadout(GameObject& canvas, GameObject& player, Vec3 textAt) {
    auto* readout = canvas.addComponent<speedometercarsnew>();
    readout->player = &player;
    readout->textspeed = &ui::text3d(player, "SpeedReadout", textAt, "0", 0.12f, rgba(1.f, 0.85f, 0.2f));
    readout->textgear = &ui::text3d(player, "GearReadout", textAt + Vec3(0.f, -0.5f, 0.f), "1", 0.08f);
    GameObject& bars = ui::group(canvas, "SpeedBars", at(Anchor::Bottom, {0.f, 20.f}, {360.f, 44.f}));
    ui::panel(bars, "Back", ui::fill(), rgba(0.f, 0.f, 0.f, 0.45f)).getComponent<Image>()->raycastTarget =
        false;
    readout->speedbar =
        &ui::fillBar(bars, "SpeedBar", ui::fill(4.f, 24.f, 4.f, 4.f), rgba(0.3f, 0.8f, 1.f)).gameObject();
    readout->gearbar =
        &ui::fillBar(bars, "GearBar", ui::fill(4.f, 4.f, 4.f, 24.f), rgba(1.f, 0.6f, 0.2f)).gameObject();
    return *readout;
}

mycamerafollow& addFollowCamera(Scene& scene, std::string name, Vec3 offset, Vec3 lookAhead,
                                float smoothTime) {
    GameObject& rig = scene.createObject(std::move(name));
    auto* follow =
        rig.addComponentWith<mycamerafollow>([&](mycamerafollow& f) { f.smoothTime = smoothTime; });
    GameObject& eye = scene.createObject("Camera", &rig);
    eye.setTag("MainCamera");
    eye.transform().setLocalPosition(offset);
    eye.transform().lookAt(lookAhead);
    eye.addComponent<Camera>();
    return *follow;
}

HORNAnim& addHornAnimation(GameObject& button) {
    button.setTag("horn");
    button.addComponent<Animator>()->addBool("Horn_Pressed");
    button.addComponent<HornButtonLook>();
    auto* anim = button.addComponent<HORNAnim>();
    if (auto* trigger = button.getComponent<EventTrigger>()) {
        trigger->onPointerDown.emplace_back("HORNAnim.pointerdown", *anim);
        trigger->onPointerUp.emplace_back("HORNAnim.pointerUp", *anim);
    }
    return *anim;
}

}  // namespace bl::scenes
