// The sounds of a run as the real mixer plays them, a frame of the game and then its sound:
// each is heard when its event happens and not before, and none at all with the sound
// switched off.

#include <algorithm>
#include <memory>
#include <vector>

#include "core/keys.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sdl/audio_mixer.h"
#include "platform/input/vehicle_input_source.h"
#include "platform/physics/rigidbody.h"
#include "platform/traffic/run_views.h"
#include "platform/vehicle/vehicle_controller.h"
#include "scenes/player_vehicles.h"
#include "scenes/sounds.h"
#include "scenes/vehicle_fittings.h"
#include "tests/run/run_test_support.h"

namespace bl {
namespace {

constexpr int kRate = 44100;

class RunSoundsTest : public testing::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        // The player's vehicles as the game fits them, with their engine, tyres, wind and crash.
        scenes::registerPlayerVehicles(scenes::fitPlayerVehicle);
        auto owned = std::make_unique<audio::AudioMixer>(kRate);
        mixer = owned.get();
        engine.service<AudioListener>().setDevice(std::move(owned));
        buffer.resize(static_cast<std::size_t>(kRate * kFrame) * 2);
    }

    void start(bool soundOn) {
        store->setInt(keys::musicOnOff, soundOn ? 1 : 0);
        loadRun(0);
        untilStarted();
        const Vec3 at = player()->transform().position();
        place({0.f, at.y, at.z});
        input().handbrake = false;
    }
    static VehicleInput& input() { return VehicleInputSource::current()->input(); }
    float z() const { return player()->transform().position().z; }

    /// One frame at kmh straight ahead, then its sound; keeps the loudest sample.
    void frame(float kmh) {
        hold(kmh);
        frames(1);
        mixer->mix(buffer);
        loudest = std::max(loudest, mixer->peakLevel());
    }
    /// The loudest the clip was heard over frames at kmh.
    float heard(const AudioClipRef& clip, int count, float kmh) {
        float most = 0.f;
        for (int i = 0; i < count; ++i) {
            frame(kmh);
            most = std::max(most, mixer->heardLevel(clip.get()));
        }
        return most;
    }
    /// Into a traffic car parked ahead at 40 km/h until the run takes the hit; the loudest
    /// knock heard on the way. The car goes afterwards and the vehicle drives on past the
    /// re-arm time.
    float knockOfNextHit() {
        GameObject& car = park({0.f, 0.f, z() + 6.f});
        const int hits = player()->crashes;
        const bool over = player()->isGameOver();
        float knock = 0.f;
        for (int i = 0; i < 200 && player()->crashes == hits && player()->isGameOver() == over; ++i) {
            frame(40.f);
            knock = std::max(knock, mixer->heardLevel(sounds::impact().get()));
        }
        EXPECT_TRUE(player()->crashes != hits || player()->isGameOver()) << "no hit";
        scene().destroy(car);
        for (int i = 0; i < 20 && !player()->isGameOver(); ++i) frame(40.f);
        return knock;
    }

    audio::AudioMixer* mixer = nullptr;
    std::vector<float> buffer;
    float loudest = 0.f;
};

TEST_F(RunSoundsTest, EachSoundOfTheRoadIsHeardWhenItsEventHappensAndNotBefore) {
    start(true);
    VehicleController* car = vehicle();
    ASSERT_NE(car, nullptr);

    // Crawling straight: the engine and the open road, no slide, hardly any wind.
    EXPECT_GT(heard(car->engineClip, 10, 20.f), 0.02f);
    EXPECT_GT(mixer->heardLevel(sounds::roadside().get()), 0.f);
    EXPECT_EQ(heard(sounds::tyreSkid(), 20, 20.f), 0.f);
    const float crawling = heard(sounds::wind(), 20, 30.f);
    EXPECT_LT(crawling, 0.005f);
    // Flat out: the wind is loud, the tyres still quiet.
    EXPECT_GT(heard(sounds::wind(), 30, 160.f), std::max(0.02f, 4.f * crawling));
    EXPECT_EQ(heard(sounds::tyreSkid(), 20, 160.f), 0.f);

    // The handbrake at speed, and a slide sideways: the tyres.
    input().handbrake = true;
    EXPECT_GT(heard(sounds::tyreSkid(), 15, 100.f), 0.02f);
    input().handbrake = false;
    // The handbrake swung the tail out: straight again.
    place({0.f, player()->transform().position().y, z()});
    heard(sounds::tyreSkid(), 60, 100.f);
    EXPECT_LT(heard(sounds::tyreSkid(), 10, 100.f), 0.002f) << "the squeal dies away after the slide";
    float slide = 0.f;
    for (int i = 0; i < 15; ++i) {
        body()->setVelocity({8.f, 0.f, 26.f});
        frames(1);
        mixer->mix(buffer);
        slide = std::max(slide, mixer->heardLevel(sounds::tyreSkid().get()));
    }
    place({0.f, player()->transform().position().y, z()});
    EXPECT_GT(slide, 0.02f);

    // A near miss: the whoosh.
    EXPECT_EQ(heard(sounds::nearMissWhoosh(), 5, 100.f), 0.f);
    PlayerRunView::OnNearMiss.invoke(*player(), 100, 0);
    EXPECT_GT(heard(sounds::nearMissWhoosh(), 10, 100.f), 0.02f);

    // Each traffic hit knocks; the third ends the run with the crash.
    EXPECT_EQ(heard(sounds::crash(), 5, 40.f), 0.f);
    for (int hit = 1; hit <= 3; ++hit) {
        SCOPED_TRACE(hit);
        EXPECT_GT(knockOfNextHit(), 0.02f);
    }
    ASSERT_TRUE(player()->isGameOver());
    EXPECT_GT(heard(sounds::crash(), 30, 0.f), 0.05f);
}

TEST_F(RunSoundsTest, WithTheSoundSwitchedOffNothingIsHeardThroughTheFadeAndEveryEvent) {
    start(false);
    for (int i = 0; i < 60; ++i) frame(160.f);
    input().handbrake = true;
    for (int i = 0; i < 20; ++i) frame(100.f);
    input().handbrake = false;
    PlayerRunView::OnNearMiss.invoke(*player(), 100, 1);
    for (int i = 0; i < 20; ++i) frame(100.f);
    for (int hit = 1; hit <= 3; ++hit) knockOfNextHit();
    EXPECT_TRUE(player()->isGameOver());
    for (int i = 0; i < 60; ++i) frame(0.f);
    EXPECT_EQ(loudest, 0.f);
}

}  // namespace
}  // namespace bl
