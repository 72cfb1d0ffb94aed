#pragma once
// The bus showroom's list of variants: lights the button of the variant on show, so the list
// says which one is being painted, and frames it with that variant's field of view.

#include <array>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/render/color.h"

namespace bl {

class Button;
class Camera;
class GameObject;

class VariantButtons : public Component {
    BL_COMPONENT(VariantButtons)
public:
    /// The showroom's chooser holds seven variants (something's bus1 to bus7).
    static constexpr int kVariants = 7;

    std::array<Ref<GameObject>, kVariants> variants;
    std::array<Ref<Button>, kVariants> buttons;
    /// The camera's field of view for each variant, so each fills the view about as well.
    std::array<float, kVariants> fieldOfView{};
    Ref<Camera> camera;

protected:
    void update() override;

private:
    static constexpr Rgba kLit{0.95f, 0.78f, 0.15f, 1.f};
    static constexpr Rgba kUnlit{0.75f, 0.78f, 0.82f, 1.f};
    int lit_ = -2;
};

}  // namespace bl
