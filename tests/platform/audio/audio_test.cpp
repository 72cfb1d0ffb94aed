/*
 * Plays sources through simulated frames and checks their timing, pause, volume and lifetime,
 * along with clips that are generated or made lazily. Each frame stands for a sixtieth of a
 * second, so lengths turn into frame counts: a clip of 0.5 s is over after about 30. The fixture's
 * engine lists two scenes, the second of which serves to show what outlives a scene change. What
 * would be heard is read from a recording device that stands in for the sound card.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"

namespace bl {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        engine.setBuildList({{"A", nullptr}, {"B", nullptr}});
        ASSERT_TRUE(engine.startScene(0));
    }
    // Each call makes a new object whose source starts playing on creation. The clip is taken by
    // value, so a caller can give the same clip to several sources.
    AudioSource& source(AudioClipRef clip, bool loop) {
        return *engine.activeScene().createObject("Sound").addComponent<AudioSource>(std::move(clip), loop);
    }
    AudioListener& listener() { return engine.service<AudioListener>(); }

    Engine engine;
};

TEST_F(AudioTest, OneShotStopsAtItsEndAndALoopGoesOn) {
    auto clip = AudioClip::tone("beep", 440.f, 0.5);
    AudioSource& once = source(clip, false);
    AudioSource& looped = source(clip, true);
    ASSERT_TRUE(once.isPlaying());  // play on creation
    // 29 frames are 0.483 s and 31 are 0.517 s. The checks stay clear of frame 30, where rounding
    // in the summed time would decide the result.
    engine.runFrames(29, kFrame);
    EXPECT_TRUE(once.isPlaying());
    engine.runFrames(2, kFrame);
    EXPECT_FALSE(once.isPlaying());
    EXPECT_EQ(once.time(), 0.0);
    EXPECT_TRUE(looped.isPlaying());
    // The loop has wrapped round, so its time is again below the clip length although 0.517 s have
    // passed.
    EXPECT_LT(looped.time(), 0.5);

    // Time scale does not slow a sound down; only the listener's pause holds it.
    engine.setTimeScale(0.f);
    once.play();
    engine.runFrames(31, kFrame);
    EXPECT_FALSE(once.isPlaying());
}

TEST_F(AudioTest, GlobalPauseHoldsSourcesThatDoNotIgnoreIt) {
    auto clip = AudioClip::silence("gap", 0.25);
    AudioSource& held = source(clip, false);
    AudioSource& music = source(clip, false);
    music.ignoreListenerPause = true;
    music.ignoreListenerVolume = true;
    listener().setPaused(true);
    listener().setVolume(0.f);
    // Thirty frames are 0.5 s, twice the clip length. The music runs out in that time, while the
    // held source still counts as playing without moving on.
    engine.runFrames(30, kFrame);
    EXPECT_TRUE(held.isPlaying());
    EXPECT_EQ(held.effectiveVolume(listener()), 0.f);
    EXPECT_FALSE(music.isPlaying());

    music.play();
    EXPECT_EQ(music.effectiveVolume(listener()), 1.f);
    listener().setPaused(false);
    // The held source did not advance during the pause, so its whole 0.25 s is still ahead, and
    // these 0.5 s are enough to end it.
    engine.runFrames(30, kFrame);
    EXPECT_FALSE(held.isPlaying());
}

TEST_F(AudioTest, MasterVolumeAndPauseSurviveASceneChange) {
    listener().setVolume(0.25f);
    listener().setPaused(true);
    source(AudioClip::tone("hum", 100.f, 1.0), true);
    ASSERT_EQ(listener().sources().size(), 1u);
    // The new scene is in place once the next frame has run. Volume and pause belong to the
    // listener, a service of the engine, and stay; the source goes with its scene.
    engine.loadScene(1);
    engine.runFrame(kFrame);
    ASSERT_EQ(engine.activeSceneName(), "B");
    EXPECT_FLOAT_EQ(listener().volume(), 0.25f);
    EXPECT_TRUE(listener().paused());
    EXPECT_TRUE(listener().sources().empty());
}

TEST_F(AudioTest, BadValuesAreClampedOrIgnored) {
    LogCapture logs;
    listener().setVolume(3.f);
    EXPECT_EQ(listener().volume(), 1.f);
    // NaN compares false with both bounds, so a simple range check would let it through. The
    // volume set before has to stay.
    listener().setVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(listener().volume(), 1.f);
    AudioSource& s = *engine.activeScene().createObject("Silent").addComponent<AudioSource>();
    s.play();  // no clip
    EXPECT_FALSE(s.isPlaying());
    s.setVolume(-1.f);
    EXPECT_EQ(s.volume(), 0.f);
    EXPECT_TRUE(logs.contains("no clip"));
}

TEST_F(AudioTest, SwitchingASourceOffStopsItAndOnPlaysItAgain) {
    AudioSource& s = source(AudioClip::tone("t", 300.f, 2.0), false);
    engine.runFrames(10, kFrame);
    s.gameObject().setActive(false);
    EXPECT_FALSE(s.isPlaying());
    s.gameObject().setActive(true);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0);
    // One play came from creation and one from switching back on. The second starts at 0, not at
    // the ten frames already played.
    EXPECT_EQ(s.playCount(), 2);
}

/// What the sound card would be handed: the clips of the last frame's voices.
class HeardDevice : public AudioDevice {
public:
    void submit(std::span<const AudioVoice> voices, Vec3, Quat) override {
        clips.clear();
        // The raw pointers serve only for comparison; the clip references held by the test keep
        // the clips alive.
        for (const AudioVoice& v : voices) clips.push_back(v.clip.get());
    }
    std::vector<const AudioClip*> clips;
};

TEST_F(AudioTest, ALongLazyClipIsMadeOffTheMainThreadAndHeardOnceItIsThere) {
    auto owned = std::make_unique<HeardDevice>();
    // Taken before the move, because afterwards the listener owns the device and the unique_ptr is
    // empty.
    HeardDevice& card = *owned;
    listener().setDevice(std::move(owned));
    std::atomic<bool> release{false};
    const std::thread::id main = std::this_thread::get_id();
    std::atomic<bool> madeOnMain{false};
    const std::int64_t minute = 60 * 22050;
    // The generator waits for release, which is set only after the first frame has returned. Made
    // on the main thread, this clip would hang the test; the flags are atomic because two threads
    // use them.
    AudioClipRef music = AudioClip::lazy("music", minute, 22050, [&] {
        madeOnMain = std::this_thread::get_id() == main;
        while (!release) std::this_thread::yield();
        return std::vector<float>(static_cast<std::size_t>(minute), 0.1f);
    });
    AudioClipRef blip = AudioClip::lazy("blip", 2205, 22050, [] { return std::vector<float>(2205, 0.1f); });
    source(music, true);
    source(blip, true);
    engine.runFrame(kFrame);
    // The short clip was made at once and is heard; the long one waits, and the frame did not.
    EXPECT_TRUE(blip->ready());
    EXPECT_EQ(card.clips, std::vector<const AudioClip*>{blip.get()});
    release = true;
    // Waits at least a second in steps of 2 ms before giving up, so a clip that never arrives
    // fails the test instead of blocking it.
    for (int i = 0; i < 500 && !music->ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(music->ready());
    EXPECT_FALSE(madeOnMain);
    // The device learns of voices only when a frame submits them, so the finished clip needs one
    // more frame to be heard.
    engine.runFrame(kFrame);
    EXPECT_EQ(card.clips.size(), 2u);
}

TEST(AudioClipTest, GeneratorsMakeClipsOfTheAskedLength) {
    log::setEcho(false);
    EXPECT_NEAR(AudioClip::tone("a", 440.f, 1.5)->length(), 1.5, 1e-4);
    EXPECT_NEAR(AudioClip::horn("h", 400.f, 0.8)->length(), 0.8, 1e-4);
    // Equal arguments must give equal samples, so the noise is repeatable and not drawn afresh
    // each time.
    auto n1 = AudioClip::noise("n", 0.1, 0.5f, 7), n2 = AudioClip::noise("n", 0.1, 0.5f, 7);
    EXPECT_EQ(n1->samples(), n2->samples());
    EXPECT_EQ(AudioClip::tone("neg", 440.f, -1.0)->frames(), 0);
    // The 44100 values are shared by two channels, which makes 22050 frames and, at 22050 per
    // second, one second.
    auto stereo = AudioClip::make("s", std::vector<float>(44100, 0.f), 22050, 2);
    EXPECT_NEAR(stereo->length(), 1.0, 1e-9);
}

TEST(HapticsTest, VibrationIsRecordedAndPassedToTheDevice) {
    Engine engine;
    int device = 0;
    // Haptics::current() reaches the service of the engine made above, as the count read from that
    // engine shows, so the engine must exist first.
    Haptics::current()->setDevice([&] { ++device; });
    Haptics::current()->vibrate();
    EXPECT_EQ(engine.service<Haptics>().vibrationCount(), 1);
    EXPECT_EQ(device, 1);
}

}  // namespace
}  // namespace bl
