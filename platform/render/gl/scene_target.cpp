/*
 * Keeps an off-screen colour and depth buffer for the scene and stretches the part drawn over the
 * window. A frame calls bind, draws, then calls present, which relies on the size bind stored and
 * is meant for frames where bind returned true. Storage grows but does not shrink, and one refusal
 * by the driver turns the target off for the object's life.
 */
#include "platform/render/gl/scene_target.h"

#include <algorithm>

#include "platform/engine/log.h"

namespace bl::gl {

bool SceneTarget::bind(int width, int height, int roomWidth, int roomHeight) {
    if (failed_ || width <= 0 || height <= 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    if (!framebuffer_ || width > storageWidth_ || height > storageHeight_) {
        // Taken before release, which zeroes the stored sizes. Including the old size stops growth
        // in one direction from shrinking the other: 800 by 600 storage asked for 640 by 700
        // becomes 800 by 700.
        const int w = std::max({width, roomWidth, storageWidth_}), h = std::max({height, roomHeight, storageHeight_});
        release();
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(1, &color_);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, color_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // Drawn at the window's size from then on: slower, never wrong.
            log::warning("The scene cannot be drawn at a lower resolution on this driver; drawn at full size");
            release();
            // Remembered so that later calls go straight to the window instead of trying, and
            // warning, each frame. release leaves it set.
            failed_ = true;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return false;
        }
        storageWidth_ = w;
        storageHeight_ = h;
    }
    width_ = width;
    height_ = height;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return true;
}

void SceneTarget::present(int windowWidth, int windowHeight) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Reads only the corner drawn, not the whole storage. A blit obeys the scissor, so one left
    // enabled would clip the picture. Depth is not copied.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneTarget::release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    framebuffer_ = color_ = depth_ = 0;
    width_ = height_ = storageWidth_ = storageHeight_ = 0;
}

}  // namespace bl::gl
