#pragma once
// LinkNote: a few words under the garage's header after an outside link is tapped, saying
// where it goes. A desktop without a store may open nothing to be seen, and a tap must never
// look dead. The note goes again after a few seconds.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;
class Text;

class LinkNote : public Component {
    BL_COMPONENT(LinkNote)
public:
    static constexpr double kShownSeconds = 3.0;
    Ref<GameObject> note;
    Ref<Text> words;

    /// Shows the note with these words (a button's second action, beside the link it opens).
    void say(std::string what);

protected:
    void update() override;

private:
    double shownUntil_ = 0.0;
};

}  // namespace bl
