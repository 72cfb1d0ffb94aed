#pragma once
// Shader programs and the few GL objects every pass owns. The renderer speaks OpenGL ES 3.0
// only (GLSL "300 es"), so the same code runs on a phone and on a desktop's ES context.

#include <string_view>

#include "platform/render/gl/gl_api.h"

namespace bl::gl {

/// A linked program; 0 (with the compiler's message in the log) when it failed.
GLuint buildProgram(std::string_view name, const char* vertexSource, const char* fragmentSource);

/// Owns a program, a vertex array and buffers; frees them while the context is current.
class GlObjects {
public:
    GlObjects() = default;
    ~GlObjects() { release(); }
    GlObjects(const GlObjects&) = delete;
    GlObjects& operator=(const GlObjects&) = delete;

    void release();

    GLuint program = 0;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
};

/// Uploads data into a dynamic buffer, in new storage of the buffer's capacity (grown by
/// doubling to hold bytes), so no draw still reading the old contents holds the upload up.
void uploadDynamic(GLenum target, GLuint buffer, GLsizeiptr& capacity, const void* data, GLsizeiptr bytes);

}  // namespace bl::gl
