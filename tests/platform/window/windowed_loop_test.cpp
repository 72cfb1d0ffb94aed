#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <SDL.h>

#include <functional>

#include "platform/ads/recording_ad_service.h"
#include "platform/audio/audio_listener.h"
#include "platform/engine/allocation_tally.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/render/gl/ad_overlay.h"
#include "platform/render/render_device.h"
#include "platform/ui/ui_authoring.h"
#include "platform/window/windowed_loop.h"
#include "tests/support/gl_required.h"
#include "tests/support/temp_dir.h"

namespace bl {
namespace {

// Ends the game from inside a frame, as its quit button does.
class QuitOnFrame : public Component {
    BL_COMPONENT(QuitOnFrame)
public:
    int frame = 3;
    void update() override {
        if (++seen_ == frame) engine().quit();
    }

private:
    int seen_ = 0;
};

// Runs a script of steps, one a frame, from inside the loop (events pushed to SDL's queue
// arrive at the next frame's pump, as a player's would).
class FrameScript : public Component {
    BL_COMPONENT(FrameScript)
public:
    std::vector<std::function<void()>> steps;
    void update() override {
        if (next_ < steps.size())
            steps[next_++]();
        else
            engine().quit();
    }

private:
    std::size_t next_ = 0;
};

// A left click at a point in window units (origin top-left, as SDL gives them).
void pushClick(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

class WindowedLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        if (!window::GlWindow::open({})) BL_SKIP_WITHOUT_GL("no window or GL ES 3 context on this machine");
        engine.setBuildList({{"A", nullptr}});
        ASSERT_TRUE(engine.startScene(0));
        options.window.hidden = true;
        options.window.width = 320;
        options.window.height = 180;
        options.audio = false;
    }
    int run() {
        return window::WindowedLoop::run(
            engine, options,
            [this](window::ExitReason r, bool final) {
                calls.push_back({r, final});
            },
            &stats);
    }

    Engine engine;
    window::LoopOptions options;
    window::LoopStats stats;
    std::vector<std::pair<window::ExitReason, bool>> calls;
};

TEST_F(WindowedLoopTest, ScreenshotRunWritesThePictureEndsAndHandsTheEngineBackHeadless) {
    testing::TempDir dir;
    options.screenshotPath = (dir / "frame.png").string();
    options.screenshotAt = 0.1;
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "frame.png"));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, window::ExitReason::QuitRequested);
    EXPECT_TRUE(calls[0].second);
    EXPECT_GT(engine.time().frameCount, 1);
    EXPECT_EQ(stats.frames, engine.time().frameCount);
    // The picture is taken once the loop's clock says so, however loaded the machine is.
    EXPECT_GE(stats.seconds, 0.1);
    // The GL device went with its context; the engine can go on headless.
    EXPECT_NE(dynamic_cast<HeadlessRenderDevice*>(&engine.service<RenderService>().device()), nullptr);
    engine.runFrame(1.0 / 60.0);
}

AllocationTally fakeTally() {
    // Each frame reads it once: two of the game's and one of the driver's a frame.
    static AllocationTally t;
    t.ours += 2;
    t.libraries += 1;
    return t;
}

TEST_F(WindowedLoopTest, FrameStatsHaveALineForEveryFrameDrawn) {
    testing::TempDir dir;
    options.frameStatsPath = (dir / "frames.csv").string();
    // Once as the game runs in the tests, which count nothing, and once where it counts.
    for (bool counted : {false, true}) {
        SCOPED_TRACE(counted ? "counted" : "not counted");
        allocationTally = counted ? &fakeTally : nullptr;
        Engine game;
        game.setBuildList({{"A", nullptr}});
        ASSERT_TRUE(game.startScene(0));
        game.activeScene().createObject("Quitter").addComponent<QuitOnFrame>()->frame = 5;
        EXPECT_EQ(window::WindowedLoop::run(game, options, {}, nullptr), 0);
        allocationTally = nullptr;
        std::ifstream in(dir / "frames.csv");
        std::string line;
        ASSERT_TRUE(std::getline(in, line));
        EXPECT_EQ(line, counted ? "frame,cpu_ms,frame_ms,draw_calls,instances,triangles,allocs,driver_allocs"
                                : "frame,cpu_ms,frame_ms,draw_calls,instances,triangles");
        int frames = 0;
        while (std::getline(in, line)) {
            long long frame = -1;
            double cpu = -1.0, whole = -1.0;
            int calls = -1, instances = -1, triangles = -1, ours = -1, driver = -1;
            const int fields = std::sscanf(line.c_str(), "%lld,%lf,%lf,%d,%d,%d,%d,%d", &frame, &cpu, &whole, &calls,
                                           &instances, &triangles, &ours, &driver);
            ASSERT_EQ(fields, counted ? 8 : 6) << line;
            EXPECT_EQ(frame, frames);
            EXPECT_GE(cpu, 0.0);
            EXPECT_GE(whole, cpu);
            EXPECT_GE(calls, 0);
            EXPECT_GE(instances, 0);
            EXPECT_GE(triangles, 0);
            if (counted) {
                EXPECT_EQ(ours, 2) << line;
                EXPECT_EQ(driver, 1) << line;
            }
            ++frames;
        }
        EXPECT_EQ(frames, 5);
    }

    // A file that cannot be written is told in the log, and the run plays on.
    options.frameStatsPath = (dir / "no" / "such" / "frames.csv").string();
    ASSERT_TRUE(engine.startScene(0));
    engine.activeScene().createObject("Quitter").addComponent<QuitOnFrame>();
    EXPECT_EQ(run(), 0);
}

TEST_F(WindowedLoopTest, GameQuitEndsTheLoopAfterThatFrame) {
    engine.activeScene().createObject("Quitter").addComponent<QuitOnFrame>();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(engine.time().frameCount, 3);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, window::ExitReason::QuitRequested);
}

TEST_F(WindowedLoopTest, ClicksReachTheButtonsUnlessAnInterstitialCoversThem) {
    auto& ads = Adverts::install<RecordingAdService>(engine);
    Button& button = ui::button(ui::canvas(engine.activeScene(), "Canvas"), "Everywhere", ui::fill(), "Nobody.Go");
    int clicks = 0;
    button.clicked.subscribe([&] { ++clicks; });
    auto* script = engine.activeScene().createObject("Script").addComponent<FrameScript>();
    auto click = [](int x, int y) {
        return std::vector<std::function<void()>>{[=] { pushClick(true, x, y); }, [=] { pushClick(false, x, y); },
                                                  [] {}};
    };
    auto append = [&](std::vector<std::function<void()>> more) {
        script->steps.insert(script->steps.end(), more.begin(), more.end());
    };
    append(click(160, 90));
    append({[&] {
        EXPECT_EQ(clicks, 1);
        ads.showInterstitial();
    }});
    append(click(160, 90));
    append({[&] {
        EXPECT_EQ(clicks, 1) << "the interstitial let a click through";
        EXPECT_TRUE(ads.interstitialShowing());
    }});
    // Its close box, in window units from the top.
    const UiRect close = gl::interstitialCloseRect({320.f, 180.f});
    append(click(static_cast<int>(close.center().x), static_cast<int>(180.f - close.center().y)));
    append({[&] { EXPECT_FALSE(ads.interstitialShowing()); }});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(ads.interstitialShowing());
}

TEST_F(WindowedLoopTest, UnwritableScreenshotFailsTheRun) {
    testing::TempDir dir;
    options.screenshotPath = (dir / "no" / "such" / "folder.png").string();
    EXPECT_EQ(run(), 1);
}

}  // namespace
}  // namespace bl
