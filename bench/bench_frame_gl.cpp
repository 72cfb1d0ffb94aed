// What the GL driver allocates for each way of drawing, in a window of its own (run it where one
// opens: SDL_VIDEODRIVER=offscreen). Each benchmark draws frames of 64 draws of a box mesh with
// one GL pattern and counts every malloc-family call of the process (the driver is C) over the
// frame, its rasteriser threads included (the frame ends with glFinish, so their work is in it).
// The counter `driver_allocs_per_frame` is the frame's count less a bare clear-and-swap frame's;
// `per_draw` and `per_instance` divide it. What follows the instances whatever the calls is the
// driver's own; what a pattern adds over the plain one is the calls' doing.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/gl/gpu_ring.h"
#include "platform/window/gl_window.h"

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

// A sanitizer brings its own allocator, which these would bypass: there the counts read 0.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BENCH_NO_MALLOC_COUNT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define BENCH_NO_MALLOC_COUNT 1
#endif
#endif

namespace {
std::atomic<bool> counting{false};
std::atomic<std::uint64_t> mallocs{0};
}  // namespace

#ifndef BENCH_NO_MALLOC_COUNT
namespace {
void note() {
    if (counting.load(std::memory_order_relaxed)) mallocs.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

extern "C" {
void* malloc(std::size_t size) {
    note();
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
    note();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
    note();
    return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    note();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    note();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    note();
    void* p = __libc_memalign(alignment, size);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}
#endif

namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uViewProjection;
uniform vec4 uTint;
out vec4 vColor;
void main() {
    vColor = uTint;
    gl_Position = uViewProjection * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0));
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

constexpr int kDraws = 64;
constexpr GLuint kModel = 3;

enum class Pattern {
    ClearAndSwap,      // no draw: the floor every frame pays
    Plain,             // the instance data uploaded once, one attribute set-up, the draws only
    UniformsEachDraw,  // and a uniform upload before each draw
    PointersEachDraw,  // and the instance attributes pointed anew before each draw
    OrphanEachFrame,   // and the instance data re-specified (glBufferData) each frame
    SubDataEachFrame,  // and the instance data written each frame into the same storage
    RingEachFrame,     // and the instance data written each frame into a ring, mapped unsynchronised
    PersistentRing,    // and the instance data copied each frame into a ring mapped for good
    FenceEachFrame,    // and a fence made and waited on each frame (one frame in flight)
    QueryEachFrame,    // and instead of the fence a query kept from frame to frame, waited on
    Unbatched,         // every instance a draw of its own (glDrawElements, no instancing)
    Merged,            // all the boxes in one mesh, one draw
};

struct Fixture {
    std::unique_ptr<bl::window::GlWindow> window;
    bl::gl::GlObjects gl;
    GLuint instances = 0;
    GLint viewProjection = -1, tint = -1;
    GLsizeiptr capacity = 0;
    bl::gl::GpuRing ring, persistent;
    GLuint queries[2] = {0, 0};
    int query = 0;
    bool queried[2] = {false, false};
    GLuint mergedVao = 0, mergedVbo = 0, mergedIbo = 0;
    GLsizei mergedIndices = 0;
    std::vector<float> data;
    std::vector<float> corners_;
    std::vector<GLuint> indices_;

    bool open() {
        bl::window::WindowSettings s;
        s.hidden = true;
        s.vsync = false;
        s.resizable = false;
        window = bl::window::GlWindow::open(s);
        if (!window) return false;
        gl.program = bl::gl::buildProgram("bench", kVertex, kFragment);
        if (!gl.program) return false;
        viewProjection = glGetUniformLocation(gl.program, "uViewProjection");
        tint = glGetUniformLocation(gl.program, "uTint");
        // A box: 8 corners, 12 triangles.
        const float corners[] = {-1, -1, -1, 1, -1, -1, 1, 1, -1, -1, 1, -1, -1, -1, 1, 1, -1, 1, 1, 1, 1, -1, 1, 1};
        const GLuint indices[] = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                                  3, 2, 6, 3, 6, 7, 0, 3, 7, 0, 7, 4, 1, 5, 6, 1, 6, 2};
        glGenVertexArrays(1, &gl.vao);
        glBindVertexArray(gl.vao);
        glGenBuffers(1, &gl.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, gl.vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        glGenBuffers(1, &gl.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
        glGenBuffers(1, &instances);
        glGenQueries(2, queries);
        ring.init(GL_ARRAY_BUFFER, false);
        persistent.init(GL_ARRAY_BUFFER, true);
        corners_.assign(std::begin(corners), std::end(corners));
        indices_.assign(std::begin(indices), std::end(indices));
        return true;
    }

    void fill(int count) {
        data.assign(static_cast<std::size_t>(count) * 16, 0.f);
        for (int i = 0; i < count; ++i) {
            float* m = &data[static_cast<std::size_t>(i) * 16];
            m[0] = m[5] = m[10] = 0.02f;
            m[15] = 1.f;
            m[12] = static_cast<float>(i % 40) * 0.05f - 1.f;
            m[13] = static_cast<float>(i / 40) * 0.05f - 1.f;
        }
        glBindBuffer(GL_ARRAY_BUFFER, instances);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_DYNAMIC_DRAW);
        capacity = static_cast<GLsizeiptr>(data.size() * sizeof(float));
        // The same boxes as one mesh, each moved where its instance stands.
        std::vector<float> vertices;
        std::vector<GLuint> indices;
        for (int i = 0; i < count; ++i) {
            const float* m = &data[static_cast<std::size_t>(i) * 16];
            const auto first = static_cast<GLuint>(vertices.size() / 4);
            for (std::size_t v = 0; v < corners_.size(); v += 3) {
                vertices.push_back(corners_[v] * m[0] + m[12]);
                vertices.push_back(corners_[v + 1] * m[5] + m[13]);
                vertices.push_back(corners_[v + 2] * m[10]);
                vertices.push_back(1.f);
            }
            for (GLuint index : indices_) indices.push_back(first + index);
        }
        if (!mergedVao) {
            glGenVertexArrays(1, &mergedVao);
            glGenBuffers(1, &mergedVbo);
            glGenBuffers(1, &mergedIbo);
        }
        glBindVertexArray(mergedVao);
        glBindBuffer(GL_ARRAY_BUFFER, mergedVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 16, nullptr);
        // The instance matrix of the merged mesh is the identity, a constant attribute.
        for (GLuint c = 0; c < 4; ++c) glDisableVertexAttribArray(kModel + c);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mergedIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                     GL_STATIC_DRAW);
        glBindVertexArray(0);
        mergedIndices = static_cast<GLsizei>(indices.size());
    }

    void point(GLuint buffer, std::uintptr_t offset) {
        glBindVertexArray(gl.vao);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        for (GLuint c = 0; c < 4; ++c) {
            glEnableVertexAttribArray(kModel + c);
            glVertexAttribPointer(kModel + c, 4, GL_FLOAT, GL_FALSE, 64,
                                  reinterpret_cast<const void*>(offset + c * 16));
            glVertexAttribDivisor(kModel + c, 1);
        }
    }

    void frame(Pattern p, int perDraw, GLsync& fence) {
        glClearColor(0.2f, 0.3f, 0.4f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (p == Pattern::QueryEachFrame) glBeginQuery(GL_ANY_SAMPLES_PASSED_CONSERVATIVE, queries[query]);
        if (p != Pattern::ClearAndSwap) {
            const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            glUseProgram(gl.program);
            glUniformMatrix4fv(viewProjection, 1, GL_FALSE, identity);
            glUniform4f(tint, 1.f, 0.5f, 0.2f, 1.f);
            GLuint buffer = instances;
            std::uintptr_t base = 0;
            const auto bytes = static_cast<GLsizeiptr>(data.size() * sizeof(float));
            if (p == Pattern::OrphanEachFrame) {
                bl::gl::uploadDynamic(GL_ARRAY_BUFFER, instances, capacity, data.data(), bytes);
            } else if (p == Pattern::SubDataEachFrame) {
                glBindBuffer(GL_ARRAY_BUFFER, instances);
                glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data.data());
            } else if (p == Pattern::RingEachFrame || p == Pattern::PersistentRing) {
                bl::gl::GpuRing& r = p == Pattern::RingEachFrame ? ring : persistent;
                r.beginFrame();
                base = static_cast<std::uintptr_t>(r.write(data.data(), bytes));
                buffer = r.buffer();
            }
            if (p == Pattern::Merged) {
                glBindVertexArray(mergedVao);
                glVertexAttrib4f(kModel, 1.f, 0.f, 0.f, 0.f);
                glVertexAttrib4f(kModel + 1, 0.f, 1.f, 0.f, 0.f);
                glVertexAttrib4f(kModel + 2, 0.f, 0.f, 1.f, 0.f);
                glVertexAttrib4f(kModel + 3, 0.f, 0.f, 0.f, 1.f);
                glDrawElements(GL_TRIANGLES, mergedIndices, GL_UNSIGNED_INT, nullptr);
            } else {
                point(buffer, base);
                for (int d = 0; d < kDraws; ++d) {
                    if (p == Pattern::UniformsEachDraw)
                        glUniform4f(tint, 1.f, 0.5f, static_cast<float>(d) / kDraws, 1.f);
                    const bool repoint = p == Pattern::PointersEachDraw || p == Pattern::RingEachFrame ||
                                         p == Pattern::PersistentRing || p == Pattern::Unbatched;
                    if (p == Pattern::Unbatched) {
                        for (int i = 0; i < perDraw; ++i) {
                            point(buffer, base + static_cast<std::uintptr_t>(d * perDraw + i) * 64);
                            glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_INT, nullptr);
                        }
                        continue;
                    }
                    if (repoint) point(buffer, base + static_cast<std::uintptr_t>(d * perDraw) * 64);
                    glDrawElementsInstanced(GL_TRIANGLES, 36, GL_UNSIGNED_INT, nullptr, perDraw);
                }
            }
            glBindVertexArray(0);
        }
        if (p == Pattern::QueryEachFrame) {
            glEndQuery(GL_ANY_SAMPLES_PASSED_CONSERVATIVE);
            queried[query] = true;
        }
        window->swap();
        if (p == Pattern::QueryEachFrame) {
            // The frame before this one: waited on as the fence would be.
            query ^= 1;
            GLuint done = 0;
            if (queried[query]) glGetQueryObjectuiv(queries[query], GL_QUERY_RESULT, &done);
            benchmark::DoNotOptimize(done);
        }
        if (p == Pattern::FenceEachFrame) {
            if (fence) {
                glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000);
                glDeleteSync(fence);
            }
            fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        }
    }
};

