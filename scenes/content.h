#pragma once
// The game's data assets: the run settings, the catalogues of vehicles and wheels, the clips
// made in code, and every template.

namespace bl::scenes {

/// Fills RunSettings, PlayerCarCatalog and WheelCatalog and registers every template.
void registerContent();

}  // namespace bl::scenes
