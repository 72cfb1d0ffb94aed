#pragma once
// A pop-up over the race screen (the not-enough-money box) that its own button closes. Closing
// it puts back the panel of the race state that the pop-up was shown over.

#include "platform/engine/component.h"

namespace bl {

class RacePopup : public Component {
    BL_COMPONENT(RacePopup)
public:
    /// Hides the pop-up and shows the race state's panel again.
    void Close();
};

}  // namespace bl
