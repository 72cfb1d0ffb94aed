#pragma once
// "+points" beside the vehicle at each near miss, with a chime.

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"

namespace bl {

class AudioSource;
class GameObject;
class Text;

class NearMissPopup : public Component {
    BL_COMPONENT(NearMissPopup)
public:
    /// How far left (side 0) or right (side 1) of the centre the text shows, canvas units.
    static constexpr float kSideOffset = 75.f;
    static constexpr double kShowSeconds = 0.9;

    /// One text per side, so near misses on both sides in one step both show.
    Ref<Text> leftText, rightText;
    Ref<AudioSource> sound;

    void onEnable() override;
    void onDisable() override;

    void show(int score, int side);

private:
    Routine hideLater(Ref<GameObject> popup, int generation);

    SubscriptionId subscription_;
    int generation_[2] = {0, 0};
};

}  // namespace bl
