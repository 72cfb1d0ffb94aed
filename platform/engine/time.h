#pragma once
// Game time as the components read it. The engine never reads a wall clock: the frame time it
// is handed is the real time, so a headless run at a fixed frame time repeats exactly.

#include <cstdint>

namespace bl {

struct Time {
    /// Scaled seconds of this frame; inside fixed steps, the fixed step.
    float deltaTime = 0.f;
    /// Real seconds of this frame.
    float unscaledDeltaTime = 0.f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.f;
    /// Scaled seconds since the engine started, and since the active scene loaded.
    double time = 0.0;
    double timeSinceLevelLoad = 0.0;
    /// Real seconds since the engine started.
    double realtimeSinceStartup = 0.0;
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
    /// Scaled time is never advanced by more than this in one frame, so a stall (a debugger,
    /// a slow disk) does not throw physics a huge step.
    float maximumDeltaTime = 1.f / 3.f;
};

}  // namespace bl
