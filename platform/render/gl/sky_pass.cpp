/*
 * Fills the pixels the scene left empty with a sky computed per pixel from the view direction: a
 * gradient, and for a landscape also sun or moon, stars, clouds and hills. init builds the program
 * and a tileable cloud texture on the CPU, from cloudHash through cloudNoise to a full set of mip
 * levels. draw passes the frame's camera and colours as uniforms and draws one triangle. It has to
 * come after the opaque meshes, whose depth decides what is left to fill.
 */
#include "platform/render/gl/sky_pass.h"

#include "platform/render/gl/frame_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace bl::gl {
namespace {

// Vertices 0, 1 and 2 land at (-1,-1), (3,-1) and (-1,3), a triangle whose middle part is the
// whole screen. With z equal to w the depth is 1, the far plane.
const char* kVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
    // One triangle that covers the screen, from the vertex number alone.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The far-plane point behind the pixel, minus the camera position, gives the view ray. Layers are
// blended from back to front, so the hills come last and cover sun and clouds. The hills' sines
// use whole multiples of the angle, so the outline meets itself where atan jumps from pi to -pi; a
// fractional multiple would show a step there. The 0.07 added to dir.y bounds the cloud
// coordinates near the horizon, and the cover fades out there to hide the stretching.
const char* kFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform int uLandscape;
uniform float uNight;
uniform sampler2D uClouds;
out vec4 fragColor;
float hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
    float up = clamp(dir.y * 2.5, 0.0, 1.0);
    vec3 below = uHorizon * 0.85;
    vec3 sky = dir.y >= 0.0 ? mix(uHorizon, uZenith, up) : mix(uHorizon, below, clamp(-dir.y * 4.0, 0.0, 1.0));
    if (uLandscape != 0) {
        float day = 1.0 - uNight;
        float toSun = max(dot(dir, uSunDirection), 0.0);
        if (dir.y > 0.0) {
            if (uNight > 0.0) {
                // Stars, one in a few dozen cells of the sphere, and the moon (the night's sun).
                vec3 cell = dir * 260.0;
                float h = hash(floor(cell));
                float star = step(0.975, h) * smoothstep(0.3, 0.0, length(fract(cell) - 0.5)) * (0.5 + 0.5 * fract(h * 37.0));
                sky += vec3(star) * uNight * smoothstep(0.03, 0.25, dir.y);
                float disc = smoothstep(0.99935, 0.9996, toSun);
                sky += vec3(0.14, 0.16, 0.22) * pow(toSun, 80.0) * uNight;
                sky = mix(sky, vec3(0.92, 0.92, 0.84), disc * uNight);
            }
            sky += uSunColor * (pow(toSun, 500.0) * 1.2 + pow(toSun, 10.0) * 0.16) * day;
            // Clouds on a plane high above, drifting past as the camera travels.
            vec2 p = dir.xz / (dir.y + 0.07) * 0.16 + uCameraPosition.xz * 0.0003;
            float c = texture(uClouds, p).r;
            float cover = smoothstep(0.5, 0.75, c) * smoothstep(0.0, 0.18, dir.y);
            vec3 lit = mix(vec3(1.0), uHorizon, 0.2) * (1.0 - 0.25 * smoothstep(0.55, 0.9, c));
            vec3 cloud = mix(lit, uHorizon * 1.3 + vec3(0.01, 0.012, 0.02), uNight);
            sky = mix(sky, cloud, cover * (0.9 - 0.45 * uNight));
        }
        // Two ranges of hills round the horizon, the far one paler in the haze.
        float a = atan(dir.z, dir.x);
        float farHills = 0.03 + 0.016 * sin(a * 3.0 + 1.3) + 0.011 * sin(a * 7.0 + 0.4) + 0.005 * sin(a * 19.0 + 2.0);
        float nearHills = 0.014 + 0.011 * sin(a * 5.0 + 2.1) + 0.006 * sin(a * 13.0 + 0.7) + 0.003 * sin(a * 31.0);
        float light = mix(0.16, 1.0, day);
        // Their feet fade into the haze the far land is lost in.
        float haze = smoothstep(0.035, -0.005, dir.y);
        vec3 farColor = mix(vec3(0.32, 0.44, 0.42) * light, uHorizon, mix(0.6, 0.9, haze));
        vec3 nearColor = mix(vec3(0.24, 0.38, 0.22) * light, uHorizon, mix(0.35, 0.85, haze));
        sky = mix(sky, farColor, smoothstep(farHills, farHills - 0.002, dir.y));
        sky = mix(sky, nearColor, smoothstep(nearHills, nearHills - 0.002, dir.y));
    }
    fragColor = vec4(sky, 1.0);
}
)";

// Tileable cloud noise: a few octaves of value noise on a wrapping grid.
float cloudHash(int x, int y) {
    // The casts to unsigned make the overflow in these products wrap, which signed integers do not
    // guarantee. The low 16 bits are then scaled to 0 to 1, both ends included.
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 0x9e3779b1u ^ (static_cast<std::uint32_t>(y) * 0x85ebca6bu + 0x27d4eb2fu);
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    return static_cast<float>(h & 0xffffu) / 65535.f;
}

