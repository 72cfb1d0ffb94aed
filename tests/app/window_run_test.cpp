// The game in a real window (SDL's offscreen video driver, so no display is needed): the garage
// and a traffic run draw what a player should see, at a rate a player can play.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "app/game.h"
#include "platform/engine/log.h"
#include "tests/support/driver_leaks.h"
#include "tests/support/gl_required.h"
#include "tests/support/temp_dir.h"

namespace bl::app {
namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    /// Distinct colours in a rectangle given as fractions of the picture, y from the top.
    std::size_t colours(float x0, float y0, float x1, float y1) const {
        std::set<std::uint32_t> seen;
        for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
            for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x) {
                const unsigned char* p = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
                seen.insert(static_cast<std::uint32_t>(p[0] >> 3 << 10 | p[1] >> 3 << 5 | p[2] >> 3));
            }
        return seen.size();
    }
};

Picture load(const std::filesystem::path& png) {
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(png.string().c_str(), &p.width, &p.height, &channels, 4);
    if (!data) return p;
    p.rgba.assign(data, data + static_cast<std::size_t>(p.width * p.height * 4));
    stbi_image_free(data);
    return p;
}

class WindowRunTest : public ::testing::Test {
protected:
    void SetUp() override { log::setEcho(false); }
    /// Runs the windowed game; returns frames per second of wall clock, or 0 when no window.
    double play(const std::string& scene, const std::string& script, double shotAt, const char* shot, bool autopilot) {
        std::ofstream(dir / "script.txt") << script;
        Options o;
        o.savePath = dir / "save.db";
        o.scene = scene;
        o.scriptPath = dir / "script.txt";
        o.screenshotPath = dir / shot;
        o.screenshotAt = shotAt;
        o.autopilot = autopilot;
        o.reportPath = (dir / "report.json").string();
        int status = 0;
        {
            testing::DriverAllocations driver;
            status = runGame(o);
        }
        lastStatus = status;
        if (status != 0) return 0.0;
        std::ifstream in(dir / "report.json");
        auto report = nlohmann::json::parse(in);
        if (report["options"]["headless"].get<bool>()) return 0.0;
        return report["frames"].get<double>() / report["wallClockSeconds"].get<double>();
    }
    testing::TempDir dir;
    int lastStatus = 0;
};

TEST_F(WindowRunTest, GarageAndHighwayDrawAPlayableGame) {
    double garageFps = play("MainMenu", "0.5 tap PrivacyAccept\n", 3.0, "garage.png", false);
    // A game that cannot start is a failure, whether or not a window opened.
    ASSERT_EQ(lastStatus, 0) << "the game's exit status";
    if (garageFps == 0.0) BL_SKIP_WITHOUT_GL("no window could be opened on this machine");
    Picture garage = load(dir / "garage.png");
    ASSERT_EQ(garage.width, 1280);
    EXPECT_GT(garage.colours(0.3f, 0.3f, 0.7f, 0.75f), 40u) << "the showroom shows a vehicle, not a flat backdrop";
    EXPECT_GT(garage.colours(0.f, 0.75f, 1.f, 0.92f), 4u) << "the menu buttons are drawn";

    double runFps = play("HighwayDay", "", 20.0, "highway.png", true);
    ASSERT_EQ(lastStatus, 0) << "the game's exit status";
    Picture road = load(dir / "highway.png");
    ASSERT_EQ(road.width, 1280);
    EXPECT_GT(road.colours(0.f, 0.35f, 1.f, 1.f), 60u) << "road, traffic and the bus";
    EXPECT_GT(road.colours(0.25f, 0.f, 0.75f, 0.13f), 4u) << "the dashboard's readouts";
    // The rate is printed for whoever reads the log; it is measured by the frame benchmark and
    // the frame-stats script, not held to a bar here (a loaded machine or a sanitizer build
    // would fail a bar that says nothing about the code).
    std::printf("garage %.1f fps, highway %.1f fps\n", garageFps, runFps);
}

}  // namespace
}  // namespace bl::app
