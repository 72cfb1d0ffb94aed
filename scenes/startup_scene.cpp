// The start-up scene (build index 0): the title over a dark screen while the garage loads,
// three seconds later. Every return button outside the garage comes back here.

#include "audio/screens.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_authoring.h"
#include "scenes/build_list.h"

namespace bl::scenes {

void buildStartup(Scene& scene) {
    GameObject& camera = scene.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.addComponentWith<Camera>([](Camera& c) {
        c.clearFlags = CameraClear::Color;
        c.backgroundColor = rgba(0.02f, 0.02f, 0.03f);
    });

    GameObject& canvas = ui::canvas(scene, "TitleCanvas");
    ui::panel(canvas, "Backdrop", ui::fill(), rgba(0.02f, 0.02f, 0.03f, 1.f));
    Text& title =
        ui::text(canvas, "Title", ui::centered({0.f, 40.f}, {900.f, 160.f}), "BUSLANE", 120, rgba(0.95f, 0.78f, 0.15f));
    title.bold = true;
    ui::text(canvas, "Loading", ui::centered({0.f, -90.f}, {600.f, 60.f}), "LOADING...", 32, rgba(0.8f, 0.85f, 0.9f));

    scene.createObject("LoadMainMenu").addComponent<loadmainmenu>();
}

}  // namespace bl::scenes
