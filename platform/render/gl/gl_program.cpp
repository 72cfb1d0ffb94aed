/*
 * Builds shader programs, frees the GL objects a pass holds and refills its dynamic buffers.
 * buildProgram runs both sources through compile and links the results; a failure at either step
 * is logged and comes back as 0, with nothing left allocated. uploadDynamic works apart from
 * these, on a buffer and a capacity the caller keeps between calls.
 */
#include "platform/render/gl/gl_program.h"

#include <string>

#include "platform/engine/log.h"

namespace bl::gl {
namespace {

GLuint compile(std::string_view name, GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    char message[1024] = {};
    glGetShaderInfoLog(shader, sizeof message, nullptr, message);
    log::error(std::string("Shader '") + std::string(name) + (kind == GL_VERTEX_SHADER ? "' vertex" : "' fragment") +
               " stage did not compile: " + message);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GLuint buildProgram(std::string_view name, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = compile(name, GL_VERTEX_SHADER, vertexSource);
    // Compiled even when the vertex stage failed, so one run logs the errors of both.
    GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return program;
    char message[1024] = {};
    glGetProgramInfoLog(program, sizeof message, nullptr, message);
    log::error(std::string("Shader '") + std::string(name) + "' did not link: " + message);
    glDeleteProgram(program);
    return 0;
}

void GlObjects::release() {
    if (program) glDeleteProgram(program);
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ibo) glDeleteBuffers(1, &ibo);
    // Zeroed so that the destructor's call after an explicit release deletes nothing twice.
    program = vao = vbo = ibo = 0;
}

void uploadDynamic(GLenum target, GLuint buffer, GLsizeiptr& capacity, const void* data, GLsizeiptr bytes) {
    glBindBuffer(target, buffer);
    if (bytes > capacity) {
        // Starting from 0, an upload of 10000 bytes grows 4096 to 8192 to 16384.
        GLsizeiptr grown = capacity > 0 ? capacity : 4096;
        while (grown < bytes) grown *= 2;
        capacity = grown;
    }
    // With nothing to upload the old storage stays, but the buffer is already bound, as after a
    // real upload.
    if (bytes <= 0) return;
    // Fresh storage every time (orphaning): writing into storage a draw still queued reads
    // makes the driver wait for that draw, which on a software renderer is the whole scene
    // drawn so far, before the screens' text can even be uploaded.
    glBufferData(target, capacity, nullptr, GL_DYNAMIC_DRAW);
    glBufferSubData(target, 0, bytes, data);
}

}  // namespace bl::gl
