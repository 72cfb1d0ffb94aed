// The sound switch as the sound card hears it: the game's own scenes on SDL's audio device
// (the test presets give SDL its dummy driver, which pulls from the mixer in real time).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "audio/sound_switch.h"
#include "core/keys.h"
#include "core/scene_table.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/sdl/sdl_audio_device.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/store/save_store.h"
#include "platform/vehicle/vehicles.h"
#include "scenes/build_list.h"
#include "scenes/music.h"
#include "tests/support/temp_dir.h"

namespace bl {
namespace {

class SoundCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        scenes::registerTemplates();
        // As the game's warm-up does while its window opens: a minute of music is made off
        // the sound card's thread and before it is first wanted.
        for (const AudioClipRef& track : music::tracks(false)) track->samples();
        store = SaveStore::open(dir / "save.db");
        SaveStore::setActive(store.get());
        engine.setBuildList(scenes::buildList());
        if (!audio::startSdlAudio(engine)) GTEST_SKIP() << "no SDL audio driver here";
        card = dynamic_cast<audio::SdlAudioDevice*>(&engine.service<AudioListener>().device());
        ASSERT_NE(card, nullptr);
    }
    void TearDown() override {
        engine.service<AudioListener>().setDevice(nullptr);  // stop the callback before the scene goes
        Vehicles::registerPlayerVehicle(nullptr);
        SaveStore::setActive(nullptr);
    }

    /// The loudest sample the card was given over a few of its buffers, while the game runs;
    /// the buffers in which the last scene's sounds ramp out are let go by first.
    float loudest() {
        float peak = 0.f;
        const auto start = std::chrono::steady_clock::now();
        const auto from = start + std::chrono::milliseconds(450), until = from + std::chrono::milliseconds(400);
        for (auto now = start; now < until; now = std::chrono::steady_clock::now()) {
            engine.runFrame(1.0 / 60.0);
            if (now >= from) peak = std::max(peak, card->mixer().peakLevel());
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        return peak;
    }

    testing::TempDir dir;
    std::unique_ptr<SaveStore> store;
    Engine engine;
    audio::SdlAudioDevice* card = nullptr;
};

TEST_F(SoundCardTest, EveryScenesMusicAndSoundIsSilentWithTheSwitchOffAndHeardWithItOn) {
    for (int index : {scene_table::kMainMenu, scene_table::kHighwayDay, scene_table::kBusShowroom}) {
        SCOPED_TRACE(scene_table::nameOf(index));
        store->setInt(keys::musicOnOff, 0);
        ASSERT_TRUE(engine.startScene(index));
        engine.runFrames(90, 1.0 / 60.0);  // past the run's fade-in
        EXPECT_EQ(loudest(), 0.f);

        SoundController* sound = engine.activeScene().findObjectOfType<SoundController>();
        ASSERT_NE(sound, nullptr);
        sound->MusicON();
        EXPECT_GT(loudest(), 0.02f);
    }
}

}  // namespace
}  // namespace bl
