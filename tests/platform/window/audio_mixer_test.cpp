/*
 * Plays generated clips through real sources and a real listener into the mixer, and checks the
 * samples that come out. Sources and listener are changed first, then a frame of the engine hands
 * their state to the mixer, and only then is a buffer mixed and read. Buffers are interleaved
 * stereo, so frame i has its left sample at 2 * i and its right one at 2 * i + 1. Changes of level
 * are ramped within a buffer, so tests for silence mix one buffer to let the ramp finish and check
 * the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sdl/audio_mixer.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"

namespace bl {
namespace {

constexpr int kRate = 44100;
constexpr double kFrame = 1.0 / 60.0;

// The real listener and sources feed the mixer, as in the game; only the sound card is missing.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        engine.setBuildList({{"A", nullptr}});
        ASSERT_TRUE(engine.startScene(0));
        auto owned = std::make_unique<audio::AudioMixer>(kRate);
        // The listener takes ownership below, so this raw pointer is kept for calling the mixer
        // directly. It is valid only while the listener holds that device.
        mixer = owned.get();
        engine.service<AudioListener>().setDevice(std::move(owned));
    }
    AudioSource& source(AudioClipRef clip, bool loop, float volume) {
        auto* s = engine.activeScene().createObject("Sound").addComponent<AudioSource>(std::move(clip), loop, volume);
        return *s;
    }
    std::vector<float> mix(std::size_t frames) {
        // Prefilled with 99, far outside the range of a sample, so a mixer that left part of the
        // buffer unwritten, or added to it, would fail the checks.
        std::vector<float> out(frames * 2, 99.f);
        mixer->mix(out);
        return out;
    }

    Engine engine;
    audio::AudioMixer* mixer = nullptr;
};

// Four different levels, so a wrong position, step or wrap shows up as a wrong value.
const std::vector<float> kPattern{0.1f, 0.2f, 0.3f, 0.4f};

struct LoopCase {
    const char* name;
    float volume;
    float master;
    float pitch;
    bool listenerPaused;
    bool ignorePause;
    bool ignoreVolume;
    // Volume times master, as in 0.5 * 0.5 = 0.25; ignoreVolume leaves the master out, and a pause
    // gives 0 unless ignorePause is set.
    float expectedGain;  // 0: silence
};

class LoopingSourceMix : public MixerTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopingSourceMix, GivesTheClipAtTheExpectedGainAndStep) {
    const LoopCase& c = GetParam();
    engine.service<AudioListener>().setVolume(c.master);
    engine.service<AudioListener>().setPaused(c.listenerPaused);
    AudioSource& s = source(AudioClip::make("pattern", kPattern, kRate), true, c.volume);
    s.setPitch(c.pitch);
    s.ignoreListenerPause = c.ignorePause;
    s.ignoreListenerVolume = c.ignoreVolume;
    engine.runFrame(kFrame);

    std::vector<float> out = mix(64);
    // The mixer starts where the game says the source is.
    const double start = s.time() * kRate;
    // Works out each sample independently by linear interpolation, wrapping at the clip's end.
    // From a start of 0 at pitch 0.5, frame 1 is at 0.5 and gives 0.15; frame 7 is at 3.5, between
    // the last sample and the first, and gives 0.25.
    for (std::size_t i = 0; i < 64; ++i) {
        const double pos = std::fmod(start + static_cast<double>(i) * c.pitch, 4.0);
        const auto i0 = static_cast<std::size_t>(pos);
        const float frac = static_cast<float>(pos - static_cast<double>(i0));
        const float sample = kPattern[i0] + (kPattern[(i0 + 1) % 4] - kPattern[i0]) * frac;
        ASSERT_NEAR(out[2 * i], sample * c.expectedGain, 1e-4f) << c.name << " frame " << i;
        ASSERT_NEAR(out[2 * i + 1], sample * c.expectedGain, 1e-4f) << c.name << " frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoopingSourceMix,
    ::testing::Values(LoopCase{"HalfVolume", 0.5f, 1.f, 1.f, false, false, false, 0.5f},
                      LoopCase{"MasterVolumeScales", 0.5f, 0.5f, 1.f, false, false, false, 0.25f},
                      LoopCase{"MusicIgnoresMasterVolume", 0.5f, 0.f, 1.f, false, false, true, 0.5f},
                      LoopCase{"PitchTwoSkipsEverySecondSample", 0.5f, 1.f, 2.f, false, false, false, 0.5f},
                      LoopCase{"PitchHalfInterpolates", 0.5f, 1.f, 0.5f, false, false, false, 0.5f},
                      LoopCase{"GlobalPauseSilences", 0.5f, 1.f, 1.f, true, false, false, 0.f},
                      LoopCase{"PauseIgnoredPlaysOn", 0.5f, 1.f, 1.f, true, true, false, 0.5f}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(MixerTest, PausingFadesOutWithinOneBufferThenStaysSilent) {
    // A constant clip, so any change in the output comes from the gain and not from the sound
    // itself.
    source(AudioClip::make("dc", std::vector<float>(kRate, 0.8f), kRate), true, 1.f);
    engine.runFrame(kFrame);
    EXPECT_NEAR(mix(256)[0], 0.8f, 1e-5f);

    engine.service<AudioListener>().setPaused(true);
    engine.runFrame(kFrame);
    std::vector<float> fade = mix(256);
    // A ramp, not a click: starting at the old level and falling to nothing.
    EXPECT_NEAR(fade[0], 0.8f, 0.01f);
    EXPECT_LT(fade[2 * 255], 0.01f);
    // The left channel may never rise during the ramp; the small allowance is for float rounding.
    for (std::size_t i = 1; i < 256; ++i) ASSERT_LE(fade[2 * i], fade[2 * (i - 1)] + 1e-6f);
    for (float v : mix(256)) ASSERT_EQ(v, 0.f);
    // A paused source must also give up its voice, not just play at zero gain.
    EXPECT_EQ(mixer->activeVoices(), 0);
}

TEST_F(MixerTest, OneShotPlaysOnceEvenWhileTheGameStillCallsItPlaying) {
    AudioSource& s = source(AudioClip::make("blip", std::vector<float>(4410, 0.5f), kRate), false, 1.f);
    engine.runFrame(kFrame);
    // How many samples are left from where the game's clock stands. With the clock at 1/60 s that
    // is 4410 - 735 = 3675. The checks stand two frames to either side of the end, so rounding
    // cannot upset them.
    const auto played = static_cast<std::size_t>(4410 - std::lround(s.time() * kRate));
    // Longer than the whole clip, so the mixer reaches the end while the game's clock has moved by
    // a single frame.
    std::vector<float> out = mix(8192);
    EXPECT_NEAR(out[2 * (played - 2)], 0.5f, 1e-5f);
    EXPECT_EQ(out[2 * (played + 2)], 0.f);
    ASSERT_TRUE(s.isPlaying());
    // The game hands over a source that still counts as playing; the mixer must remember that this
    // play has ended and not start it again.
    engine.runFrame(kFrame);
    for (float v : mix(1024)) ASSERT_EQ(v, 0.f);
}

TEST_F(MixerTest, RestartingASourcePlaysItFromTheStartAgain) {
    std::vector<float> ramp(kRate);
    // Each sample's value is its own position in seconds, so the output tells where in the clip
    // the mixer is.
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / kRate;
    AudioSource& s = source(AudioClip::make("ramp", ramp, kRate), false, 1.f);
    engine.runFrames(30, kFrame);
    mix(1024);
    s.play();
    // A frame of no length passes the restart on without moving the source's clock, which keeps
    // the new play at sample 0.
    engine.runFrame(0.0);
    // The old play fades out over this buffer while the new one starts at zero under it.
    mix(256);
    // The new play is 256 samples in, about 0.0058; the old one, half a second in, would read
    // about 0.5.
    EXPECT_NEAR(mix(4)[0], 256.f / kRate, 1e-4f);
}

TEST_F(MixerTest, PositionedSoundPansTowardsItsSideAndFadesWithDistance) {
    auto clip = AudioClip::make("dc", std::vector<float>(kRate, 0.5f), kRate);
    AudioSource& near = source(clip, true, 1.f);
    near.spatialBlend = 1.f;
    near.transform().setPosition({3.f, 0.f, 0.f});  // to the right of a listener looking along +z
    engine.runFrame(kFrame);
    std::vector<float> out = mix(64);
    EXPECT_GT(out[1], out[0] * 2.f);

    near.transform().setPosition({1000.f, 0.f, 0.f});  // past the maximum distance
    engine.runFrame(kFrame);
    // Lets the gain ramp down from the near position, so that the next buffer can be held to exact
    // silence.
    mix(64);
    for (float v : mix(64)) ASSERT_EQ(v, 0.f);
}

TEST_F(MixerTest, LoudMixIsClippedNotWrapped) {
    auto clip = AudioClip::make("dc", std::vector<float>(kRate, 0.9f), kRate);
    // Four times 0.9 sums to 3.6, well past full scale.
    for (int i = 0; i < 4; ++i) source(clip, true, 1.f);
    engine.runFrame(kFrame);
    for (float v : mix(64)) ASSERT_FLOAT_EQ(v, 1.f);
}

TEST_F(MixerTest, LoudSumsBendBelowFullScaleWhileQuietOnesPassUntouched) {
    struct Case {
        float sum;
        float low, high;  // where the output must land
    };
    const Case cases[] = {{0.5f, 0.5f, 0.5f}, {0.8f, 0.8f, 0.8f}, {0.9f, 0.85f, 0.9f}, {1.2f, 0.95f, 1.f}};
    float last = 0.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sum);
        // Two sources at half the level each, so the sum is made in the mixer: 1.2 comes from 0.6
        // + 0.6, neither of them loud alone.
        AudioSource& a = source(AudioClip::make("dc", std::vector<float>(kRate, c.sum / 2.f), kRate), true, 1.f);
        AudioSource& b = source(AudioClip::make("dc2", std::vector<float>(kRate, c.sum / 2.f), kRate), true, 1.f);
        engine.runFrame(kFrame);
        // The left sample of frame 5.
        const float out = mix(64)[10];
        EXPECT_GE(out, c.low - 1e-5f);
        EXPECT_LE(out, c.high + 1e-5f);
        EXPECT_GT(out, last) << "louder in, louder out";
        last = out;
        engine.activeScene().destroy(a.gameObject());
        engine.activeScene().destroy(b.gameObject());
        // The destroyed sources need frames and buffers to fade out; a voice left over would add
        // to the next case's sum.
        for (int i = 0; i < 3; ++i) {
            engine.runFrame(kFrame);
            mix(256);
        }
        ASSERT_EQ(mixer->activeVoices(), 0);
    }
}

TEST_F(MixerTest, HeardLevelTellsWhichClipsTheLastMixPlayedAndHowLoud) {
    auto loud = AudioClip::make("loud", std::vector<float>(kRate, 0.5f), kRate);
    auto quiet = AudioClip::make("quiet", std::vector<float>(kRate, 0.5f), kRate);
    auto never = AudioClip::make("never", std::vector<float>(kRate, 0.5f), kRate);
    AudioSource& a = source(loud, true, 1.f);
    source(quiet, true, 0.25f);
    engine.runFrame(kFrame);
    mix(256);
    // Levels are asked for by clip, after the source's volume: 0.5 * 1 here and 0.5 * 0.25 = 0.125
    // for the quiet one.
    EXPECT_NEAR(mixer->heardLevel(loud.get()), 0.5f, 1e-4f);
    EXPECT_NEAR(mixer->heardLevel(quiet.get()), 0.125f, 1e-4f);
    EXPECT_EQ(mixer->heardLevel(never.get()), 0.f);
    // Both clips are constant and in step, so they add to 0.625, and the RMS of a constant signal
    // is its own level.
    EXPECT_NEAR(mixer->rmsLevel(), 0.625f, 1e-4f);

    a.stop();
    engine.runFrame(kFrame);
    mix(256);  // it ramps out
    mix(256);
    EXPECT_EQ(mixer->heardLevel(loud.get()), 0.f);
    EXPECT_NEAR(mixer->heardLevel(quiet.get()), 0.125f, 1e-4f);
}

TEST_F(MixerTest, AScenesMainCameraIsWhereItHearsFromWithoutAListenerOfItsOwn) {
    // A kilometre down the road, beyond any sound's reach of the origin.
    auto clip = AudioClip::make("dc", std::vector<float>(kRate, 0.5f), kRate);
    AudioSource& engineNote = source(clip, true, 1.f);
    engineNote.spatialBlend = 1.f;
    engineNote.transform().setPosition({3.f, 0.f, 1000.f});
    engine.runFrame(kFrame);
    mix(64);
    // With no camera yet, hearing is from the origin, about 1000 units away.
    EXPECT_EQ(mixer->heardLevel(clip.get()), 0.f);

    GameObject& camera = engine.activeScene().createObject("Camera");
    camera.setTag("MainCamera");
    camera.transform().setPosition({0.f, 0.f, 1000.f});
    engine.runFrame(kFrame);
    std::vector<float> out = mix(64);
    EXPECT_GT(mixer->heardLevel(clip.get()), 0.1f);
    // The last frame of the buffer is compared, where a ramp up from silence has gone furthest.
    EXPECT_GT(out[2 * 63 + 1], out[2 * 63] * 2.f) << "to the camera's right";
}

}  // namespace
}  // namespace bl
