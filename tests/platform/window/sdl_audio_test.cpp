#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sdl/clips.h"
#include "platform/audio/sdl/sdl_audio_device.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"

namespace bl {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_.empty())
            unsetenv(name_);
        else
            setenv(name_, old_.c_str(), 1);
    }

private:
    const char* name_;
    std::string old_;
};

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        engine.setBuildList({{"A", nullptr}});
        ASSERT_TRUE(engine.startScene(0));
    }
    Engine engine;
};

TEST_F(SdlAudioTest, NoSoundCardLogsOneLineAndTheGamePlaysOnSilently) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture log;
    EXPECT_FALSE(audio::startSdlAudio(engine));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("No sound", LogLevel::Warning));

    auto* s = engine.activeScene().createObject("Music").addComponent<AudioSource>(clips::menuMusic(), true);
    engine.runFrames(30, 1.0 / 60.0);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(SdlAudioTest, DeviceCallbackPullsFromTheMixer) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    auto device = audio::SdlAudioDevice::open();
    ASSERT_NE(device, nullptr) << "SDL's dummy audio driver did not open";
    const audio::AudioMixer& mixer = device->mixer();
    // The dummy driver calls back at the normal rate; wait for a few buffers at most 2 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (mixer.framesMixed() < 2048 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(mixer.framesMixed(), 2048);
    device.reset();  // closing waits for the callback; nothing may run after
}

TEST(ClipsTest, GeneratedClipsAreMadeOnceAudibleAndUnclippedAndLoopsCloseCleanly) {
    struct Case {
        const char* name;
        AudioClipRef (*make)();
        bool loops;
    };
    const Case cases[] = {
        {"engine", clips::engineLoop, true},  {"horn", clips::horn, true},
        {"siren", clips::siren, true},        {"crash", clips::crash, false},
        {"chime", clips::nearMissChime, false}, {"menu", clips::menuMusic, true},
        {"run", clips::runMusic, true},
    };
    for (const Case& c : cases) {
        AudioClipRef clip = c.make();
        ASSERT_TRUE(clip) << c.name;
        EXPECT_EQ(clip, c.make()) << c.name << " is made again";
        const auto& s = clip->samples();
        ASSERT_GT(s.size(), 1000u) << c.name;
        float peak = 0.f, steepest = 0.f;
        for (std::size_t i = 0; i < s.size(); ++i) {
            peak = std::max(peak, std::fabs(s[i]));
            if (i > 0) steepest = std::max(steepest, std::fabs(s[i] - s[i - 1]));
        }
        EXPECT_GT(peak, 0.3f) << c.name;
        EXPECT_LE(peak, 0.9f) << c.name;
        // Where a loop meets itself the step is no bigger than anywhere inside it.
        if (c.loops) EXPECT_LE(std::fabs(s.front() - s.back()), steepest) << c.name << " clicks at its loop";
        else EXPECT_LT(std::fabs(s.front()) + std::fabs(s.back()), 0.01f) << c.name << " clicks at its ends";
    }
}

}  // namespace
}  // namespace bl