// Blends the hashes of the four grid corners round the point. Corners are wrapped by the period,
// so the right edge meets the left: with period 4, x = 3.5 blends corner 3 with corner 0.
float cloudNoise(float x, float y, int period) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float tx = x - std::floor(x), ty = y - std::floor(y);
    // Eases the blend so that its slope is zero at the grid points; a straight blend would show
    // the grid as creases.
    tx = tx * tx * (3.f - 2.f * tx);
    ty = ty * ty * (3.f - 2.f * ty);
    auto at = [&](int cx, int cy) {
        // The remainder of a negative number is negative in C++, so the period is added and the
        // remainder taken again: -1 with period 4 becomes 3.
        return cloudHash(((cx % period) + period) % period, ((cy % period) + period) % period);
    };
    const float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
    const float bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}

}  // namespace

bool SkyPass::init() {
    gl_.program = buildProgram("sky", kVertex, kFragment);
    if (!gl_.program) return false;
    glGenVertexArrays(1, &gl_.vao);
    uInverse_ = glGetUniformLocation(gl_.program, "uInverseViewProjection");
    uCamera_ = glGetUniformLocation(gl_.program, "uCameraPosition");
    uZenith_ = glGetUniformLocation(gl_.program, "uZenith");
    uHorizon_ = glGetUniformLocation(gl_.program, "uHorizon");
    uLandscape_ = glGetUniformLocation(gl_.program, "uLandscape");
    uNight_ = glGetUniformLocation(gl_.program, "uNight");
    uSunDirection_ = glGetUniformLocation(gl_.program, "uSunDirection");
    uSunColor_ = glGetUniformLocation(gl_.program, "uSunColor");
    uClouds_ = glGetUniformLocation(gl_.program, "uClouds");

    constexpr int n = 128;
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(n) * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float v = 0.f, amplitude = 0.5f;
            // Four octaves with periods 4, 8, 16 and 32, each at half the strength of the one
            // before. The texture's width spans exactly one period in each octave, so their sum
            // tiles too.
            for (int octave = 0, period = 4; octave < 4; ++octave, period *= 2, amplitude *= 0.5f)
                v += amplitude * cloudNoise(static_cast<float>(x) * static_cast<float>(period) / n,
                                            static_cast<float>(y) * static_cast<float>(period) / n, period);
            // 0.9375 is the sum of the amplitudes 0.5, 0.25, 0.125 and 0.0625, so dividing by it
            // stretches the noise to the full 0 to 1.
            texels[static_cast<std::size_t>(y) * n + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(std::clamp(v / 0.9375f, 0.f, 1.f) * 255.f);
        }
    glGenTextures(1, &clouds_);
    glBindTexture(GL_TEXTURE_2D, clouds_);
    // The levels two texels and one texel wide have rows shorter than the default four-byte
    // alignment.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The mip levels averaged here rather than by glGenerateMipmap: a software driver makes
    // those with a draw of its own, whose shader it would build in the window's first moments.
    int level = 0;
    // Eight levels, from 128 down to 1. The chain has to reach 1 by 1, or the texture is
    // incomplete for the mipmapped filter set below.
    for (int size = n;; size /= 2, ++level) {
        glTexImage2D(GL_TEXTURE_2D, level, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
        if (size == 1) break;
        const int half = size / 2;
        for (int y = 0; y < half; ++y)
            for (int x = 0; x < half; ++x) {
                const auto texel = [&](int tx, int ty) {
                    return static_cast<int>(texels[static_cast<std::size_t>(ty) * static_cast<std::size_t>(size) +
                                                   static_cast<std::size_t>(tx)]);
                };
                const int sum = texel(2 * x, 2 * y) + texel(2 * x + 1, 2 * y) + texel(2 * x, 2 * y + 1) +
                                texel(2 * x + 1, 2 * y + 1);
                // The smaller level is written over the front of the larger one in the same array.
                // This works because a texel is written no further along than the first of the
                // four just read, so nothing still to be read is overwritten. The added 2 rounds
                // to nearest: a sum of 10 gives 3 rather than 2.
                texels[static_cast<std::size_t>(y) * static_cast<std::size_t>(half) + static_cast<std::size_t>(x)] =
                    static_cast<std::uint8_t>((sum + 2) / 4);
            }
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Cloud coordinates move with the camera and leave 0 to 1, so the texture must repeat; the
    // wrapping noise keeps the joins from showing.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

void SkyPass::draw(const FrameView& v) {
    if (!gl_.program || !v.hasCamera || !v.drawSky) return;
    glUseProgram(gl_.program);
    glUniformMatrix4fv(uInverse_, 1, GL_FALSE, &v.inverseViewProjection[0][0]);
    glUniform3fv(uCamera_, 1, &v.cameraPosition[0]);
    glUniform3fv(uZenith_, 1, &v.zenith[0]);
    glUniform3fv(uHorizon_, 1, &v.horizon[0]);
    glUniform3fv(uSunDirection_, 1, &v.sunDirection[0]);
    glUniform3fv(uSunColor_, 1, &v.sunColor[0]);
    glUniform1i(uLandscape_, v.landscapeSky ? 1 : 0);
    glUniform1f(uNight_, v.night);
    glUniform1i(uClouds_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, clouds_);
    // Drawn at the far plane behind what is already there, so it fills only the gaps.
    glEnable(GL_DEPTH_TEST);
    // The sky's depth is exactly 1, the same as a cleared buffer's, so GL_LESS would reject it
    // everywhere. This comparison and the depth test remain set after the pass.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    // The vertex array has no attributes, as the shader works from gl_VertexID, but desktop core
    // profiles refuse to draw without one bound.
    glBindVertexArray(gl_.vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDepthMask(GL_TRUE);
}

SkyPass::~SkyPass() {
    // The cloud texture is held outside gl_, so it is deleted here; the GL context must still be
    // current.
    if (clouds_) glDeleteTextures(1, &clouds_);
}

}  // namespace bl::gl
