// The circuits drawn by the real renderer in an offscreen window: from behind the grid the road,
// its kerbs and the sky must all show, and night must be darker than day yet keep the road lit.
// With BUSLANE_TRACK_SHOTS=DIR set the pictures are also written there to be looked at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"
#include "platform/render/gl/gl_render_device.h"
#include "platform/render/gl/screenshot.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicles.h"
#include "platform/window/gl_window.h"
#include "scenes/player_vehicles.h"
#include "scenes/tracks.h"
#include "tests/support/driver_leaks.h"
#include "tests/support/gl_required.h"

namespace bl {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

struct Picture {
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    glm::ivec3 at(float fx, float fy) const {
        const int x = std::clamp(static_cast<int>(fx * static_cast<float>(width)), 0, width - 1);
        const int y = std::clamp(static_cast<int>(fy * static_cast<float>(height)), 0, height - 1);
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    /// Share of the picture that is kerb red: strongly red, little green or blue.
    float redShare() const {
        int n = 0;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
            if (rgba[i] > 120 && rgba[i + 1] < 70 && rgba[i + 2] < 70) ++n;
        return static_cast<float>(n) / static_cast<float>(width * height);
    }
    float brightness() const {
        double sum = 0.0;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
        return static_cast<float>(sum / (3.0 * width * height));
    }
};

class TrackLook : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        window::WindowSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        settings.hidden = true;
        settings.vsync = false;
        window_ = window::GlWindow::open(settings);
        if (!window_) BL_SKIP_WITHOUT_GL("no GL ES 3 context on this machine");
        size_ = window_->drawableSize();
        scenes::registerPlayerVehicles();
    }
    void TearDown() override {
        if (window_) engine.service<RenderService>().setDevice(std::make_unique<HeadlessRenderDevice>());
        window_.reset();
    }

    /// Builds the circuit with a few cars on the grid and draws it from the race camera's spot
    /// (or from above the lap when aerial).
    Picture shoot(scenes::Circuit circuit, bool night, bool aerial, const std::string& name) {
        engine.setBuildList({{"Look", [circuit, night, aerial](Scene& s) {
                                  const scenes::TrackWorld world = scenes::buildTrackWorld(s, circuit, night);
                                  const racekit::Track& track = *world.track;
                                  if (!aerial) return;
                                  Vec3 lo(1e9f), hi(-1e9f);
                                  for (int i = 0; i < track.nodeCount(); ++i) {
                                      lo = glm::min(lo, track.node(i).position);
                                      hi = glm::max(hi, track.node(i).position);
                                  }
                                  const Vec3 centre = 0.5f * (lo + hi);
                                  const float span = std::max(hi.x - lo.x, hi.z - lo.z);
                                  const Vec3 eye = centre + Vec3(0.f, span * 0.75f, -span * 0.55f);
                                  world.camera->transform().setPositionAndRotation(eye, lookRotation(centre - eye));
                              }}});
        engine.startScene(0);
        auto device = gl::GlRenderDevice::create(size_, {});
        EXPECT_TRUE(device);
        engine.service<RenderService>().setDevice(std::move(device));
        const racekit::Track& track = scenes::circuitTrack(circuit);
        const char* cars[] = {"PlayerCar7", "PlayerCar6", "PlayerCar2", "PlayerCar1"};
        for (int i = 0; i < 4; ++i) {
            const racekit::TrackPose slot = track.gridSlot(i);
            VehicleController* v = Vehicles::spawn(cars[i], slot.position, slot.rotation, false, true, true);
            if (v && night) v->lowBeamHeadlightsOn = true;
        }
        engine.runFrames(30, 1.0 / 30.0);
        Picture p;
        p.width = static_cast<int>(size_.x);
        p.height = static_cast<int>(size_.y);
        p.rgba = gl::readPixels(p.width, p.height);
        if (const char* dir = std::getenv("BUSLANE_TRACK_SHOTS")) {
            std::filesystem::create_directories(dir);
            gl::saveScreenshot((std::filesystem::path(dir) / (name + ".png")).string(), p.width, p.height);
        }
        return p;
    }

    // The GL driver's own allocations are not ours to report; this scope spans the context's life.
    testing::DriverAllocations driverAllocations_;
    Engine engine;

private:
    std::unique_ptr<window::GlWindow> window_;
    Vec2 size_{0.f};
};

TEST_F(TrackLook, EveryCircuitReadsAsACircuitByDayAndByNight) {
    for (scenes::Circuit c : {scenes::Circuit::Oval, scenes::Circuit::Hairpin, scenes::Circuit::Hills}) {
        SCOPED_TRACE(scenes::circuitName(c));
        const std::string name = scenes::circuitName(c);
        const Picture day = shoot(c, false, false, name + "-day");
        const Picture night = shoot(c, true, false, name + "-night");
        if (std::getenv("BUSLANE_TRACK_SHOTS")) shoot(c, false, true, name + "-above");  // for the eye only

        // Sky above, asphalt below the horizon, kerbs somewhere in view.
        const glm::ivec3 sky = day.at(0.5f, 0.03f);
        EXPECT_GT(sky.z, sky.x) << "the day sky is blue";
        const glm::ivec3 road = day.at(0.5f, 0.85f);
        EXPECT_LT(std::abs(road.x - road.z), 30) << "grey asphalt ahead of the camera";
        EXPECT_GT(day.redShare(), 0.002f) << "red kerbs in view";
        EXPECT_LT(night.brightness(), day.brightness() * 0.7f);
        EXPECT_GT(night.brightness(), 4.f) << "night still shows the track";
    }
}

}  // namespace
}  // namespace bl
