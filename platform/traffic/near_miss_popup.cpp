#include "platform/traffic/near_miss_popup.h"

#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/traffic/run_views.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace bl {

void NearMissPopup::onEnable() {
    subscription_ =
        PlayerRunView::OnNearMiss.subscribe(*this, [this](PlayerRunView&, int score, int side) { show(score, side); });
}

void NearMissPopup::onDisable() { PlayerRunView::OnNearMiss.unsubscribe(subscription_); }

void NearMissPopup::show(int score, int side) {
    const int s = side == 0 ? 0 : 1;
    Text* text = (s == 0 ? leftText : rightText).get();
    if (text) {
        text->text = "+" + std::to_string(score);
        if (auto* rect = text->gameObject().getComponent<RectTransform>())
            rect->anchoredPosition.x = s == 0 ? -kSideOffset : kSideOffset;
        text->gameObject().setActive(true);
        if (gameObject().activeInHierarchy()) startRoutine(hideLater(text->gameObject().ref(), ++generation_[s]));
    }
    if (AudioSource* a = sound.get()) a->play();
}

Routine NearMissPopup::hideLater(Ref<GameObject> popup, int generation) {
    co_await waitSeconds(kShowSeconds);
    // A newer near miss on the same side keeps the text up for its own time.
    int side = popup.get() && leftText && &leftText->gameObject() == popup.get() ? 0 : 1;
    if (generation == generation_[side])
        if (GameObject* p = popup.get()) p->setActive(false);
}

}  // namespace bl
