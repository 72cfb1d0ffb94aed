#include "platform/traffic/near_miss_popup.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/traffic/run_views.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace bl {

void NearMissPopup::onEnable() {
    subscription_ = PlayerRunView::OnNearMiss.subscribe(
        *this, [this](PlayerRunView& player, int score, int side) { show(score, side, player.readout().combo); });
}

void NearMissPopup::onDisable() { PlayerRunView::OnNearMiss.unsubscribe(subscription_); }

// Falls back to the text's own object when no popup is set, and gives null when the side has
// neither.
GameObject* NearMissPopup::popupOf(int side) const {
    if (GameObject* p = (side == 0 ? leftPopup : rightPopup).get()) return p;
    Text* text = (side == 0 ? leftText : rightText).get();
    return text ? &text->gameObject() : nullptr;
}

void NearMissPopup::show(int score, int side, int combo) {
    const int s = side == 0 ? 0 : 1;
    if (Text* text = (s == 0 ? leftText : rightText).get()) text->text = "+" + std::to_string(score);
    if (Text* m = (s == 0 ? leftMultiplier : rightMultiplier).get()) {
        m->gameObject().setActive(combo > 0);
        if (combo > 0) m->text = "x" + std::to_string(combo);
    }
    if (GameObject* popup = popupOf(s)) {
        if (auto* rect = popup->getComponent<RectTransform>())
            rect->anchoredPosition.x = s == 0 ? -kSideOffset : kSideOffset;
        popup->setActive(true);
        if (gameObject().activeInHierarchy()) startRoutine(hideLater(s, ++generation_[s]));
    }
    if (AudioSource* a = sound.get()) {
        // The whoosh comes from the side the car passed on; the chime stays in the middle.
        a->pan = s == 0 ? -kWhooshPan : kWhooshPan;
        a->play();
    }
    if (AudioSource* c = chime.get()) {
        // A whole tone a step: the fourth near miss in a row rings a major third higher.
        const int step = std::clamp(combo, 0, kChimeSteps);
        c->setPitch(std::exp2(static_cast<float>(step) / 6.f));
        c->setVolume(std::min(1.f, chimeVolume * (1.f + 0.08f * static_cast<float>(step))));
        c->play();
    }
}

Routine NearMissPopup::hideLater(int side, int generation) {
    co_await waitSeconds(kShowSeconds);
    // A newer near miss on the same side keeps the popup up for its own time.
    if (generation == generation_[side])
        if (GameObject* p = popupOf(side)) p->setActive(false);
}

}  // namespace bl
