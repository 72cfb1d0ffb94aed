#pragma once
// The base of widgets that take taps (buttons, sliders): the interactable switch, the colour
// set that tints the target image by state, and the state itself.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/render/color.h"
#include "platform/ui/graphic.h"

namespace bl {

/// The colours of a widget's states. The target is tinted with the state's colour times the
/// multiplier, fading over fadeDuration seconds of real time.
struct ColorBlock {
    Rgba normalColor = colors::white;
    Rgba highlightedColor{0.96f, 0.96f, 0.96f, 1.f};
    Rgba pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Rgba selectedColor{0.96f, 0.96f, 0.96f, 1.f};
    Rgba disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.f;
    float fadeDuration = 0.1f;

    friend bool operator==(const ColorBlock&, const ColorBlock&) = default;
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

class Selectable : public Component {
    BL_COMPONENT(Selectable)
public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool on);

    /// The image tinted by state (normally the widget's own).
    Graphic* targetGraphic() const { return target_.get(); }
    void setTargetGraphic(Graphic* graphic);

    /// A copy of the colour set; change it and give it back with setColors.
    ColorBlock colors() const { return colors_; }
    void setColors(const ColorBlock& block);

    SelectionState state() const;
    /// The tint the target should show in the current state.
    Rgba stateTint() const;

    /// Can be tapped now: interactable, switched on, its object active and every canvas above
    /// it switched on. reason (when given) says why not.
    bool canBePressed(std::string* reason = nullptr) const;

    // Pointer state, driven by the UI system.
    void setHighlighted(bool on) { highlighted_ = on; }
    void setPressedState(bool on) { pressed_ = on; }
    void setSelected(bool on) { selected_ = on; }

    /// Jumps the tint to its state's colour (no fade), as at a scene's first frame.
    void snapTint();

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    ColorBlock colors_;
    Ref<Graphic> target_;
    bool interactable_ = true;
    bool highlighted_ = false;
    bool pressed_ = false;
    bool selected_ = false;
    Rgba fadeFrom_ = colors::white;
    Rgba fadeTo_ = colors::white;
    float fadeTime_ = 0.f;
};

}  // namespace bl
