#pragma once
// The race screen of every circuit-race scene: the head-up display with the driving controls,
// the starting grid, pause, fail, the seven race-complete panels with the results, the replay
// bar, the not-enough-money pop-up and the fade layer, and the RaceUI wired to them.
//
// Author it before the race set-ups: the screen must start before the race manager spawns its
// racers, since it clears the standings rows that the spawn then shows.

#include "platform/engine/scene.h"

namespace bl {
class RaceUI;
}

namespace bl::scenes {

struct RaceScreenOptions {
    /// Rows of the starting grid and the results, and of the live standings; the race kit's
    /// grids hold at most eight racers.
    int tableRows = 8;
    int standingsRows = 8;
    /// The start button's wait before the count-down's first number.
    float startDelay = 1.f;
};

/// Lays the race screen out on its own canvases and returns its RaceUI.
RaceUI& buildRaceScreen(Scene& scene, const RaceScreenOptions& options = {});

}  // namespace bl::scenes
