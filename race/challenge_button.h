#pragma once
// The CHALLENGE button at the end of a traffic run or a race: a tap shows the code that plays
// the same run again, with the score or time to beat; while a friend's challenge is being
// played it first says whether the challenge was beaten.

#include <cstdint>
#include <optional>
#include <string>

#include "core/challenge_code.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;
class SaveStore;
class Text;

class ChallengeButton : public Component {
    BL_COMPONENT(ChallengeButton)
public:
    Ref<GameObject> button;
    Ref<Text> label;
    /// The challenge of the play just over, from the save's choices, its seed and its result;
    /// and the words of what it asks to beat. Given by the scene, which knows the game's
    /// scenes and what a challenge stores.
    std::optional<Challenge> (*challengeOf)(const SaveStore& store, int sceneIndex, std::uint32_t seed,
                                            std::uint32_t target) = nullptr;
    std::string (*targetText)(const Challenge& challenge) = nullptr;

    /// Shows the code (bound to the button).
    void ShowCode();
    /// What the label says now.
    const std::string& shownText() const;

protected:
    void awake() override;
    void onDestroy() override;
    void start() override;
    void update() override;

private:
    /// Whether the run or race is over, with its result (points, or hundredths) then.
    bool over(std::uint32_t& result, bool& finished) const;

    SubscriptionId died_{};
    bool runOver_ = false;
    bool shown_ = false;
    std::string verdict_;
    std::string code_;
    std::string target_;
};

}  // namespace bl
