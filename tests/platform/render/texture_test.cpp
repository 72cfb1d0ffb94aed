/*
 * Checks CPU-side texture and mesh code by its results, without drawing. The texture tests build a
 * small image, write or read single texels, and compare them with the colours put in; the palette
 * test goes through the same texel reads, choosing the texel from a uv. The mip test runs
 * halveRgba on raw bytes with hand-worked answers. The last test builds solid parts with a
 * MeshBuilder and tests the geometry of the triangles that come out, so it needs no stored mesh to
 * compare with.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "platform/render/mesh_builder.h"
#include "platform/render/texture.h"

namespace bl {
namespace {

TEST(Texture, ASizeThatIsNotPositiveHoldsNoPixelsAndWritesOutsideAreIgnored) {
    struct Case {
        int width, height;
        bool valid;
    };
    for (const Case& c :
         {Case{4, 2, true}, Case{1, 1, true}, Case{0, 5, false}, Case{-3, 2, false}, Case{3, 0, false}}) {
        Texture t("T", c.width, c.height);
        EXPECT_EQ(t.valid(), c.valid) << c.width << "x" << c.height;
        if (!c.valid) {
            EXPECT_TRUE(t.pixels.empty());
        }
    }
    // The corner texel (3, 1) is the last one of a 4 by 2 image, so a swapped width and height or
    // an off-by-one in the bounds test would show here.
    Texture t("T", 4, 2);
    t.set(3, 1, rgba(1.f, 0.5f, 0.f, 0.25f));
    t.set(4, 0, colors::red);   // off the right
    t.set(-1, 0, colors::red);  // off the left
    const Rgba back = t.at(3, 1);
    EXPECT_NEAR(back.r, 1.f, 1e-6f);
    EXPECT_NEAR(back.g, 0.5f, 0.01f);
    EXPECT_NEAR(back.a, 0.25f, 0.01f);
    EXPECT_EQ(t.at(0, 0), colors::black) << "a new texture is opaque black";
    // A read outside gives zero in all four channels, alpha included, which tells it apart from
    // the opaque black of a texel not yet written.
    EXPECT_EQ(t.at(9, 9), Rgba(0.f));
    t.pixels.pop_back();
    EXPECT_FALSE(t.valid()) << "pixels that do not fill the size";
}

TEST(Texture, EveryPaletteColourIsReadBackAtItsUvAndIndexesOutsideClamp) {
    const std::array<Rgba, 5> colours = {colors::red, colors::green, colors::blue, colors::white,
                                         rgba(0.2f, 0.4f, 0.6f)};
    const TextureRef palette = makePalette("P", colours);
    ASSERT_TRUE(palette->valid());
    EXPECT_EQ(palette->filter, TextureFilter::Nearest);
    const int n = static_cast<int>(colours.size());
    for (int i = 0; i < n; ++i) {
        const Vec2 uv = paletteUv(i, n);
        // What nearest filtering reads at that uv.
        const int x = static_cast<int>(std::floor(uv.x * static_cast<float>(palette->width)));
        const int y = static_cast<int>(std::floor(uv.y * static_cast<float>(palette->height)));
        const Rgba c = palette->at(x, y);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(c[k], colours[static_cast<std::size_t>(i)][k], 0.003f) << i;
    }
    EXPECT_EQ(paletteUv(-4, n), paletteUv(0, n));
    EXPECT_EQ(paletteUv(99, n), paletteUv(n - 1, n));
    EXPECT_TRUE(makePalette("Empty", {})->valid()) << "an empty palette is still a texture";
}

TEST(Texture, EachMipLevelHalvesTheSidesAndAveragesTheTexelsItCovers) {
    struct Case {
        const char* what;
        int width, height;
        // Four bytes a texel, row after row. In the first case red is (0 + 100 + 200 + 101) / 4 =
        // 100.25, giving 100, and blue is 510 / 4 = 127.5, giving 128, so halves round up. Alpha
        // is averaged like the colours: 765 / 4 = 191.25, giving 191.
        std::vector<std::uint8_t> texels;
        int halfWidth, halfHeight;
        std::vector<std::uint8_t> half;
    };
    const Case cases[] = {
        {"two by two into one: the rounded average of each channel",
         2,
         2,
         {0, 10, 255, 255, 100, 20, 255, 255, 200, 30, 0, 255, 101, 41, 0, 0},
         1,
         1,
         {100, 25, 128, 191}},
        {"a row halves along its length and stays one high",
         4,
         1,
         {0, 0, 0, 0, 2, 2, 2, 2, 10, 20, 30, 40, 10, 20, 30, 40},
         2,
         1,
         {1, 1, 1, 1, 10, 20, 30, 40}},
        {"an odd side: the last texel is left out, as the sizes round down",
         3,
         1,
         {0, 0, 0, 0, 4, 4, 4, 4, 9, 9, 9, 9},
         1,
         1,
         {2, 2, 2, 2}},
        {"one texel stays one texel", 1, 1, {7, 8, 9, 10}, 1, 1, {7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        // halveRgba changes the sizes in place, so it works on copies and the case keeps its own.
        int w = c.width, h = c.height;
        std::vector<std::uint8_t> out;
        halveRgba(c.texels, w, h, out);
        EXPECT_EQ(w, c.halfWidth) << c.what;
        EXPECT_EQ(h, c.halfHeight) << c.what;
        EXPECT_EQ(out, c.half) << c.what;
    }
}

TEST(MeshBuilder, EveryPartIsWoundOutwardsWithNormalsToMatch) {
    // Box turned, tapered prism, cone, gable roof: each a convex part, so every face must
    // point away from the part's middle, or the renderer culls what should show.
    struct Part {
        const char* name;
        void (*make)(MeshBuilder&);
        // A point within the part. As the parts are convex, one such point lies behind each face's
        // plane, whichever face is tested.
        Vec3 inside;
    };
    const Part parts[] = {
        {"box",
         [](MeshBuilder& b) {
             b.box({1.f, 2.f, 3.f}, {2.f, 1.f, 4.f}, 30.f);
         },
         {1.f, 2.f, 3.f}},
        {"prism",
         [](MeshBuilder& b) {
             b.prism({0.f, 0.f, 0.f}, 1.f, 0.5f, 2.f, 5, 10.f);
         },
         {0.f, 0.8f, 0.f}},
        {"cone",
         [](MeshBuilder& b) {
             b.prism({0.f, 1.f, 0.f}, 1.5f, 0.f, 3.f, 7);
         },
         {0.f, 2.f, 0.f}},
        {"gable",
         [](MeshBuilder& b) {
             b.gable({0.f, 3.f, 0.f}, {6.f, 0.f, 8.f}, 2.f, 45.f);
         },
         {0.f, 3.5f, 0.f}},
    };
    for (const Part& part : parts) {
        MeshBuilder b(part.name);
        part.make(b);
        const std::shared_ptr<Mesh> m = b.build();
        ASSERT_TRUE(m->valid()) << part.name;
        ASSERT_GT(m->triangleCount(), 0u) << part.name;
        EXPECT_TRUE(b.empty()) << "a build starts the builder again";
        for (std::size_t t = 0; t < m->indices.size(); t += 3) {
            const Vec3 a = m->vertices[m->indices[t]], c1 = m->vertices[m->indices[t + 1]],
                       c2 = m->vertices[m->indices[t + 2]];
            // The cross product points to the side from which the corners run counter-clockwise.
            // Its length is twice the triangle's area, so a triangle collapsed to a line gives
            // zero and fails both checks below.
            const Vec3 wound = glm::cross(c1 - a, c2 - a);
            const Vec3 middle = (a + c1 + c2) / 3.f;
            EXPECT_GT(glm::dot(wound, middle - part.inside), 0.f) << part.name << " triangle " << t / 3 << " faces in";
            EXPECT_GT(glm::dot(wound, m->normals[m->indices[t]]), 0.f)
                << part.name << " triangle " << t / 3 << " has a normal against its winding";
        }
    }
}

}  // namespace
}  // namespace bl
