#pragma once
// Runs the game for a parsed command line: opens the store, reads the settings, loads the
// build list and drives the frame loop.

#include "app/options.h"

namespace bl::app {

/// Returns the process exit status: 0 after a normal end, 1 after an internal failure, 2 when
/// the options name something that does not exist (a scene, a settings file's error).
int runGame(const Options& options);

}  // namespace bl::app
