#pragma once
// Whether the texts a player can read on a screen fit their boxes at the screen size given, laid
// out with the game's own font as the renderer lays them out: wrapped at spaces to the box's
// width, shrunk first when the text is set to shrink to fit, never under the renderer's smallest
// size (`Text::minimumPixelSize`, which a phone's browser sets).
//
// A text is cut off when a word is wider than its box (the renderer breaks it inside the word)
// or when its lines are taller than the box (they spill over what lies above and below). Empty,
// hidden and see-through texts are not read, so they are not checked.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/render/gl/font.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "tests/support/screen_check.h"

namespace bl::testing {

/// The game's font, loaded once for every check of the process.
inline const gl::Font& gameFont() {
    static const gl::Font font = [] {
        gl::Font f;
        f.load(gl::kDefaultFontPath);
        return f;
    }();
    return font;
}

/// "path: "text" why" for every shown text that does not fit its box.
inline std::vector<std::string> textsThatDoNotFit(Scene& scene, Vec2 screenSize, const gl::Font& font = gameFont()) {
    std::vector<std::string> faults;
    if (!font.loaded()) return {"the game's font is missing: " + std::string(gl::kDefaultFontPath)};
    // Half a unit of slack for the sums of floats, and a few units in height: a line's height
    // holds room under the descenders that nothing is drawn in.
    constexpr float kWidthSlack = 0.5f;
    constexpr float kHeightSlack = 4.f;
    std::vector<gl::TextLine> lines;
    auto widestWord = [&](std::string_view s, float px) {
        float widest = 0.f;
        std::size_t start = 0;
        for (std::size_t i = 0; i <= s.size(); ++i) {
            if (i < s.size() && s[i] != ' ' && s[i] != '\n') continue;
            if (i > start) widest = std::max(widest, font.measure(s.substr(start, i - start), px));
            start = i + 1;
        }
        return widest;
    };
    auto check = [&](const Text& t, const Canvas* root) {
        const UiRect rect = canvasRectOf(t.gameObject(), screenSize);
        const float w = rect.max.x - rect.min.x, h = rect.max.y - rect.min.y;
        // In canvas units, at least the smallest size the renderer draws (a phone's browser
        // raises a small screen's captions to it).
        float px = static_cast<float>(t.fontSize);
        if (root && Text::minimumPixelSize() > 0.f)
            px = std::max(px, Text::minimumPixelSize() / root->scaleFactor(screenSize));
        const float asked = px;
        font.wrap(t.text, px, w, lines);
        auto height = [&] { return font.lineHeight(px) * static_cast<float>(lines.size()); };
        if (t.bestFit)
            for (int step = 0; step < 12 && px > asked * 0.25f; ++step) {
                if (height() <= h && widestWord(t.text, px) <= w) break;
                px *= 0.9f;
                font.wrap(t.text, px, w, lines);
            }
        const std::string what = screenPath(t.gameObject()) + ": \"" + t.text + "\"";
        if (widestWord(t.text, px) > w + kWidthSlack)
            faults.push_back(what + " has a word wider than its box (" + std::to_string(w) + ")");
        else if (height() > h + kHeightSlack)
            faults.push_back(what + " takes " + std::to_string(lines.size()) + " lines, taller than its box (" +
                             std::to_string(h) + ")");
    };
    for (const DrawnObject& d : drawnInOrder(scene.system<UiSystem>()))
        if (const Text* t = d.object->getComponent<Text>(); t && t->enabled() && !t->text.empty() && t->color.a > 0.05f)
            check(*t, d.root);
    return faults;
}

}  // namespace bl::testing
