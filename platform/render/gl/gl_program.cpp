/*
 * Turns shader sources into linked GL programs, keeping the driver's binaries on disk so that a
 * later start can skip compiling, and also frees GL objects and refills dynamic buffers.
 * buildProgram first tries the file whose name is a hash of the driver's strings and both sources;
 * when that gives no program it compiles, links and stores the result. The folder, the counters
 * and the write-failure flag are shared by the whole process without a lock. The GL calls need a
 * current context, and the folder has to be set before the first build that should use it.
 */
#include "platform/render/gl/gl_program.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "platform/engine/log.h"

namespace bl::gl {
namespace {

// Returns 0 on failure, after logging the driver's message and deleting the shader, so the caller
// has nothing to free for that stage.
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

// Empty means no caching: cacheUsable then returns false before it asks the driver anything.
std::filesystem::path cacheFolder;
program_cache::Counts cacheCounts;
// Keeps a folder that cannot be written from logging once per program; setFolder clears it.
bool cacheWriteFailed = false;

#ifndef __EMSCRIPTEN__
// The file's head: what it is, which layout, the driver's binary format, the payload's length
// and a hash of it (a file cut short or changed on disk is never handed to the driver).
constexpr char kMagic[4] = {'B', 'L', 'P', 'B'};
// Raise this when Head or what follows it changes, so that files in the old layout are refused and
// rebuilt.
constexpr std::uint32_t kLayout = 1;
// Copied to and from the file as raw bytes: 4 + 4 + 4 + 4 + 8 = 24, with the payload straight
// after.
struct Head {
    char magic[4];
    std::uint32_t layout;
    std::uint32_t format;
    std::uint32_t length;
    std::uint64_t hash;
};

std::uint64_t fnv(std::uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

// A null text, which glGetString may return on an error, hashes like an empty one.
std::uint64_t fnv(std::uint64_t h, const char* text) {
    // A separator after each part: "ab" + "c" and "a" + "bc" hash apart.
    h = fnv(h, text ? text : "", text ? std::strlen(text) : 0);
    return fnv(h, "\0", 1);
}

std::filesystem::path cacheFile(const char* vertexSource, const char* fragmentSource) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    // The driver's strings are part of the key, so a driver that reports another version looks for
    // another file.
    for (GLenum what : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION})
        h = fnv(h, reinterpret_cast<const char*>(glGetString(what)));
    h = fnv(fnv(h, vertexSource), fragmentSource);
    char name[32];
    // Sixteen hex digits, ".bin" and the terminator take 21 of the 32 characters.
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(h));
    return cacheFolder / name;
}

// The program from its stored binary; 0 when there is none, or it is unreadable or refused.
GLuint loadBinary(std::string_view name, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return 0;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Head head{};
    // The order of the tests matters: the size check comes first, so the copy stays inside the
    // buffer and the unsigned subtraction cannot wrap. A 1024-byte file must state a length of
    // exactly 1000, since the head takes 24.
    const bool sound = bytes.size() >= sizeof head && (std::memcpy(&head, bytes.data(), sizeof head), true) &&
                       std::memcmp(head.magic, kMagic, sizeof kMagic) == 0 && head.layout == kLayout &&
                       bytes.size() - sizeof head == head.length &&
                       fnv(0xcbf29ce484222325ull, bytes.data() + sizeof head, head.length) == head.hash;
    if (!sound) {
        ++cacheCounts.refused;
        log::info("Shader '" + std::string(name) + "': its stored binary is unreadable; built from the sources");
        return 0;
    }
    GLuint program = glCreateProgram();
    glProgramBinary(program, head.format, bytes.data() + sizeof head, static_cast<GLsizei>(head.length));
    GLint ok = GL_FALSE;
    // The driver may reject a binary even when the file is intact, and reports that as a failed
    // link.
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) {
        ++cacheCounts.loaded;
        return program;
    }
    // A driver updated in place, or a binary of a build it no longer takes.
    ++cacheCounts.refused;
    log::info("Shader '" + std::string(name) + "': the driver refused its stored binary; built from the sources");
    glDeleteProgram(program);
    return 0;
}

