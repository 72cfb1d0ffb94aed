#pragma once
// "NEAR MISS" with its points and the combo's multiplier beside the vehicle at each near miss,
// with a sound.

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

    /// One text per side, so near misses on both sides in one step both show: "+points".
    Ref<Text> leftText, rightText;
    /// Optional: the popup each text sits in (moved and shown in its place), and the combo's
    /// multiplier on it ("x3").
    Ref<GameObject> leftPopup, rightPopup;
    Ref<Text> leftMultiplier, rightMultiplier;
    /// Played at each near miss; the scene chooses the sound.
    Ref<AudioSource> sound;
    /// Optional: rung with each near miss over the sound, higher and louder the longer the
    /// combo, so a player hears the combo build.
    Ref<AudioSource> chime;
    /// The chime's volume at no combo; each step of the combo adds to pitch and level up to
    /// kChimeSteps.
    float chimeVolume = 0.45f;
    static constexpr int kChimeSteps = 8;
    /// How far to its side the sound plays (-1 to 1 is left to right).
    static constexpr float kWhooshPan = 0.45f;

    void onEnable() override;
    void onDisable() override;

    /// Shows a near miss's points on a side; combo is the multiplier it was scored at (0 or
    /// less shows none).
    void show(int score, int side, int combo = 0);

private:
    Routine hideLater(int side, int generation);
    GameObject* popupOf(int side) const;

    SubscriptionId subscription_;
    int generation_[2] = {0, 0};
};

}  // namespace bl
