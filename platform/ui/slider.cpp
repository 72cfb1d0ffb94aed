/*
 * Holds a value within the slider's range and mirrors it in the fill image. setValue stores
 * through setValueWithoutNotify, then runs the bound actions and listeners only if the stored
 * value differs.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace bl {

float Slider::clampValue(float v) const {
    // std::clamp needs its limits in order, and the range may be authored backwards.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    // Avoids dividing by an empty range. A reversed range works: from 10 to 0, a value of 4 gives
    // 0.6.
    if (maxValue == minValue) return 0.f;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::setValueWithoutNotify(float v) {
    if (!std::isfinite(v)) {
        log::warning("Slider value that is not a number ignored on " + gameObject().name());
        return;
    }
    value_ = clampValue(v);
    showFill();
}

void Slider::setValue(float v) {
    float before = value_;
    setValueWithoutNotify(v);
    if (value_ == before) return;
    for (const BoundAction& a : onValueChanged) a.invokeWith(scene(), value_);
    valueChanged.invoke(value_);
}

void Slider::showFill() {
    if (Image* fill = fillImage.get()) fill->setFillAmount(normalizedValue());
}

}  // namespace bl
