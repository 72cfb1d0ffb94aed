/*
 * Builds a results screen's challenge button and hands its object, label and two challenge
 * functions to the component that drives it.
 */
#include "scenes/challenge_card.h"

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/ui/graphic.h"
#include "scenes/challenge_setup.h"

namespace bl::scenes {

ChallengeButton& addChallengeButton(GameObject& parent, const ui::Layout& layout) {
    Button& b = ui::button(parent, "Challenge", layout, "ChallengeButton.ShowCode", {}, "CHALLENGE A FRIEND");
    b.gameObject().getComponent<Image>()->color = rgba(0.35f, 0.75f, 1.f);
    Text* text = b.gameObject().findChild("Text")->getComponent<Text>();
    text->fontSize = 20;
    text->bold = true;
    text->color = rgba(0.03f, 0.05f, 0.1f);
    // Room for 64 characters up front, so a later caption within that length needs no
    // reallocation.
    text->text.reserve(64);
    // The component gets its own object outside the button, so deactivating the button leaves it
    // active.
    return *parent.scene().createObject("ChallengeButton").addComponentWith<ChallengeButton>([&](ChallengeButton& c) {
        c.button = &b.gameObject();
        c.label = text;
        c.challengeOf = &challengeOf;
        c.targetText = &challengeTargetText;
    });
}

}  // namespace bl::scenes
