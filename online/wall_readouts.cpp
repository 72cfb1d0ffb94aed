#include "online/wall_readouts.h"

#include "platform/engine/game_object.h"
#include "platform/ui/text3d.h"

namespace bl {

void WallReadouts::FittedLine::fit() {
    Text3D* t = text.get();
    if (!t || t->text.size() == fittedLength) return;
    fittedLength = t->text.size();
    // Bytes, not letters, so a name with accents is fitted with room to spare. A letter is
    // at most about 0.6 of the text's height across.
    const float height = size * static_cast<float>(t->fontSize) / 10.f;
    const float wide = 0.6f * height * static_cast<float>(fittedLength);
    t->characterSize = wide > kLocationRoom ? size * kLocationRoom / wide : size;
}

void WallReadouts::update() {
    for (FittedLine& line : places) line.fit();
    const GameObject* with = shownWith.get();
    const bool on = !with || with->activeInHierarchy();
    if (on == shown_) return;
    shown_ = on;
    for (const Ref<Text3D>& t : texts)
        if (Text3D* text = t.get()) text->setEnabled(on);
    if (GameObject* b = board.get()) b->setActive(on);
}

}  // namespace bl
