/*
 * Checks generated sounds and music by reading their samples directly, with no playback. The first
 * test runs a table of makers through the same level checks, then a flag decides how the ends are
 * judged: as a seam for a loop, as near silence for a sound played once. The second takes whole
 * tracks and looks for repeated stretches and for a change in loudness along the way.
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
        {"bus engine, worked", [] { return sounds::engineHigh(sounds::EngineVoice::Bus); }, true},
        {"van engine", [] { return sounds::engineLow(sounds::EngineVoice::Van); }, true},
        {"van engine, worked", [] { return sounds::engineHigh(sounds::EngineVoice::Van); }, true},
        {"car engine", [] { return sounds::engineLow(sounds::EngineVoice::Car); }, true},
        {"car engine, worked", [] { return sounds::engineHigh(sounds::EngineVoice::Car); }, true},
        {"tap", sounds::uiTap, false},
        {"countdown", sounds::countdownBeep, false},
        {"go", sounds::countdownGo, false},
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
        // Calls the maker a second time: both refs must be equal, so a maker that builds a new
        // clip on every call fails here.
        EXPECT_EQ(clip, c.make()) << c.name << " is made again";
        const auto& s = clip->samples();
        ASSERT_GT(s.size(), 1000u) << c.name;
        // The steepest step between neighbouring samples sets the limit for a loop's seam. With a
        // steepest step of 0.05, a clip ending at 0.02 and starting at -0.01 passes, as its seam
        // is 0.03.
        float peak = 0.f, steepest = 0.f;
        for (std::size_t i = 0; i < s.size(); ++i) {
            peak = std::max(peak, std::fabs(s[i]));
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

TEST(SoundsTest, EveryTrackPlaysAMinuteOrMoreBeforeItRepeatsAndChangesAsItGoes) {
    for (const AudioClipRef& clip : music::tracks(false)) {
        SCOPED_TRACE(clip->name());
        EXPECT_GE(clip->length(), 60.0);
        const auto& s = clip->samples();
        const auto rate = static_cast<std::size_t>(clip->sampleRate());
        // No stretch of it is a copy of an earlier one, at any whole number of seconds or of
        // its bars (where a copied section would sit): compared over two seconds at a time.
        const std::size_t stretch = 2 * rate;
        // True if some two-second window matches the one lag samples later. A window matches when
        // its largest difference, taken at every third sample, stays under 0.01, so one clear
        // mismatch is enough to rule it out.
        auto copied = [&](std::size_t lag) {
            for (std::size_t from = 0; from + lag + stretch <= s.size(); from += stretch) {
                float differs = 0.f;
                for (std::size_t i = from; i < from + stretch; i += 3)
                    differs = std::max(differs, std::fabs(s[i] - s[i + lag]));
                if (differs < 0.01f) return true;
            }
            return false;
        };
        for (std::size_t lag = rate; lag + stretch < s.size(); lag += rate / 2)
            ASSERT_FALSE(copied(lag)) << "a copy " << lag / rate << " s on";
        // Its sections differ in how loud they are: a quiet break and a full chorus.
        float quietest = 1.f, loudest = 0.f;
        // Root mean square over four-second blocks, leaving out a shorter tail. If the quietest
        // block reads 0.10, the loudest must read above 0.14.
        for (std::size_t from = 0; from + 4 * rate <= s.size(); from += 4 * rate) {
            double sum = 0.0;
            for (std::size_t i = from; i < from + 4 * rate; ++i) sum += static_cast<double>(s[i]) * s[i];
            const auto rms = static_cast<float>(std::sqrt(sum / static_cast<double>(4 * rate)));
            quietest = std::min(quietest, rms);
            loudest = std::max(loudest, rms);
        }
        EXPECT_GT(loudest, quietest * 1.4f);
    }
}

}  // namespace
}  // namespace bl