Fixture* shared() {
    static std::unique_ptr<Fixture> f = [] {
        auto made = std::make_unique<Fixture>();
        if (!made->open()) made.reset();
        return made;
    }();
    return f.get();
}

// The driver's allocations of `frames` frames of a pattern, its rasteriser included.
std::uint64_t countFrames(Fixture& f, Pattern p, int perDraw, int frames, GLsync& fence) {
    glFinish();
    mallocs = 0;
    counting = true;
    for (int i = 0; i < frames; ++i) f.frame(p, perDraw, fence);
    glFinish();
    counting = false;
    return mallocs.load();
}

void BM_DriverAllocations(benchmark::State& state) {
    Fixture* f = shared();
    if (!f) {
        state.SkipWithError("no GL ES 3 window (try SDL_VIDEODRIVER=offscreen)");
        return;
    }
    const auto pattern = static_cast<Pattern>(state.range(0));
    const int perDraw = static_cast<int>(state.range(1));
    f->fill(kDraws * perDraw);
    GLsync fence = nullptr;
    // Warm: the driver's code for the program and state is built on the first draws.
    countFrames(*f, pattern, perDraw, 8, fence);
    GLsync none = nullptr;
    countFrames(*f, Pattern::ClearAndSwap, perDraw, 8, none);
    constexpr int kFrames = 50;
    double driver = 0.0, floorTotal = 0.0;
    std::int64_t rounds = 0;
    for (auto _ : state) {
        const auto floor = countFrames(*f, Pattern::ClearAndSwap, perDraw, kFrames, none);
        const auto drawn = countFrames(*f, pattern, perDraw, kFrames, fence);
        driver += (static_cast<double>(drawn) - static_cast<double>(floor)) / kFrames;
        floorTotal += static_cast<double>(floor) / kFrames;
        ++rounds;
    }
    if (fence) glDeleteSync(fence);
    const double perFrame = rounds ? driver / static_cast<double>(rounds) : 0.0;
    state.counters["driver_allocs_per_frame"] = perFrame;
    state.counters["floor_allocs_per_frame"] = rounds ? floorTotal / static_cast<double>(rounds) : 0.0;
    state.counters["per_draw"] = perFrame / kDraws;
    state.counters["per_instance"] = perFrame / (kDraws * perDraw);
}

void patterns(benchmark::internal::Benchmark* b) {
    b->ArgNames({"pattern", "instances_a_draw"});
    for (int p = 0; p <= static_cast<int>(Pattern::Merged); ++p)
        for (int n : {1, 4, 16}) b->Args({p, n});
}

BENCHMARK(BM_DriverAllocations)->Apply(patterns)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
