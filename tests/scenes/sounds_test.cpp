/*
 * Runs every generated sound and music clip through one table of function pointers and judges its
 * raw samples for loudness and for clicks, the loops flag in each row choosing which of the two
 * end checks applies.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "scenes/music.h"
#include "scenes/sounds.h"

namespace bl {
namespace {

TEST(SoundsTest, GeneratedSoundsAndMusicAreMadeOnceAudibleAndUnclippedAndLoopsCloseCleanly) {
    struct Case {
        const char* name;
        AudioClipRef (*make)();
        bool loops;
    };
    const Case cases[] = {
        {"engine", sounds::engineLoop, true},
        {"horn", sounds::horn, true},
        {"siren", sounds::siren, true},
        {"crash", sounds::crash, false},
        {"chime", sounds::nearMissChime, false},
        {"skid", sounds::tyreSkid, true},
        {"wind", sounds::wind, true},
        {"roadside", sounds::roadside, true},
        {"whoosh", sounds::nearMissWhoosh, false},
        {"impact", sounds::impact, false},
        {"menu", music::menuMusic, true},
        {"run", music::runMusic, true},
        {"city", music::cityMusic, true},
        {"night", music::nightMusic, true},
        {"express", music::expressMusic, true},
    };
    for (const Case& c : cases) {
        AudioClipRef clip = c.make();
        ASSERT_TRUE(clip) << c.name;
        // A repeated call must give back a reference equal to the first, so callers may ask for a
        // clip as often as they like.
        EXPECT_EQ(clip, c.make()) << c.name << " is made again";
        const auto& s = clip->samples();
        // Ends the test on a tiny clip, because front() and back() below need samples to read.
        ASSERT_GT(s.size(), 1000u) << c.name;
        float peak = 0.f, steepest = 0.f;
        for (std::size_t i = 0; i < s.size(); ++i) {
            peak = std::max(peak, std::fabs(s[i]));
            // The biggest step between neighbours is the clip's own measure for its loop: if no
            // step inside exceeds 0.2, the jump from last sample to first may not either.
            if (i > 0) steepest = std::max(steepest, std::fabs(s[i] - s[i - 1]));
        }
        EXPECT_GT(peak, 0.3f) << c.name;
        EXPECT_LE(peak, 0.9f) << c.name;
        // Where a loop meets itself the step is no bigger than anywhere inside it.
        if (c.loops)
            EXPECT_LE(std::fabs(s.front() - s.back()), steepest) << c.name << " clicks at its loop";
        else
            EXPECT_LT(std::fabs(s.front()) + std::fabs(s.back()), 0.01f) << c.name << " clicks at its ends";
    }
}

}  // namespace
}  // namespace bl
