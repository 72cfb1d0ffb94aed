#pragma once
// The sky behind a camera that clears to its skybox: a gradient from the horizon (the fog's
// colour) up to the zenith, both from the camera's background and the sun (dark at night).
// An outdoor camera's sky also has a range of hills round the horizon, the sun's glow and
// clouds by day, stars and the moon by night: all worked out in the one full-screen
// triangle, so a landscape to the horizon costs no geometry.

#include "platform/render/gl/gl_program.h"

namespace bl::gl {

struct FrameView;

class SkyPass {
public:
    bool init();
    void draw(const FrameView& view);

    SkyPass() = default;
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;

private:
    GlObjects gl_;
    GLuint clouds_ = 0;
    GLint uInverse_ = -1, uCamera_ = -1, uZenith_ = -1, uHorizon_ = -1, uLandscape_ = -1, uNight_ = -1,
          uSunDirection_ = -1, uSunColor_ = -1, uClouds_ = -1;
};

}  // namespace bl::gl
