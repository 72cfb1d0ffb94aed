// The game's mix as the real mixer makes it, driven here a frame at a time in step with the
// game (no sound card, so no real time): the garage and a run are about as loud as each other,
// and a run driven flat out into the traffic, hits, game over and all, never reaches full scale
// and keeps the music under the crashes.

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <vector>

#include "core/keys.h"
#include "core/scene_table.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sdl/audio_mixer.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene.h"
#include "platform/input/vehicle_input_source.h"
#include "platform/store/save_store.h"
#include "platform/traffic/autopilot.h"
#include "platform/vehicle/vehicles.h"
#include "run/player_handler.h"
#include "scenes/build_list.h"
#include "scenes/music.h"
#include "scenes/sounds.h"
#include "tests/support/temp_dir.h"

namespace bl {
namespace {

constexpr int kRate = 44100;
constexpr double kFrame = 1.0 / 60.0;
constexpr std::size_t kFrameSamples = kRate / 60;

float decibels(double meanSquare) { return 10.f * static_cast<float>(std::log10(std::max(meanSquare, 1e-12))); }

class SoundMixTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        Random::seed(7);
        scenes::registerTemplates();
        // As the game's warm-up does while its window opens: a minute of music is made off
        // the sound card's thread and before it is first wanted.
        for (const AudioClipRef& track : music::tracks(false)) track->samples();
        store = SaveStore::open(dir / "save.db");
        store->setInt(keys::privacy, 1);
        store->setInt(keys::musicOnOff, 1);
        SaveStore::setActive(store.get());
        engine.setBuildList(scenes::buildList());
        auto owned = std::make_unique<audio::AudioMixer>(kRate);
        mixer = owned.get();
        engine.service<AudioListener>().setDevice(std::move(owned));
        buffer.resize(kFrameSamples * 2);
    }
    void TearDown() override {
        Vehicles::registerPlayerVehicle(nullptr);
        SaveStore::setActive(nullptr);
    }

    /// One frame of the game and the sound it makes; the mean square of that sound.
    double frame() {
        engine.runFrame(kFrame);
        mixer->mix(buffer);
        double sum = 0.0;
        for (float s : buffer) sum += static_cast<double>(s) * s;
        return sum / static_cast<double>(buffer.size());
    }
    /// The loudness in dB of full scale over seconds of play.
    float loudness(double seconds) {
        double sum = 0.0;
        const auto frames = static_cast<int>(seconds / kFrame);
        for (int i = 0; i < frames; ++i) sum += frame();
        return decibels(sum / frames);
    }

    testing::TempDir dir;
    std::unique_ptr<SaveStore> store;
    Engine engine;
    audio::AudioMixer* mixer = nullptr;
    std::vector<float> buffer;
};

TEST_F(SoundMixTest, ARunSoundsAboutAsLoudAsTheGarage) {
    ASSERT_TRUE(engine.startScene(scene_table::kMainMenu));
    loudness(1.0);
    const float menu = loudness(4.0);

    engine.addService<Autopilot>();
    ASSERT_TRUE(engine.startScene(scene_table::kHighwayDay));
    loudness(6.0);  // the fade-in, the start delay and the run up to speed
    const float run = loudness(4.0);
    std::cout << "garage " << menu << " dB, run " << run << " dB\n";
    EXPECT_GT(menu, -30.f) << "the garage is barely audible";
    EXPECT_LT(menu, -8.f) << "the garage is close to clipping";
    // A run has its engine and its road under the same music: a little louder, not a jump.
    EXPECT_GE(run, menu - 1.f);
    EXPECT_LE(run, menu + 6.f);
}

TEST_F(SoundMixTest, FlatOutIntoTheTrafficTheHitsStandOverTheMusicAndNothingReachesFullScale) {
    store->setInt(keys::selectedModeIndex, 0);
    ASSERT_TRUE(engine.startScene(scene_table::kHighwayDay));
    VehicleInput& pedals = engine.service<VehicleInputSource>().input();
    float peak = 0.f, loudestHit = 0.f, ducked = 1.f;
    double music = 0.0;
    int musicFrames = 0;
    const Quelm_PlayerHandler* player = nullptr;
    for (int i = 0; i < 60 * 120; ++i) {
        // Traffic makes room for a vehicle that only holds the throttle, and a hit puts it back
        // on the median where none drives: a tap right into the lanes every three seconds and
        // one back left between them keeps it running into cars.
        pedals.throttle = 1.f;
        const int phase = i % 180;
        pedals.steer = phase < 24 ? 1.f : (phase >= 90 && phase < 114 ? -1.f : 0.f);
        frame();
        peak = std::max(peak, mixer->peakLevel());
        if (!player) player = engine.activeScene().findObjectOfType<Quelm_PlayerHandler>();
        if (i > 60 * 6) {
            const float m = mixer->busLevel(AudioBus::Music);
            music += static_cast<double>(m) * m;
            ++musicFrames;
        }
        loudestHit = std::max(loudestHit, mixer->busLevel(AudioBus::Effects));
        ducked = std::min(ducked, mixer->musicDuck());
        if (player && player->isGameOver() && i > 60 * 6) {
            for (int k = 0; k < 120; ++k) {
                frame();
                peak = std::max(peak, mixer->peakLevel());
                loudestHit = std::max(loudestHit, mixer->busLevel(AudioBus::Effects));
            }
            break;
        }
    }
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->isGameOver()) << "the run should end in the traffic";
    const float musicDb = decibels(music / std::max(musicFrames, 1));
    const float hitDb = decibels(static_cast<double>(loudestHit) * loudestHit);
    std::cout << "peak " << peak << ", music " << musicDb << " dB, loudest hit " << hitDb << " dB\n";
    EXPECT_LT(peak, 0.999f);
    EXPECT_LE(peak, audio::kCeiling + 1e-6f);
    EXPECT_GE(hitDb - musicDb, 6.f) << "the crashes stand over the music";
    EXPECT_LT(ducked, 0.9f) << "and push it down while they sound";
}

TEST_F(SoundMixTest, EveryGameSoundAndTrackStartsOutOfSilenceWithoutAStep) {
    ASSERT_TRUE(engine.startScene(scene_table::kStartup));
    const auto made = sounds::all();
    std::vector<AudioClipRef> clips(made.begin(), made.end());
    for (const AudioClipRef& track : music::tracks(false)) clips.push_back(track);
    for (const AudioClipRef& clip : clips) {
        SCOPED_TRACE(clip->name());
        GameObject& holder = engine.activeScene().createObject("Voice");
        auto* source = holder.addComponent<AudioSource>(clip, true, 1.f);
        // Where a loop is picked up (a horn pressed, an engine started) is anywhere in it.
        source->setTime(clip->length() * 0.37);
        engine.runFrame(kFrame);
        std::vector<float> start(2 * kRate / 1000);  // the first millisecond
        mixer->mix(start);
        float step = std::fabs(start[0]);
        for (std::size_t i = 2; i < start.size(); ++i) step = std::max(step, std::fabs(start[i] - start[i - 2]));
        EXPECT_LE(step, 0.05f);
        engine.activeScene().destroy(holder);
        for (int i = 0; i < 3; ++i) frame();
        for (int i = 0; i < 30 && mixer->activeVoices() > 0; ++i) frame();
        ASSERT_EQ(mixer->activeVoices(), 0);
    }
}

}  // namespace
}  // namespace bl
