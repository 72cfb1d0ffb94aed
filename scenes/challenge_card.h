#pragma once
// The CHALLENGE button (race/challenge_button.h) as the run's and the race's results author it.

#include "platform/ui/ui_authoring.h"
#include "race/challenge_button.h"

namespace bl::scenes {

/// Adds the button, hidden until the play is over, to a results screen.
ChallengeButton& addChallengeButton(GameObject& parent, const ui::Layout& layout);

}  // namespace bl::scenes
