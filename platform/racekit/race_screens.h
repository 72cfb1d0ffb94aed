#pragma once
// What the race kit calls on the race screens. The game's race UI (in race/) derives from this
// and registers itself; the kit never includes the game's folders, it only finds the current
// screens here and calls them at the moments the race screens expect. Every call defaults to
// doing nothing, so a scene without race screens (a test, a benchmark) races just the same.

#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/render/color.h"

namespace bl::racekit {

class RaceScreens : public Component {
    BL_COMPONENT(RaceScreens)
public:
    ~RaceScreens() override;

    /// The screens of the running race scene, or null. The implementing component calls
    /// setCurrent(this) when it is created; a destroyed one is forgotten by itself.
    static RaceScreens* current();
    static void setCurrent(RaceScreens* screens);
    /// Forgets the current screens only if they are these.
    static void clearCurrent(const RaceScreens* screens);

    /// After every change of race state.
    virtual void UpdateUIPanels() {}
    /// Once, after the racers have been spawned and counted.
    virtual void RefreshInRaceStandings() {}
    /// Count-down numbers, "GO!" and the empty text.
    virtual void SetCountDownText(std::string_view /*value*/) {}
    /// When the player finishes, before SetFinishedText.
    virtual void DisableRacePanelChildren() {}
    virtual void SetFinishedText(std::string_view /*word*/) {}
    /// When the player is knocked out, eliminated or timed out (after the state change).
    virtual void SetFailRace(std::string_view /*title*/, std::string_view /*reason*/) {}
    /// A race message shown for time seconds (queued by the screens while another shows).
    virtual void ShowRaceInfo(std::string_view /*info*/, float /*time*/, Rgba /*c*/) {}
    /// A drift message on the drift panel.
    virtual void ShowDriftRaceInfo(std::string_view /*info*/, Rgba /*c*/) {}
    /// Clears the fade layer from opaque at speed alpha per second (the replay's start).
    virtual void ScreenFadeOut(float /*speed*/) {}
    /// Darkens the screen, then loads the named scene.
    virtual void ScreenFadeIn(float /*speed*/, std::string_view /*scene*/) {}
};

}  // namespace bl::racekit
