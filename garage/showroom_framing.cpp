#include "garage/showroom_framing.h"

#include <algorithm>
#include <cmath>

#include "garage/main_menu_handler.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"

namespace bl {

void GarageFraming::start() {
    home_ = transform().position();
    const Camera* camera = gameObject().getComponent<Camera>();
    fov_ = camera ? camera->fieldOfView : 40.f;
    // The camera looks at the vehicle's middle, this far off.
    distance_ = glm::length(home_ - kLookAt);
}

void GarageFraming::update() {
    int room = -1;
    for (std::size_t i = 0; i < rooms.size(); ++i)
        if (const GameObject* p = rooms[i].page.get(); p && p->activeInHierarchy()) room = static_cast<int>(i);
    const Vec2 screen = currentScreenSize();
    const Quelm_MainMenuHandler* h = handler.get();
    const int car = h ? h->carIndex : -1;
    if (room != framedRoom_ || screen != framedFor_ || car != framedCar_) {
        framedRoom_ = room;
        framedFor_ = screen;
        framedCar_ = car;
        target_ = room < 0 ? Vec3(0.f) : frame(rooms[static_cast<std::size_t>(room)], screen);
    }
    if (offset_ == target_) return;
    // Over about a third of a second, in real time: the garage is a menu, not the game.
    const float step = std::min(1.f, time().unscaledDeltaTime * 10.f);
    offset_ += (target_ - offset_) * step;
    if (glm::length(target_ - offset_) < 0.005f) offset_ = target_;
    transform().setPosition(home_ + offset_);
}

Vec3 GarageFraming::frame(const Room& room, Vec2 screen) {
    const GameObject* page = room.page.get();
    const Canvas* canvas = page ? Canvas::rootOf(*page) : nullptr;
    if (!canvas || screen.x <= 0.f || screen.y <= 0.f) return Vec3(0.f);
    // The room's edges, from -1 (the screen's left edge) to 1 (its right).
    const float width = canvas->sizeFor(screen).x;
    auto across = [&](const GameObject* o, bool rightEdge, float otherwise) {
        if (!o) return otherwise;
        const UiRect r = canvasRectOf(*o, screen);
        return (rightEdge ? r.max.x : r.min.x) / width * 2.f - 1.f;
    };
    const float left = std::max(across(room.leftOfRoom.get(), true, -1.f), -0.95f);
    const float right = std::min(across(room.rightOfRoom.get(), false, 1.f), 0.95f);
    if (right <= left) return Vec3(0.f);
    const float tanHalfWidth = std::tan(glm::radians(fov_ * 0.5f)) * screen.x / screen.y;
    // The vehicle, whichever way it faces, is within a circle about the turntable's axis;
    // seen from the camera that circle spans an angle either side of its middle. Aim the
    // middle between the room's edges, and stand off so the span just fills the room.
    const float from = std::atan(left * tanHalfWidth);
    const float to = std::atan(right * tanHalfWidth);
    const float middle = (from + to) * 0.5f;
    const float half = (to - from) * 0.5f * kFill;
    const float standOff = shownVehicleReach() / std::sin(half);
    // Not so close that the view bends a small car out of shape.
    const float distance = std::max(standOff * std::cos(middle), distance_ * kClosest);
    const float aside = distance * std::tan(middle);
    // Stepping left moves the vehicle right on the screen; stepping back makes it smaller.
    return -transform().forward() * (distance - distance_) - transform().right() * aside;
}

float GarageFraming::shownVehicleReach() {
    const Quelm_MainMenuHandler* h = handler.get();
    const auto i = h ? static_cast<std::size_t>(h->carIndex) : 0u;
    const GameObject* car = h && i < h->createdCars.size() ? h->createdCars[i].get() : nullptr;
    if (!car) return kDefaultReach;
    renderers_.clear();
    car->getComponentsInChildren(renderers_);
    float reach = 0.f;
    const Vec3 axis = car->transform().position();
    for (const MeshRenderer* r : renderers_) {
        const Mesh* mesh = r->mesh().get();
        if (!mesh) continue;
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 d = r->transform().transformPoint(mesh->boundsCorner(corner)) - axis;
            reach = std::max(reach, std::sqrt(d.x * d.x + d.z * d.z));
        }
    }
    return reach > 0.f ? reach : kDefaultReach;
}

}  // namespace bl
