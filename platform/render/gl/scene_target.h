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

    /// Binds a target of this size, the corner of storage at least `room` wide and high (the
    /// window's size: the most any level asks for), made once and again only when the window
    /// grows, so a change of AUTO's step re-makes nothing. The draws are held to the corner by
    /// the viewport (and the scissor, for the clears) the caller sets. False, with the window's own frame buffer
    /// bound, when the driver refuses one.
    bool bind(int width, int height, int roomWidth = 0, int roomHeight = 0);
    /// Stretches what was drawn over the window's frame buffer (0..windowWidth, 0..windowHeight)
    /// and leaves that bound.
    void present(int windowWidth, int windowHeight);
    void release();

private:
    GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
    /// The corner drawn this frame, and the storage's size.
    int width_ = 0, height_ = 0;
    int storageWidth_ = 0, storageHeight_ = 0;
    bool failed_ = false;
};

}  // namespace bl::gl
