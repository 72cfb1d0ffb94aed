#pragma once
// something: the bus showroom's chooser. Seven variant objects stand ready and buttons show
// one at a time; five paint buttons store the scheme of the variant shown (learnt each frame
// from the active object tagged "rb"), and every frame the scene's parts tagged "Traffic" take
// that variant's scheme, so a choice shows at once.

#include <vector>

#include "paint/paint_slots.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/render/material.h"

namespace bl {

class GameObject;
class Renderer;

class something : public Component {
    BL_COMPONENT(something)
public:
    std::vector<MaterialRef> mat, mat1, mat2, mat3, mat4, mat5, mat6;
    int x = 0, y = 0, z = 0, a = 0, b = 0, c = 0, d = 0;
    Ref<GameObject> bus1, bus2, bus3, bus4, bus5, bus6, bus7;

    void bus1fun() { show(0); }
    void bus2fun() { show(1); }
    void bus3fun() { show(2); }
    void bus4fun() { show(3); }
    void bus5fun() { show(4); }
    void bus6fun() { show(5); }
    void bus7fun() { show(6); }
    void next() { choose(0); }
    void next1() { choose(1); }
    void next2() { choose(2); }
    void next3() { choose(3); }
    void next4() { choose(4); }
    /// Opens the lap race.
    void wow();

    /// Paints the parts of the variant shown.
    void paintShown();

protected:
    void start() override;
    void update() override { paintShown(); }

private:
    void show(int variant);
    void choose(int scheme);
    int& field(paint::Slot slot);
    const std::vector<MaterialRef>& list(paint::Slot slot) const;
    GameObject* findShown();

    Ref<Renderer> rend;
    Ref<GameObject> tag1;
    // The shown variant's own body paint (scheme 0), looked up when the variant changes.
    Ref<GameObject> ownPaintOf_;
    MaterialRef ownPaint_;
};

}  // namespace bl
