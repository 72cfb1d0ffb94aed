#pragma once
// Vibration through SDL's haptic devices: a phone's vibrator or a gamepad's rumble. Without
// one (most desktops, CI) the game's vibrations stay recorded by Haptics and shake nothing.

#include "platform/engine/engine.h"

namespace bl {

/// Points the engine's Haptics at the first haptic device that can rumble. False (Haptics then
/// only records, and one log line says so) when there is none.
bool startSdlHaptics(Engine& engine);

}  // namespace bl
