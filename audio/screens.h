#pragma once
// The screens around play: the settings screen's tabs, the pause panel, and the returns to
// the first scene; loadmainmenu opens the garage three seconds after the first scene starts.
// Every wait here runs in game time.

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/render/color.h"

namespace bl {

class Button;
class GameObject;

enum class SETTINGSBUTTON : std::int32_t { GENERAL = 0, CONTROLS = 1, QUALITY = 2 };

/// One tab of the settings screen: opens its page, and shows dark grey while its page is up.
class SETTINGSHANDLER : public Component {
    BL_COMPONENT(SETTINGSHANDLER)
public:
    static constexpr Rgba kShownTab{0.2f, 0.2f, 0.2f, 1.f};

    SETTINGSBUTTON _SETTINGSBUTTON = SETTINGSBUTTON::GENERAL;
    Ref<Button> button;
    Rgba defButtonColor = colors::white;
    Ref<GameObject> GENERALPANEL;
    Ref<GameObject> CONTROLSPANEL;
    Ref<GameObject> QUALITYPANEL;

    void OnClick();

protected:
    void awake() override;
    void update() override;

private:
    GameObject* page() const;
};

/// Pauses and resumes play, and leaves for the first scene.
class Pause : public Component {
    BL_COMPONENT(Pause)
public:
    static constexpr double kLoadingSeconds = 4.0;

    Ref<GameObject> pause;
    bool gamepaused = false;
    Ref<GameObject> winpanel;
    Ref<GameObject> losepanel;
    Ref<GameObject> loadingpanel;

    /// The pause button: pauses, or resumes when paused (the banner then stays).
    void pauseMenu();
    /// The resume button: always resumes, and hides the banner.
    void unpause();
    /// The return button.
    void Mainhere();
    Routine waithere();
};

/// A return to the first scene after three seconds of the loading panel.
class Try : public Component {
    BL_COMPONENT(Try)
public:
    static constexpr double kLoadingSeconds = 3.0;

    Ref<GameObject> loadingpanel;

    void Mainhere();
    Routine waithere();
};

/// The first scene's only behaviour: opens the garage three seconds (game time) after it
/// starts, long enough to show the title.
class loadmainmenu : public Component {
    BL_COMPONENT(loadmainmenu)
public:
    static constexpr double kTitleSeconds = 3.0;

    /// Loads the garage (build index 1).
    void loadingmainmenu();

protected:
    void start() override;
};

}  // namespace bl
