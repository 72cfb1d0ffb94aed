// The sound switch in every scene, as the real mixer hears it a frame at a time: a stored off
// is digital silence however the scene is reached (the first scene of a launch, as
// `--scene OvalCircuit` starts it, or loaded from a garage where the switch was just turned
// off), and a stored on is heard, music and all, in every scene that has sound.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "audio/sound_switch.h"
#include "core/keys.h"
#include "core/scene_table.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/sdl/audio_mixer.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/racekit/race_autopilot.h"
#include "platform/store/save_store.h"
#include "platform/traffic/autopilot.h"
#include "platform/vehicle/vehicles.h"
#include "scenes/build_list.h"
#include "scenes/music.h"
#include "tests/support/temp_dir.h"

namespace bl {
namespace {

constexpr int kRate = 44100;
constexpr double kFrame = 1.0 / 60.0;

/// A launch of the game: an engine of its own (the master volume starts at 1, as in a new
/// process), the real mixer for a sound card, the built-in drivers at the wheel.
struct Launch {
    Engine engine;
    audio::AudioMixer* mixer = nullptr;
    std::vector<float> buffer = std::vector<float>(static_cast<std::size_t>(kRate / 60) * 2);

    Launch() {
        engine.setBuildList(scenes::buildList());
        auto owned = std::make_unique<audio::AudioMixer>(kRate);
        mixer = owned.get();
        engine.service<AudioListener>().setDevice(std::move(owned));
        engine.addService<Autopilot>();
        engine.addService<racekit::RaceAutopilot>();
    }
    ~Launch() { Vehicles::registerPlayerVehicle(nullptr); }

    /// Frames of play with their sound; the loudest sample and the music's loudest level.
    struct Heard {
        float peak = 0.f;
        float music = 0.f;
    };
    Heard play(int frames) {
        Heard h;
        for (int i = 0; i < frames; ++i) {
            engine.runFrame(kFrame);
            mixer->mix(buffer);
            for (float s : buffer) h.peak = std::max(h.peak, std::fabs(s));
            h.music = std::max(h.music, mixer->busLevel(AudioBus::Music));
        }
        return h;
    }
};

class SoundSwitchScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        Random::seed(3);
        scenes::registerTemplates();
        // As the game's warm-up does while its window opens: a minute of music is made off
        // the sound card's thread and before it is first wanted.
        for (const AudioClipRef& track : music::tracks(false)) track->samples();
        store = SaveStore::open(dir / "save.db");
        store->setInt(keys::privacy, 1);
        SaveStore::setActive(store.get());
    }
    void TearDown() override { SaveStore::setActive(nullptr); }

    testing::TempDir dir;
    std::unique_ptr<SaveStore> store;
};

// Past the switch's start-up, the fades and a scene's first frames.
constexpr int kSettle = 30;

TEST_F(SoundSwitchScenesTest, AStoredOffIsDigitalSilenceInEverySceneStartedDirectly) {
    for (int index = 0; index < static_cast<int>(scene_table::kRows.size()); ++index) {
        SCOPED_TRACE(scene_table::nameOf(index));
        store->setInt(keys::musicOnOff, 0);
        Launch launch;
        ASSERT_TRUE(launch.engine.startScene(index));
        // From the very first frame: nothing is heard while the switch's start-up fades in.
        EXPECT_EQ(launch.play(150).peak, 0.f);
    }
}

TEST_F(SoundSwitchScenesTest, SwitchedOffInTheGarageEverySceneItLoadsIsSilent) {
    store->setInt(keys::musicOnOff, 1);
    Launch launch;
    for (int index = 0; index < static_cast<int>(scene_table::kRows.size()); ++index) {
        SCOPED_TRACE(scene_table::nameOf(index));
        ASSERT_TRUE(launch.engine.startScene(scene_table::kMainMenu));
        launch.play(kSettle);
        SoundController* sound = launch.engine.activeScene().findObjectOfType<SoundController>();
        ASSERT_NE(sound, nullptr);
        sound->MusicOFF();
        launch.play(kSettle);
        ASSERT_EQ(launch.play(10).peak, 0.f) << "the garage itself";
        ASSERT_TRUE(launch.engine.startScene(index));
        launch.play(kSettle);
        EXPECT_EQ(launch.play(60).peak, 0.f);
        store->setInt(keys::musicOnOff, 1);
    }
}

TEST_F(SoundSwitchScenesTest, SwitchedOnEverySceneWithSoundPlaysItsMusic) {
    for (int index = 1; index < static_cast<int>(scene_table::kRows.size()); ++index) {
        SCOPED_TRACE(scene_table::nameOf(index));
        store->setInt(keys::musicOnOff, 1);
        Launch launch;
        ASSERT_TRUE(launch.engine.startScene(index));
        launch.play(kSettle);
        const Launch::Heard on = launch.play(90);
        // Music a player hears at a phone's volume, and nothing near full scale.
        EXPECT_GT(on.music, 0.02f);
        EXPECT_LT(on.peak, 0.999f);
    }
}

}  // namespace
}  // namespace bl
