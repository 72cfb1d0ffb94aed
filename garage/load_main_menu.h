#pragma once
// loadmainmenu: the start-up scene's only behaviour. It opens the garage three seconds (game
// time) after its scene starts, long enough to show the title.

#include "platform/engine/component.h"

namespace bl {

class loadmainmenu : public Component {
    BL_COMPONENT(loadmainmenu)
public:
    /// Loads the garage (build index 1).
    void loadingmainmenu();

protected:
    void start() override;
};

}  // namespace bl
