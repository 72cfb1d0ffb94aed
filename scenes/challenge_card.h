#pragma once
// The CHALLENGE button at the end of a traffic run or a race: a tap shows the code that plays
// the same run again, with the score or time to beat; while a friend's challenge is being
// played it first says whether the challenge was beaten.

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/ui/ui_authoring.h"

namespace bl {
class Text;
}  // namespace bl

namespace bl::scenes {

class ChallengeButton : public Component {
    BL_COMPONENT(ChallengeButton)
public:
    Ref<GameObject> button;
    Ref<Text> label;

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

/// Adds the button, hidden until the play is over, to a results screen.
ChallengeButton& addChallengeButton(GameObject& parent, const ui::Layout& layout);

}  // namespace bl::scenes
