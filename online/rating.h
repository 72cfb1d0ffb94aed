#pragma once
// Rating: two buttons kept for their place in the screens; the garage's own buttons open the
// store pages, these open nothing.

#include "platform/engine/component.h"

namespace bl {

class Rating : public Component {
    BL_COMPONENT(Rating)
public:
    ~Rating() override;

    void Rate();
    void MoreGames();
};

}  // namespace bl
