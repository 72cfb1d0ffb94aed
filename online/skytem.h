#pragma once
// Skytem: the temperature outside, from a weather lookup made once when the scene starts,
// shown as a whole number with a degree sign. A failed lookup leaves a blank.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/text3d.h"

namespace bl {

class Skytem : public Component {
    BL_COMPONENT(Skytem)
public:
    Skytem();
    ~Skytem() override;

    Ref<Text3D> tem;
    Ref<Text3D> sign;
    /// The weather service's address, from the build's settings.
    const std::string URL;

    Routine ProcessRequest(std::string uri);

protected:
    void start() override;
};

}  // namespace bl