void storeBinary(GLuint program, const std::filesystem::path& file) {
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    std::vector<char> bytes(sizeof(Head) + static_cast<std::size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &format, bytes.data() + sizeof(Head));
    if (written <= 0) return;
    // The driver may write less than the length it announced; the spare bytes must go, because
    // loadBinary demands that the payload match head.length exactly.
    bytes.resize(sizeof(Head) + static_cast<std::size_t>(written));
    Head head{};
    std::memcpy(head.magic, kMagic, sizeof kMagic);
    head.layout = kLayout;
    head.format = format;
    head.length = static_cast<std::uint32_t>(written);
    head.hash = fnv(0xcbf29ce484222325ull, bytes.data() + sizeof head, head.length);
    std::memcpy(bytes.data(), &head, sizeof head);
    // Written beside and renamed over: a run killed mid-write leaves no half file under the name.
    std::error_code ec;
    // The error is not checked here: without the folder, opening the partial file fails and done
    // stays false.
    std::filesystem::create_directories(cacheFolder, ec);
    const std::filesystem::path partial = file.string() + ".part";
    bool done = false;
    {
        // The inner scope closes the stream before the file is renamed.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        done = out && out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) && out.flush();
    }
    if (done) {
        std::filesystem::rename(partial, file, ec);
        done = !ec;
    }
    if (!done) {
        std::filesystem::remove(partial, ec);
        if (!cacheWriteFailed)
            log::info("Shader binaries cannot be kept in " + cacheFolder.string() + "; they are built at each start");
        cacheWriteFailed = true;
        return;
    }
    ++cacheCounts.stored;
}
#endif

bool cacheUsable() {
#ifdef __EMSCRIPTEN__
    return false;  // WebGL hands out no program binaries
#else
    if (cacheFolder.empty()) return false;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
#endif
}

GLuint compileAndLink(std::string_view name, const char* vertexSource, const char* fragmentSource, bool retrievable) {
    GLuint vs = compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Both stages are compiled before this test, so one run logs the errors of both.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
#ifndef __EMSCRIPTEN__
    // The hint only takes effect at the next link, so it has to be set before glLinkProgram.
    if (retrievable) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
#else
    (void)retrievable;
#endif
    glLinkProgram(program);
    // Shaders still attached are only marked for deletion; GL frees them together with the
    // program.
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

}  // namespace

GLuint buildProgram(std::string_view name, const char* vertexSource, const char* fragmentSource) {
    const bool cached = cacheUsable();
#ifndef __EMSCRIPTEN__
    std::filesystem::path file;
    if (cached) {
        file = cacheFile(vertexSource, fragmentSource);
        if (const GLuint loaded = loadBinary(name, file)) return loaded;
    }
#endif
    const GLuint program = compileAndLink(name, vertexSource, fragmentSource, cached);
    if (program) ++cacheCounts.built;
#ifndef __EMSCRIPTEN__
    // After a refused binary this writes to the same file name, so the bad file is replaced and
    // the next start can load it.
    if (program && cached) storeBinary(program, file);
#endif
    return program;
}

namespace program_cache {
void setFolder(std::filesystem::path f) {
    cacheFolder = std::move(f);
    cacheWriteFailed = false;
}
const std::filesystem::path& folder() { return cacheFolder; }
const Counts& counts() { return cacheCounts; }
void resetCounts() { cacheCounts = {}; }
}  // namespace program_cache

// Zeroing the names makes a second call do nothing.
void GlObjects::release() {
    if (program) glDeleteProgram(program);
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ibo) glDeleteBuffers(1, &ibo);
    program = vao = vbo = ibo = 0;
}

// The caller keeps one capacity for each buffer, starting at 0, and passes the same one every
// time. It only grows, by doubling from 4096: 10000 bytes give 16384. The buffer is left bound to
// target, even when there is nothing to upload.
void uploadDynamic(GLenum target, GLuint buffer, GLsizeiptr& capacity, const void* data, GLsizeiptr bytes) {
    glBindBuffer(target, buffer);
    if (bytes > capacity) {
        GLsizeiptr grown = capacity > 0 ? capacity : 4096;
        while (grown < bytes) grown *= 2;
        capacity = grown;
    }
    if (bytes <= 0) return;
    // Fresh storage every time (orphaning): writing into storage a draw still queued reads
    // makes the driver wait for that draw, which on a software renderer is the whole scene
    // drawn so far, before the screens' text can even be uploaded.
    glBufferData(target, capacity, nullptr, GL_DYNAMIC_DRAW);
    glBufferSubData(target, 0, bytes, data);
}

}  // namespace bl::gl
