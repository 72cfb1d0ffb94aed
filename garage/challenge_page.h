#pragma once
// The garage's CHALLENGES page: today's challenge, one tap to play it, with the day's best so
// far; and ENTER CODE, a keypad for the code a friend's CHALLENGE button made. A code that is
// damaged or not for this game says why in the box and starts nothing; a good one, like the
// day's, shows the loading screen and starts the run or race it names.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;
class Text;
class TextEntry;

class ChallengePage : public Component {
    BL_COMPONENT(ChallengePage)
public:
    /// The loading screen shows this long before the challenge's scene loads, as after any
    /// scene choice.
    static constexpr double kLoadingDelay = 3.0;

    Ref<GameObject> page;
    /// The overlay with the code's field and keypad.
    Ref<GameObject> codeEntry;
    Ref<TextEntry> code;
    /// What is wrong with the code just tried (empty while there is nothing to say).
    Ref<Text> message;
    /// What today's challenge is and the day's best.
    Ref<Text> dailyAbout;
    Ref<Text> dailyBest;
    Ref<GameObject> loadingScreen;

    /// What starting a challenge takes, from the scene: the scene to load when it can start,
    /// or the player's words for why it cannot.
    struct Start {
        int scene = -1;
        std::string problem;
    };
    std::function<Start(std::string_view code)> startCode;
    std::function<Start()> startDaily;
    /// Today's challenge and its best, as the page says them.
    std::function<std::string()> describeDaily;
    std::function<std::string()> describeBest;

    void Open();
    void Close();
    void OpenCodeEntry();
    void CloseCodeEntry();
    /// Plays the code in the field (the keypad's OK, or Enter).
    void PlayCode();
    void PlayDaily();

    /// The last problem said, for tests and listings.
    const std::string& problem() const { return problem_; }

protected:
    void start() override;

private:
    void refreshDaily();
    void say(std::string words);
    void load(int scene);
    Routine loadAfterDelay(int scene);

    std::string problem_;
};

}  // namespace bl
