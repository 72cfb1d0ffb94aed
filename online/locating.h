#pragma once
// Locating: where the player is, from an IP-based geolocation lookup made once when the scene
// starts, shown as continent, city and country in the world. A failed lookup shows
// "No Internet" in place of the state.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/text3d.h"

namespace bl {

class Locating : public Component {
    BL_COMPONENT(Locating)
public:
    ~Locating() override;

    /// The remembered Locating, or the first in the scene (then remembered).
    static Locating* Instance();

    Ref<Text3D> textState;
    Ref<Text3D> textContinent;
    Ref<Text3D> textCountry;
    Ref<Text3D> textCity;
    /// The city of the last lookup that was answered.
    std::string cityname;

    Routine DetectCountry();

protected:
    void start() override;

private:
    static Ref<Locating> _instance;
};

}  // namespace bl
