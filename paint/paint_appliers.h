#pragma once
// Paint in the play scenes. ColorApplier paints the spawned player vehicle's parts (tag "Hi")
// every frame with the scheme of its slot and offers the five paint buttons; colormanager
// paints a vehicle placed in a race scene once, half a second in; BUTTONCOLORCHANGE gives a
// button a fixed colour.

#include <cstdint>
#include <vector>

#include "paint/paint_slots.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/render/color.h"
#include "platform/render/material.h"

namespace bl {

class Button;
class GameObject;
class Renderer;

class ColorApplier : public Component {
    BL_COMPONENT(ColorApplier)
public:
    std::vector<MaterialRef> mat, mat1, mat2, mat3, mat4, mat5, mat6, mat7bomb;
    int x = 0, y = 0, z = 0, a = 0, b = 0, c = 0, d = 0, bomb = 0;

    // Scheme 0 to 4.
    void Blue() { choose(0); }
    void Cyan() { choose(1); }
    void Green() { choose(2); }
    void Red() { choose(3); }
    void Yellow() { choose(4); }

    void paintPlayer();

protected:
    void start() override;
    void update() override { paintPlayer(); }

private:
    void choose(int scheme);
    /// The object tagged "Player": looked up again only when the scene's lookups changed and
    /// the one found before no longer holds (a miss is kept until then too).
    GameObject* player();
    int& field(paint::Slot slot);
    const std::vector<MaterialRef>& list(paint::Slot slot) const;

    Ref<Renderer> rend;
    Ref<GameObject> tag1;
    std::uint64_t playerVersion_ = ~std::uint64_t{0};
    /// The tagged parts and their renderers, looked up again only when the scene's objects
    /// change: a look-up by type each part each frame was a tenth of the run's frame.
    struct Part {
        Ref<GameObject> object;
        Ref<Renderer> renderer;
    };
    std::vector<Part> parts_;
    std::uint64_t partsVersion_ = 0;
    // The vehicle whose own body paint was last looked up, and that paint: looked up when the
    // vehicle changes, not every frame.
    Ref<GameObject> ownPaintOf_;
    MaterialRef ownPaint_;
};

class colormanager : public Component {
    BL_COMPONENT(colormanager)
public:
    static constexpr double kPaintAfterSeconds = 0.5;

    std::vector<MaterialRef> mat, mat1, mat2, mat3, mat4, mat5, mat6;
    int x = 0, y = 0, z = 0, a = 0, b = 0, c = 0, d = 0;

    /// The one paint, half a second (game time) after the start.
    void wait();

protected:
    void awake() override;
    void start() override;

private:
    Ref<Renderer> rend;
    Ref<GameObject> tag1;
    std::vector<Ref<GameObject>> player;
};

class BUTTONCOLORCHANGE : public Component {
    BL_COMPONENT(BUTTONCOLORCHANGE)
public:
    Rgba wantedcolor = colors::white;
    Ref<Button> button1;

    /// Normal, highlighted and pressed take wantedcolor; selected, disabled, the multiplier
    /// and the fade stay as they were.
    void changebuttoncolor();
};

}  // namespace bl
