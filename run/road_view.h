#pragma once
// The run's second camera: the road view, a camera that glides after the vehicle along the
// road's middle, high enough to see every lane, in place of the run camera while it is on; and
// the CONTROLS page's captions that say which view is on.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace bl {

class Camera;
class GameObject;
class RunCamera;
class Text;

class RoadView : public Component {
    BL_COMPONENT(RoadView)
public:
    Ref<GameObject> rig;
    Ref<Camera> runCamera;

    // Out of line, beside the operation's registration: a scene that adds this component then
    // links the file that registers "RoadView.toggle".
    ~RoadView() override;

    /// Switches the road view on or off (bound to the CONTROLS page's button).
    void toggle();
};

/// The CONTROLS page's two view buttons say which view is on, so a player can see what a tap
/// will change: the run camera's view, and whether the road view has taken over from it.
class ViewCaptions : public Component {
    BL_COMPONENT(ViewCaptions)
public:
    Ref<Text> cameraCaption, roadCaption;
    Ref<RunCamera> runCamera;
    Ref<GameObject> roadRig;

protected:
    void update() override;

private:
    int shownView_ = -2;
    bool shownRoad_ = false;
};

}  // namespace bl
