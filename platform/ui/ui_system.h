#pragma once
// The UI of one scene: hit testing of taps, pointer routing to widgets, pressing buttons by
// name and listing what every button is bound to.
//
// A tap goes to the topmost widget under it that stops taps (an image), on the enabled
// canvases: higher sort order first, then later in the hierarchy (drawn later, on top). The
// tap then goes to the first button, slider or pointer trigger at or above that widget. So a
// panel drawn over buttons stops their taps, and a button that is not interactable swallows
// its own.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_system.h"

namespace bl {

class Button;
class Canvas;
class EventTrigger;
class GameObject;
class Graphic;
class Scene;
class Selectable;
class Text3D;

class UiSystem : public SceneSystem {
public:
    explicit UiSystem(Scene& scene) : scene_(&scene) {}

    /// The UI system of the active scene of the current engine, or null.
    static UiSystem* current();

    /// The topmost tap-stopping widget under a screen point, or null.
    Graphic* hitTest(Vec2 screenPoint, Vec2 screenSize) const;
    /// The object that would handle a tap there (a selectable or a pointer trigger), or null.
    GameObject* tapTarget(Vec2 screenPoint, Vec2 screenSize) const;
    /// The button a tap there would press, or null (also when it is not interactable).
    Button* buttonAt(Vec2 screenPoint, Vec2 screenSize) const;

    // Pointer routing (from the input bridge, tests and scripts). Points are screen pixels,
    // origin bottom-left.
    void pointerDown(int fingerId, Vec2 screenPoint, Vec2 screenSize);
    void pointerMove(int fingerId, Vec2 screenPoint, Vec2 screenSize);
    void pointerUp(int fingerId, Vec2 screenPoint, Vec2 screenSize);
    /// The finger was taken away by the system: the widget lets go without a click.
    void pointerCancel(int fingerId);
    /// Every finger taken away at once (the page hidden, the system's own gesture): every held
    /// widget lets go.
    void cancelAllPresses();
    /// A mouse over the screen (highlights); a point off screen clears it.
    void hover(Vec2 screenPoint, Vec2 screenSize);
    /// A down and an up at one point. True when a button was pressed.
    bool tap(Vec2 screenPoint, Vec2 screenSize);
    bool tap(Vec2 screenPoint);

    /// Presses the button found by object name or '/' path (inactive ones too, so that the
    /// refusal can say why). False, logged, when no such button exists or it cannot be
    /// pressed now.
    bool press(std::string_view buttonName);
    /// The screen point at the centre of an object as drawn (pixels, origin bottom-left).
    Vec2 drawnCentre(const GameObject& object, Vec2 screenSize) const;
    /// Taps the named button where a finger would: at its drawn centre, through the same
    /// routing as a touch. Refused, with the reason in why, when the button is not shown or
    /// another widget (or none) would take a touch there. True when the button was pressed.
    bool tapButton(std::string_view buttonName, Vec2 screenSize, std::string* why = nullptr);
    bool tapButton(std::string_view buttonName, std::string* why = nullptr);
    Button* findButton(std::string_view nameOrPath) const;

    /// One line per button of the scene: path, active or hidden, interactable or not, and its
    /// bound actions as "Class.operation(arg)".
    std::vector<std::string> describeButtons() const;

    /// The enabled canvases (kept as they switch).
    const std::vector<Canvas*>& canvases() const { return canvases_; }
    void add(Canvas& c);
    void remove(Canvas& c);
    const std::vector<Text3D*>& worldTexts() const { return texts_; }
    void add(Text3D& t);
    void remove(Text3D& t);
    /// Enabled canvases in drawing order (lowest first).
    const std::vector<Canvas*>& canvasesInDrawOrder() const;

    /// The selectable last pressed, if it still exists.
    Selectable* selected() const { return selected_.get(); }

private:
    struct Press {
        int fingerId = 0;
        Ref<GameObject> target;
        Ref<Selectable> selectable;
        Ref<EventTrigger> trigger;
    };
    Press* findPress(int fingerId);
    void release(int fingerId, const Vec2* clickPoint, Vec2 screenSize);
    Graphic* hitIn(const GameObject& object, Vec2 canvasPoint, Vec2 screenSize) const;
    void dragSlider(Selectable& s, Vec2 screenPoint, Vec2 screenSize);

    Scene* scene_;
    std::vector<Canvas*> canvases_;
    mutable std::vector<Canvas*> ordered_;
    std::vector<Text3D*> texts_;
    std::vector<Press> presses_;
    Ref<Selectable> selected_;
    Ref<Selectable> hovered_;
};

}  // namespace bl
