#pragma once
// Drawn widgets: images and texts. A widget's colour is authored (and set by code, as the tab
// highlight does); a button's state tint multiplies it without changing it.

#include <string>

#include "platform/engine/component.h"
#include "platform/render/color.h"

namespace bl {

class Graphic : public Component {
    BL_COMPONENT(Graphic)
public:
    Rgba color = colors::white;
    /// Whether taps stop at this widget. Images do, texts do not (so a label never steals the
    /// tap of the button under it).
    bool raycastTarget = true;

    /// The tint a button's colour set puts on it (white when none).
    Rgba tint() const { return tint_; }
    void setTint(Rgba tint) { tint_ = tint; }
    /// What is drawn: colour times tint.
    Rgba displayedColor() const { return color * tint_; }

private:
    Rgba tint_ = colors::white;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
    BL_COMPONENT(Image)
public:
    /// Optional sprite by asset name; empty draws a plain rectangle of the colour.
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Filled images start at the left (or bottom) for 0, the right (or top) for 1.
    int fillOrigin = 0;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    /// Kept in 0 to 1; a value that is not a number is logged and ignored.
    void setFillAmount(float amount);

private:
    float fillAmount_ = 1.f;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
    BL_COMPONENT(Text)
public:
    Text() { raycastTarget = false; }

    std::string text;
    /// In canvas units.
    int fontSize = 24;
    TextAnchor alignment = TextAnchor::UpperLeft;
    std::string font = "DejaVuSans";
    bool bold = false;
    /// Shrink to fit the rectangle instead of overflowing it.
    bool bestFit = false;
    /// A dark copy drawn just below and to the right, so the text reads over any background
    /// (a count-down over the sky, the road and a yellow bus).
    bool shadow = false;

    /// The smallest a text is drawn, in screen pixels, whatever its size in canvas units: a
    /// phone's screen shrinks the canvas until captions are a few pixels tall. 0 (the desktop)
    /// draws every text at its own size.
    static float minimumPixelSize() { return minimumPixelSize_; }
    static void setMinimumPixelSize(float pixels) { minimumPixelSize_ = pixels > 0.f ? pixels : 0.f; }

private:
    static inline float minimumPixelSize_ = 0.f;
};

}  // namespace bl
