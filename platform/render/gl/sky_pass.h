#pragma once
// The sky behind a camera that clears to its skybox: a gradient from the horizon (the fog's
// colour) up to the zenith, both from the camera's background and the sun (dark at night).

#include "platform/render/gl/gl_program.h"

namespace bl::gl {

struct FrameView;

class SkyPass {
public:
    bool init();
    void draw(const FrameView& view);

private:
    GlObjects gl_;
    GLint uInverse_ = -1, uCamera_ = -1, uZenith_ = -1, uHorizon_ = -1;
};

}  // namespace bl::gl
