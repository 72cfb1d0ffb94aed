/*
 * Switches between the run camera and the road rig, and keeps two captions in step. The captions
 * poll the rig's active state and the camera's mode, so they need no call from toggle().
 */
#include "run/road_view.h"

#include "platform/engine/game_object.h"
#include "platform/engine/operations.h"
#include "platform/render/camera.h"
#include "platform/traffic/run_camera.h"
#include "platform/ui/graphic.h"

namespace bl {

BL_OPERATION(RoadView, toggle);

RoadView::~RoadView() = default;

void RoadView::toggle() {
    GameObject* r = rig.get();
    if (!r) return;
    const bool on = !r->activeSelf();
    r->setActive(on);
    if (Camera* c = runCamera.get()) c->setEnabled(!on);
}

void ViewCaptions::update() {
    const RunCamera* camera = runCamera.get();
    const int view = camera ? static_cast<int>(camera->mode) : -1;
    const GameObject* rig = roadRig.get();
    const bool road = rig && rig->activeSelf();
    // Text is written only on a change. shownView_ starts at -2, so even with no camera (view -1)
    // the first update gets past this check and fills both captions.
    if (view == shownView_ && road == shownRoad_) return;
    shownView_ = view;
    shownRoad_ = road;
    if (Text* t = cameraCaption.get()) {
        switch (camera ? camera->mode : RunCameraMode::ThirdPerson) {
            case RunCameraMode::Top: t->text = "CAMERA VIEW: TOP"; break;
            case RunCameraMode::ThirdPerson: t->text = "CAMERA VIEW: CHASE"; break;
            case RunCameraMode::FirstPerson: t->text = "CAMERA VIEW: DRIVER"; break;
        }
    }
    if (Text* t = roadCaption.get()) t->text = road ? "ROAD VIEW: ON" : "ROAD VIEW: OFF";
}

}  // namespace bl
