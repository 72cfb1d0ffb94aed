#pragma once
// A stored paint-scheme index checked against the schemes a vehicle has. Several readers take
// the same slot in one scene (the run's driver, its paint buttons, the race screens); a damaged
// entry is told once per slot and scene, not once per reader.

#include <string_view>

namespace bl {

/// The stored index when it names a scheme, else 0 with one log line per slot, value and scene.
int checkedPaintScheme(std::string_view slotKey, int stored, int schemeCount);

}  // namespace bl
