#pragma once
// A slider: a value between its minimum and maximum (0 and 1 unless authored otherwise),
// dragged along its width, with an action run when the value changes. Bars that only show a
// value (the upgrade shop's) are sliders that are not interactable.

#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/ui/bound_action.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace bl {

class Slider : public Selectable {
    BL_COMPONENT(Slider)
public:
    float minValue = 0.f;
    float maxValue = 1.f;
    bool wholeNumbers = false;
    /// Run with the new value (actions that pass the value) or their authored argument.
    std::vector<BoundAction> onValueChanged;
    Event<float> valueChanged;
    /// The filled part of the bar, filled to the normalised value.
    Ref<Image> fillImage;

    float value() const { return value_; }
    /// Clamps (and rounds for whole numbers); runs the change actions when it changed.
    void setValue(float value);
    void setValueWithoutNotify(float value);
    /// 0 to 1 along the range.
    float normalizedValue() const;
    void setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * t); }

private:
    float clampValue(float v) const;
    void showFill();
    float value_ = 0.f;
};

}  // namespace bl
