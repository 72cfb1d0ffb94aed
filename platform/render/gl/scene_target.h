#pragma once
// A frame buffer smaller than the window for the 3D scene, stretched over the window before
// the screens are drawn sharp on top: on a software renderer the pixels shaded are most of a
// frame's cost, and the scene hides a lower resolution far better than text does.

#include "platform/render/gl/gl_api.h"

namespace bl::gl {

class SceneTarget {
public:
    SceneTarget() = default;
    ~SceneTarget() { release(); }
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    /// Binds a target of this size (made or remade as needed); false, with the window's own
    /// frame buffer bound, when the driver refuses one.
    bool bind(int width, int height);
    /// Stretches what was drawn over the window's frame buffer (0..windowWidth, 0..windowHeight)
    /// and leaves that bound.
    void present(int windowWidth, int windowHeight);
    void release();

private:
    GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    bool failed_ = false;
};

}  // namespace bl::gl
