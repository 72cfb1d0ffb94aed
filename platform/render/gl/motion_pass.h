#pragma once
// Speed lines: thin streaks that rush out from the middle of the screen towards its edges while
// the camera's motion cue is up (high speed, NOS). Drawn over the scene and under the screens,
// from a buffer made once: a frame uploads nothing.

#include "platform/render/gl/gl_api.h"

#include "platform/render/gl/gl_program.h"

namespace bl::gl {

class MotionPass {
public:
    static constexpr int kStreaks = 72;

    bool init();
    /// amount 0..1 (nothing is drawn at 0); seconds drive the streaks' flow; aspect is the
    /// screen's width over its height.
    void draw(float amount, double seconds, float aspect);
    bool drewLastFrame() const { return drew_; }

private:
    GlObjects gl_;
    GLint uAmount_ = -1, uTime_ = -1, uAspect_ = -1;
    bool drew_ = false;
};

}  // namespace bl::gl
