#pragma once
// Shader programs and the few GL objects every pass owns. The renderer speaks OpenGL ES 3.0
// only (GLSL "300 es"), so the same code runs on a phone and on a desktop's ES context.

#include <filesystem>
#include <string_view>

#include "platform/render/gl/gl_api.h"

namespace bl::gl {

/// A linked program; 0 (with the compiler's message in the log) when it failed. With a program
/// cache set, a program linked before on the same driver from the same sources is loaded from
/// its binary instead, and one built anew is stored there.
GLuint buildProgram(std::string_view name, const char* vertexSource, const char* fragmentSource);

/// The linked programs kept between runs, as the driver's own binaries (glGetProgramBinary), one
/// file each in a folder, named by a hash of the driver (vendor, renderer, version) and the
/// sources: a new driver or a changed shader never even reads an old file. A file that is short,
/// corrupt or refused by the driver is built from the sources again and written anew; a folder
/// that cannot be written leaves the programs built from their sources, said once in the log.
namespace program_cache {
/// Where the binaries go (made when first written); empty: no cache (the default).
void setFolder(std::filesystem::path folder);
const std::filesystem::path& folder();
struct Counts {
    int loaded = 0;   // linked from a binary
    int built = 0;    // compiled from the sources
    int stored = 0;   // binaries written
    int refused = 0;  // binaries found but unreadable, or refused by the driver
};
const Counts& counts();
void resetCounts();
}  // namespace program_cache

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
