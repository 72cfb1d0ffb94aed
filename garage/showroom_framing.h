#pragma once
// On the vehicle page and in the shop the camera frames the vehicle in the room it has there
// (between the arrows; right of the shop's column): it steps aside to put the vehicle in the
// room's middle, and back, or in for a small car, so the vehicle fills the room but stays whole
// in it whichever way the turntable has turned it, on any screen. Elsewhere it stands where
// the scene put it. Measured from the vehicle's meshes and the screen's shape.

#include <array>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;
class MeshRenderer;
class Quelm_MainMenuHandler;

class GarageFraming : public Component {
    BL_COMPONENT(GarageFraming)
public:
    /// A page and the widgets whose inner edges bound its room (none: the screen's edge).
    struct Room {
        Ref<GameObject> page;
        Ref<GameObject> leftOfRoom;
        Ref<GameObject> rightOfRoom;
    };
    std::array<Room, 2> rooms;
    Ref<Quelm_MainMenuHandler> handler;

protected:
    void start() override;
    void update() override;

private:
    static constexpr Vec3 kLookAt{0.f, 1.2f, 0.f};
    /// Of the room, the share the vehicle may fill at its widest.
    static constexpr float kFill = 0.95f;
    /// Of the camera's own distance, the nearest it comes.
    static constexpr float kClosest = 0.6f;
    /// Metres: about half a coach, for a vehicle that cannot be measured.
    static constexpr float kDefaultReach = 6.f;

    /// Where the camera stands, from its home, to frame the shown vehicle in the room.
    Vec3 frame(const Room& room, Vec2 screen);
    /// How far the shown vehicle reaches from the turntable's axis, whichever way it faces.
    float shownVehicleReach();

    Vec3 home_{0.f};
    Vec3 offset_{0.f};
    Vec3 target_{0.f};
    float fov_ = 40.f;
    float distance_ = 1.f;
    int framedRoom_ = -2;
    int framedCar_ = -2;
    Vec2 framedFor_{0.f};
    std::vector<MeshRenderer*> renderers_;
};

}  // namespace bl
