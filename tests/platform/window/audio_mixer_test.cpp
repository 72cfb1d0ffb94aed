/*
 * Checks the software mixer by its numbers. Sources and the listener of a running engine drive it,
 * and the tests pull blocks of interleaved stereo by hand where a sound card would. The usual
 * order is to set up a source, run a frame of the engine so that the mixer learns of it, mix and
 * drop a block to get past the start ramp, and then compare the next block. Mixing and game time
 * advance separately, which several tests use to let one run ahead of the other. Many clips hold
 * one constant value, so a change in the output comes from gain and not from the clip.
 */
#include <gtest/gtest.h>

#include <algorithm>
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

// The test clips are made at this same rate, so at pitch 1 each output frame moves a voice on by
// exactly one clip sample.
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
        // The raw pointer has to be taken before the move below empties owned. From then on the
        // listener owns the mixer, so this pointer is good only while the listener keeps that
        // device.
        mixer = owned.get();
        engine.service<AudioListener>().setDevice(std::move(owned));
    }
    AudioSource& source(AudioClipRef clip, bool loop, float volume) {
        auto* s = engine.activeScene().createObject("Sound").addComponent<AudioSource>(std::move(clip), loop, volume);
        return *s;
    }
    // Counts in stereo frames: left is at 2 * i, right at 2 * i + 1. The 99 filled in beforehand
    // makes a sample the mixer failed to write stand out. Each call carries on where the last one
    // ended, so even a dropped block moves the voices forward.
    std::vector<float> mix(std::size_t frames) {
        std::vector<float> out(frames * 2, 99.f);
        mixer->mix(out);
        return out;
    }
    /// Frames of the game until the master volume has faded to where it was set.
    void settleVolume() { engine.runFrames(20, kFrame); }
    /// Past every voice's start ramp.
    static constexpr std::size_t kPastRamp = 512;

    Engine engine;
    audio::AudioMixer* mixer = nullptr;
};

const std::vector<float> kPattern{0.1f, 0.2f, 0.3f, 0.4f};

struct LoopCase {
    const char* name;
    float volume;
    float master;
    float pitch;
    bool listenerPaused;
    bool ignorePause;
    bool ignoreVolume;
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
    // These frames also move the source's own clock, which is why the expected start below is read
    // from time() and not taken as zero.
    settleVolume();

