#pragma once
// The scene's screens drawn over it: every enabled canvas in its order, each widget after its
// parent and later siblings above earlier ones (the same order the taps test in), scaled from
// the reference layout to the window. Text in the world is drawn here too, in the scene's
// depth, since it shares the font.

#include <vector>

#include "platform/engine/math.h"
#include "platform/ui/rect_transform.h"

namespace bl {
class Canvas;
class GameObject;
class UiSystem;
}  // namespace bl

namespace bl::gl {

class QuadBatch;
struct FrameView;

class UiPass {
public:
    /// Adds the widgets of every canvas to the batch (pixels, origin bottom-left).
    void addCanvases(const UiSystem& ui, Vec2 screenSize, QuadBatch& batch);
    /// Adds the world texts, already through their world matrices, for a view-projection flush.
    void addWorldTexts(const UiSystem& ui, QuadBatch& batch);
    int widgetsDrawn() const { return widgets_; }

private:
    void addObject(const GameObject& object, const UiRect& parentRect, float scale, QuadBatch& batch, bool isRoot);
    int widgets_ = 0;
};

}  // namespace bl::gl
