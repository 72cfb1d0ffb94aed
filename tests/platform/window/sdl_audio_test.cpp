#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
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

    auto* s =
        engine.activeScene().createObject("Music").addComponent<AudioSource>(AudioClip::tone("Tone", 440.f, 0.5), true);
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

}  // namespace
}  // namespace bl