    mix(kPastRamp);
    std::vector<float> out = mix(64);
    // The mixer starts where the game says the source is.
    const double start = s.time() * kRate + static_cast<double>(kPastRamp) * c.pitch;
    for (std::size_t i = 0; i < 64; ++i) {
        // Position in the clip, wrapped to its four samples. At pitch 0.5 the frames fall on whole
        // and half steps from the start; at pitch 2 they skip every other sample.
        const double pos = std::fmod(start + static_cast<double>(i) * c.pitch, 4.0);
        const auto i0 = static_cast<std::size_t>(pos);
        const float frac = static_cast<float>(pos - static_cast<double>(i0));
        // Linear interpolation that wraps at the end of the loop: at position 3.5 it lies between
        // 0.4 and 0.1, giving 0.4 + (0.1 - 0.4) * 0.5 = 0.25.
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

TEST_F(MixerTest, PausingFadesOutInAFewMillisecondsThenStaysSilent) {
    source(AudioClip::make("dc", std::vector<float>(kRate, 0.8f), kRate), true, 1.f);
    engine.runFrame(kFrame);
    mix(kPastRamp);
    EXPECT_NEAR(mix(256)[0], 0.8f, 1e-5f);

    engine.service<AudioListener>().setPaused(true);
    engine.runFrame(kFrame);
    std::vector<float> fade = mix(512);
    // A ramp, not a click: starting at the old level and falling to nothing within 10 ms.
    EXPECT_NEAR(fade[0], 0.8f, 0.01f);
    // 441 frames are 10 ms at 44100 Hz.
    EXPECT_EQ(fade[2 * 441], 0.f);
    for (std::size_t i = 1; i < 512; ++i) {
        ASSERT_LE(fade[2 * i], fade[2 * (i - 1)] + 1e-6f);
        // A fall from 0.8 in steps under 0.05 has to take more than 16 frames, so a cut within a
        // few samples fails here.
        ASSERT_LT(fade[2 * (i - 1)] - fade[2 * i], 0.05f);
    }
    for (float v : mix(256)) ASSERT_EQ(v, 0.f);
    // The faded voice must be given up, not just kept running at zero gain.
    EXPECT_EQ(mixer->activeVoices(), 0);
}

TEST_F(MixerTest, OneShotPlaysOnceEvenWhileTheGameStillCallsItPlaying) {
    AudioSource& s = source(AudioClip::make("blip", std::vector<float>(4410, 0.5f), kRate), false, 1.f);
    engine.runFrame(kFrame);
    // Samples left to play from where the game's clock stands. If time() is one frame, 1/60 s, 735
    // of the 4410 are gone and 3675 remain. The checks below keep two frames clear of the end to
    // allow for rounding.
    const auto played = static_cast<std::size_t>(4410 - std::lround(s.time() * kRate));
    std::vector<float> out = mix(8192);
    EXPECT_NEAR(out[2 * (played - 2)], 0.5f, 1e-5f);
    EXPECT_EQ(out[2 * (played + 2)], 0.f);
    // The mixer has now run through 8192 frames, about 186 ms, while the game's clock has barely
    // moved. The source still reports that it plays, and the next frame must not make the mixer
    // start the finished voice again.
    ASSERT_TRUE(s.isPlaying());
    engine.runFrame(kFrame);
    for (float v : mix(1024)) ASSERT_EQ(v, 0.f);
}

TEST_F(MixerTest, AOneShotALongFrameRanPastPlaysToItsEndAndAStoppedOneStops) {
    for (bool stoppedByTheGame : {false, true}) {
        SCOPED_TRACE(stoppedByTheGame ? "stopped half-way" : "a long frame past its end");
        // A tenth of a second at 0.5, a quarter second for the stopped one.
        const std::size_t frames = stoppedByTheGame ? kRate / 2 : kRate / 10;
        AudioSource& s = source(AudioClip::make("tap", std::vector<float>(frames, 0.5f), kRate), false, 1.f);
        engine.runFrame(kFrame);
        mix(kPastRamp);
        // The game's clock jumps: past the end of the tap, or the stopped one is told to stop.
        if (stoppedByTheGame) s.stop();
        // 0.2 s takes the clock past the 0.1 s clip. In both cases the source now reports that it
        // is not playing, so the mixer has to tell a natural end from a stop.
        engine.runFrame(stoppedByTheGame ? kFrame : 0.2);
        ASSERT_FALSE(s.isPlaying());
        std::vector<float> rest = mix(kRate / 5);
        // 882 frames after the 512 already mixed is well inside even the short clip, so silence
        // here can only come from the stop.
        const std::size_t at = 2 * static_cast<std::size_t>(kRate / 50);  // 20 ms on
        if (stoppedByTheGame)
            EXPECT_EQ(rest[at], 0.f) << "faded out at once";
        else
            EXPECT_NEAR(rest[at], 0.5f, 1e-4f) << "still playing its end";
        engine.activeScene().destroy(s.gameObject());
        // Lets the destroyed source's voice run out, so that the next case starts with an empty
        // mixer.
        for (int i = 0; i < 3; ++i) {
            engine.runFrame(kFrame);
            mix(kRate / 10);
        }
        ASSERT_EQ(mixer->activeVoices(), 0);
    }
}

TEST_F(MixerTest, RestartingASourcePlaysItFromTheStartAgain) {
    std::vector<float> ramp(kRate);
    // Each sample's value is its own time in seconds, so the output level tells which part of the
    // clip is playing.
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / kRate;
    AudioSource& s = source(AudioClip::make("ramp", ramp, kRate), false, 1.f);
    engine.runFrames(30, kFrame);
    mix(1024);
    s.play();
    // A frame of no length passes the restart on without moving the clock, so the new play begins
    // at sample 0. After the 512 frames of ramp it must read 512 / 44100, about 0.012, where the
    // old play was already near 0.5.
    engine.runFrame(0.0);
    // The old play fades out while the new one starts at zero under it.
    mix(kPastRamp);
    EXPECT_NEAR(mix(4)[0], static_cast<float>(kPastRamp) / kRate, 1e-4f);
}

TEST_F(MixerTest, PositionedSoundPansTowardsItsSideAndFadesWithDistance) {
    auto clip = AudioClip::make("dc", std::vector<float>(kRate, 0.5f), kRate);
    AudioSource& near = source(clip, true, 1.f);
    near.spatialBlend = 1.f;
    near.transform().setPosition({3.f, 0.f, 0.f});  // to the right of a listener looking along +z
    engine.runFrame(kFrame);
    mix(kPastRamp);
    std::vector<float> out = mix(64);
    EXPECT_GT(out[1], out[0] * 2.f);
    EXPECT_GT(out[0], 0.f) << "never hard into one ear";

    near.transform().setPosition({1000.f, 0.f, 0.f});  // past the maximum distance
    engine.runFrame(kFrame);
    mix(kPastRamp);
    for (float v : mix(64)) ASSERT_EQ(v, 0.f);

    // A flat sound panned to the left, then back in the middle at its level on both sides.
    near.spatialBlend = 0.f;
    near.pan = -0.45f;
    engine.runFrame(kFrame);
    mix(kPastRamp);
    out = mix(64);
    EXPECT_GT(out[0], out[1] * 2.f);
    near.pan = 0.f;
    engine.runFrame(kFrame);
    // A longer wait than the start ramp, since the gains must settle to within 1e-4 of the middle.
    mix(kRate / 10);
    out = mix(64);
    EXPECT_NEAR(out[0], 0.5f, 1e-4f);
    EXPECT_NEAR(out[1], 0.5f, 1e-4f);
}

TEST_F(MixerTest, TheLimiterHoldsLoudSumsUnderFullScaleAndLetsQuietOnesThrough) {
    struct Case {
        float sum;
        float low, high;  // where the output must land once the limiter has settled
    };
    // Where low equals high the sum must pass unchanged; the louder ones must be held just under
    // the ceiling without being pushed far below it.
    const Case cases[] = {
        {0.5f, 0.5f, 0.5f}, {0.8f, 0.8f, 0.8f}, {1.2f, 0.85f, audio::kCeiling}, {3.6f, 0.85f, audio::kCeiling}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sum);
        // Half the sum on each source: for 1.2 neither clip is too loud at 0.6, only the two
        // together.
        AudioSource& a = source(AudioClip::make("dc", std::vector<float>(kRate, c.sum / 2.f), kRate), true, 1.f);
        AudioSource& b = source(AudioClip::make("dc2", std::vector<float>(kRate, c.sum / 2.f), kRate), true, 1.f);
        engine.runFrame(kFrame);
        // The peak is taken over the very first block, where a limiter that reacts late would let
        // the onset through.
        float loudest = 0.f;
        for (float v : mix(kPastRamp)) loudest = std::max(loudest, std::fabs(v));
        const float out = mix(64)[10];
        EXPECT_GE(out, c.low - 1e-5f);
        EXPECT_LE(out, c.high + 1e-5f);
        EXPECT_LE(loudest, audio::kCeiling) << "not even the first loud sample gets past";
        engine.activeScene().destroy(a.gameObject());
        engine.activeScene().destroy(b.gameObject());
        for (int i = 0; i < 4; ++i) {
            engine.runFrame(kFrame);
            mix(256);
        }
        ASSERT_EQ(mixer->activeVoices(), 0);
        mix(kRate);  // the limiter lets go before the next case
    }
}

TEST_F(MixerTest, HeardLevelTellsWhichClipsTheLastMixPlayedAndHowLoud) {
    auto loud = AudioClip::make("loud", std::vector<float>(kRate, 0.5f), kRate);
    auto quiet = AudioClip::make("quiet", std::vector<float>(kRate, 0.5f), kRate);
    auto never = AudioClip::make("never", std::vector<float>(kRate, 0.5f), kRate);
    AudioSource& a = source(loud, true, 1.f);
    source(quiet, true, 0.25f);
    engine.runFrame(kFrame);
    mix(kPastRamp);
    // The level is that of the latest block alone, so a second block is needed that has no start
    // ramp in it.
    mix(256);
    EXPECT_NEAR(mixer->heardLevel(loud.get()), 0.5f, 1e-4f);
    EXPECT_NEAR(mixer->heardLevel(quiet.get()), 0.125f, 1e-4f);
    EXPECT_EQ(mixer->heardLevel(never.get()), 0.f);
    // Both clips are constant, so they add up directly, 0.5 + 0.125, and the RMS of a constant is
    // the constant itself.
    EXPECT_NEAR(mixer->rmsLevel(), 0.625f, 1e-4f);

    a.stop();
    engine.runFrame(kFrame);
    mix(256);  // it ramps out
    mix(256);
    mix(256);
    EXPECT_EQ(mixer->heardLevel(loud.get()), 0.f);
    EXPECT_NEAR(mixer->heardLevel(quiet.get()), 0.125f, 1e-4f);
}

TEST_F(MixerTest, AScenesMainCameraIsWhereItHearsFromWithoutAListenerOfItsOwn) {
    // A kilometre down the road, beyond any sound's reach of the origin.
    auto clip = AudioClip::make("dc", std::vector<float>(kRate, 0.5f), kRate);
    // With no camera in the scene yet, hearing is from the origin, and this source is too far away
    // to be heard. The camera added below stands 3 m to its left.
    AudioSource& engineNote = source(clip, true, 1.f);
    engineNote.spatialBlend = 1.f;
    engineNote.transform().setPosition({3.f, 0.f, 1000.f});
    engine.runFrame(kFrame);
    mix(64);
    EXPECT_EQ(mixer->heardLevel(clip.get()), 0.f);

    GameObject& camera = engine.activeScene().createObject("Camera");
    camera.setTag("MainCamera");
    camera.transform().setPosition({0.f, 0.f, 1000.f});
    engine.runFrame(kFrame);
    mix(kPastRamp);
    std::vector<float> out = mix(64);
    EXPECT_GT(mixer->heardLevel(clip.get()), 0.1f);
    EXPECT_GT(out[2 * 63 + 1], out[2 * 63] * 2.f) << "to the camera's right";
}

/// The largest step from one sample to the next over out, both channels.
float largestStep(const std::vector<float>& out, float before = 0.f) {
    // out must not be empty. before is the left sample that came just ahead of the block; the
    // right channel's first sample has nothing to be compared with.
    float step = std::fabs(out[0] - before);
    // Two back is the same channel's previous sample, as the channels alternate.
    for (std::size_t i = 2; i < out.size(); ++i) step = std::max(step, std::fabs(out[i] - out[i - 2]));
    return step;
}

TEST_F(MixerTest, EveryVoiceStartsUnderARampWhateverItsClipStartsWith) {
    struct Case {
        const char* name;
        AudioBus bus;
        bool loop;
        double from;  // where in the clip it starts, seconds
    };
    // A clip that is loud from its first sample and at every whole second: a 100 Hz cosine.
    std::vector<float> wave(kRate);
    // One period is 441 samples, and half a second is 50 whole periods, so each case starts on a
    // peak of 0.9. The wave's own steepest step is about 0.013, so a step over 0.05 means a
    // missing ramp.
    for (std::size_t i = 0; i < wave.size(); ++i)
        wave[i] = 0.9f * std::cos(2.f * 3.14159265f * 100.f * static_cast<float>(i) / kRate);
    auto clip = AudioClip::make("cosine", wave, kRate);
    const Case cases[] = {{"effect", AudioBus::Effects, false, 0.0},
                          {"loop picked up half-way", AudioBus::Engine, true, 0.5},
                          {"music", AudioBus::Music, true, 0.0},
                          {"tap", AudioBus::Interface, false, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource& s = source(clip, c.loop, 1.f);
        s.bus = c.bus;
        s.setTime(c.from);
        // No time passes in this frame, so the voice starts exactly at the chosen point and not a
        // frame later, off the peak.
        engine.runFrame(0.0);
        std::vector<float> out = mix(2048);
        // A few milliseconds of ramp: small steps, and the sound well up after it.
        EXPECT_LT(largestStep(std::vector<float>(out.begin(), out.begin() + 2 * 200)), 0.05f);
        // Music has a much longer fade-in than the other buses and is still quiet at frame 400, 9
        // ms in.
        if (c.bus != AudioBus::Music) {
            EXPECT_GT(std::fabs(out[2 * 400]), 0.3f);
        }
        engine.activeScene().destroy(s.gameObject());
        for (int i = 0; i < 3; ++i) {
            engine.runFrame(kFrame);
            mix(kRate / 4);
        }
        ASSERT_EQ(mixer->activeVoices(), 0);
    }
}

TEST_F(MixerTest, TheMusicDipsUnderAOneShotEffectAndComesBackAfterIt) {
    auto music = AudioClip::make("music", std::vector<float>(kRate, 0.4f), kRate);
    AudioSource& tune = source(music, true, 1.f);
    tune.bus = AudioBus::Music;
    engine.runFrame(kFrame);
    mix(kRate);  // past the music's fade-in
    mix(1024);
    const float before = mixer->busLevel(AudioBus::Music);
    EXPECT_NEAR(before, 0.4f * audio::kBusGain[0], 1e-3f);

    // The hit lasts 0.2 s, so it is still sounding when the dipped level is read after about 93
    // ms.
    source(AudioClip::make("hit", std::vector<float>(kRate / 5, 0.3f), kRate), false, 1.f);
    engine.runFrame(kFrame);
    for (int i = 0; i < 4; ++i) mix(1024);  // 90 ms: down and held
    EXPECT_NEAR(mixer->busLevel(AudioBus::Music), before * audio::kDuckGain, 1e-3f);
    for (int i = 0; i < 60; ++i) mix(1024);  // 1.4 s: back up
    EXPECT_NEAR(mixer->busLevel(AudioBus::Music), before, 1e-3f);

    // A loop (an engine, a horn held down) does not push the music down.
    AudioSource& horn = source(AudioClip::make("horn", std::vector<float>(kRate, 0.3f), kRate), true, 1.f);
    (void)horn;
    engine.runFrame(kFrame);
    for (int i = 0; i < 4; ++i) mix(1024);
    EXPECT_EQ(mixer->musicDuck(), 1.f);
}

TEST_F(MixerTest, SoloPlaysOneBusAloneAndTheOthersKeepTheirPlace) {
    auto dc = AudioClip::make("dc", std::vector<float>(kRate, 0.5f), kRate);
    AudioSource& music = source(dc, true, 1.f);
    music.bus = AudioBus::Music;
    AudioSource& engineNote = source(dc, true, 1.f);
    engineNote.bus = AudioBus::Engine;
    // Solo is set on the mixer itself, so it needs no frame of the engine to take effect; 0 below
    // lifts it and all buses are heard again.
    mixer->setSolo(audio::AudioMixer::bit(AudioBus::Engine));
    engine.runFrame(kFrame);
    mix(kRate);
    EXPECT_NEAR(mix(64)[10], 0.5f * audio::kBusGain[1], 1e-4f);
    mixer->setSolo(0);
    mix(kRate);
    EXPECT_NEAR(mix(64)[10], 0.5f * (audio::kBusGain[0] + audio::kBusGain[1]), 1e-3f);
    using audio::AudioMixer;
    EXPECT_EQ(AudioMixer::busesNamed("effects,interface"),
              AudioMixer::bit(AudioBus::Effects) | AudioMixer::bit(AudioBus::Interface));
    // One empty or unknown name rejects the whole list, even when the names before it are good.
    for (const char* bad : {"", "loud", "music,", "music,loud"})
        EXPECT_EQ(AudioMixer::busesNamed(bad), std::nullopt) << bad;
}

TEST_F(MixerTest, TheMasterVolumeFadesBothWaysToDigitalSilenceAndBack) {
    AudioSource& s = source(AudioClip::make("dc", std::vector<float>(kRate, 0.6f), kRate), true, 1.f);
    (void)s;
    AudioListener& listener = engine.service<AudioListener>();
    engine.runFrame(kFrame);
    mix(kPastRamp);
    // A frame of sound per frame of the game, as the card pulls it.
    auto frames = [&](int count) {
        std::vector<float> all;
        for (int i = 0; i < count; ++i) {
            engine.runFrame(kFrame);
            // 44100 / 60 is exactly 735, so sound and game time stay in step over the whole fade.
            std::vector<float> out = mix(kRate / 60);
            all.insert(all.end(), out.begin(), out.end());
        }
        return all;
    };
    // The level just before the fade, so that a jump on the border between two blocks is caught as
    // well.
    float last = mix(1)[0];
    for (float target : {0.f, 1.f}) {
        SCOPED_TRACE(target);
        listener.setVolume(target);
        std::vector<float> fade = frames(30);
        EXPECT_LT(largestStep(fade, last), 0.05f) << "a fade, not a jump";
        // Not at once: the first frame is still on its way.
        EXPECT_GT(std::fabs(fade[2 * 10] - target * 0.6f), 0.1f);
        EXPECT_NEAR(fade[fade.size() - 2], target * 0.6f, 1e-5f);
        if (target == 0.f) {
            // Exactly zero, not merely too quiet to hear.
            for (float v : frames(10)) ASSERT_EQ(v, 0.f);
        }
        // After the fade to silence ten more frames were mixed, all zero, so the next fade starts
        // from 0. The last right sample can stand for the left because the source is not panned.
        last = target == 0.f ? 0.f : fade.back();
    }
}

}  // namespace
}  // namespace bl
