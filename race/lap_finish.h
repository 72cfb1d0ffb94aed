#pragma once
// Around the lap race: FinishRace shows the player's speed and covers the scene's first
// seconds with the loading panel; AIGAMECOmplete counts the opponents' crossings of their own
// line and opens the lose panel at an opponent's third, unless the player has won already.

#include <array>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;
class Rigidbody;
class Text;

class FinishRace : public Component {
    BL_COMPONENT(FinishRace)
public:
    static constexpr int kVehicles = 7;

    /// The body of each selectable vehicle, by the selected vehicle index.
    std::array<Ref<Rigidbody>, kVehicles> Mycar;
    Ref<Text> speedlabel;  // may be absent
    /// Km/h, as last measured.
    float speed = 0.f;
    Ref<GameObject> LOADINGPANEL;
    int value = 0;

    void start() override;
    void update() override;
    void Carspeed();
    Routine WAIT();

private:
    long shownSpeed_ = -1;
};

class AIGAMECOmplete : public Component {
    BL_COMPONENT(AIGAMECOmplete)
public:
    Ref<GameObject> losePanel;
    Ref<GameObject> canvas1;

    void start() override;
    void onTriggerEnter(Collider& other) override;
};

}  // namespace bl
