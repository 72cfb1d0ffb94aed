#pragma once
// A bar under the settings tab whose page is on show, in the game's yellow: the dark grey alone
// reads as switched off as much as chosen.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;

class TabUnderline : public Component {
    BL_COMPONENT(TabUnderline)
public:
    Ref<GameObject> page;
    Ref<GameObject> bar;

protected:
    void update() override;
};

}  // namespace bl
