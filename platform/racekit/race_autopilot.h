#pragma once
// Lets the computer driver drive the player's car in every race scene that loads (headless
// runs, demos): each race manager of a freshly loaded scene, switched on or not, gets its
// autopilot switch set before the race starts.

#include "platform/engine/engine.h"

namespace bl::racekit {

class RaceAutopilot : public EngineService {
public:
    void sceneLoaded(Scene& scene) override;
};

}  // namespace bl::racekit
