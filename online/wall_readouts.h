#pragma once
// The board of the two web read-outs on the garage's back wall: its texts are drawn only while
// the garage's main screen is up (the camera pans and the pages open over the wall, and a line
// peeking out between a page's panels would look left over), and a long place name shrinks
// until it fits beside the temperature.

#include <array>
#include <cstddef>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;
class Text3D;

class WallReadouts : public Component {
    BL_COMPONENT(WallReadouts)
public:
    /// A place's name can be long ("Bosnia and Herzegovina"): its line shrinks until it fits
    /// beside the temperature rather than running off the board onto the wall.
    struct FittedLine {
        Ref<Text3D> text;
        /// Its size when the name is short enough.
        float size = 0.f;
        std::size_t fittedLength = std::string::npos;

        void fit();
        /// Metres of the board a place's line may take, from its left edge to the temperature.
        static constexpr float kLocationRoom = 3.3f;
    };

    std::array<Ref<Text3D>, 6> texts;
    std::array<FittedLine, 3> places;
    Ref<GameObject> board;
    /// The texts and the board show only while this is active (none: always).
    Ref<GameObject> shownWith;

protected:
    void update() override;

private:
    bool shown_ = true;
};

}  // namespace bl
