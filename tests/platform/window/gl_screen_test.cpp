/*
 * Draws small UI layouts with GL and judges them by the pixels of the result, mostly by counting
 * those in a region that differ from black. Regions are fractions of the picture measured from its
 * top left, while UI rectangles are in units of a 1280 × 720 layout measured from the bottom left,
 * so y runs opposite ways in the two. A test that needs other device options installs its device
 * before it builds a canvas or requests an advert, and a change to a screen is checked only after
 * another draw().
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gl_fixture.h"
#include "platform/ads/recording_ad_service.h"
#include "platform/engine/scene.h"
#include "platform/render/gl/ad_overlay.h"
#include "platform/render/gl/screenshot.h"
#include "platform/ui/ui_authoring.h"
#include "tests/support/temp_dir.h"

namespace bl {
namespace {

class GlScreenTest : public testing::GlFixture {
protected:
    GameObject& canvas() { return ui::canvas(scene(), "Canvas"); }
};

TEST_F(GlScreenTest, TextDrawsInsideItsRectangleAndEmptyTextDrawsNothing) {
    GameObject& c = canvas();
    // The left half of the reference layout, text aligned to its upper left.
    ui::text(c, "Title", ui::rect({0.f, 360.f}, {640.f, 360.f}), "BUSLANE", 72, colors::white, TextAnchor::UpperLeft);
    Text& empty = ui::text(c, "Empty", ui::rect({640.f, 0.f}, {640.f, 720.f}), "", 72);
    draw();
    // The title's y of 360 to 720 from the bottom is 0 to 0.5 from the top. The two zero counts
    // below take the right half and the lower half, which together are everything outside that
    // quarter.
    EXPECT_GT(countDifferent(0.f, 0.f, 0.5f, 0.5f, {0, 0, 0}), 200);
    EXPECT_EQ(countDifferent(0.5f, 0.f, 1.f, 1.f, {0, 0, 0}), 0);
    EXPECT_EQ(countDifferent(0.f, 0.5f, 1.f, 1.f, {0, 0, 0}), 0);

    // Changes the text on the live component, so the next draw must lay it out anew instead of
    // keeping the empty result.
    empty.text = "Wrapped across many words of a long line";
    draw();
    // Too wide for one line: wrapped into lines above and below the middle of its half.
    EXPECT_GT(countDifferent(0.5f, 0.3f, 1.f, 0.45f, {0, 0, 0}), 50);
    EXPECT_GT(countDifferent(0.5f, 0.55f, 1.f, 0.7f, {0, 0, 0}), 50);
}

TEST_F(GlScreenTest, FilledImageCoversOnlyItsFilledPart) {
    GameObject& c = canvas();
    ui::fillBar(c, "Nitro", ui::fill(), colors::yellow, 0.5f);
    draw();
    // Half full means filled from the left: a quarter of the way across is yellow, three quarters
    // is still background.
    EXPECT_GT(at(0.25f, 0.5f)[0], 200);
    EXPECT_EQ(at(0.75f, 0.5f), (testing::Pixel{0, 0, 0}));
}

TEST_F(GlScreenTest, PressedButtonShowsItsPressedTint) {
    GameObject& c = canvas();
    Button& b = ui::button(c, "Go", ui::fill(), "Nobody.Go");
    ColorBlock colours = b.colors();
    colours.pressedColor = rgba(1.f, 0.f, 0.f);
    // Without a fade the very next draw shows the full pressed tint; with one, the pixel could be
    // caught between the two colours.
    colours.fadeDuration = 0.f;
    b.setColors(colours);
    draw();
    const testing::Pixel normal = at(0.1f, 0.1f);
    b.setPressedState(true);
    draw();
    const testing::Pixel pressed = at(0.1f, 0.1f);
    // Green tells the states apart: it is high in the normal look and nearly gone under the pure
    // red tint, while red stays high.
    EXPECT_GT(normal[1], 200);
    EXPECT_LT(pressed[1], 40);
    EXPECT_GT(pressed[0], 200);
}

TEST_F(GlScreenTest, MissingFontLeavesScreensWithoutTextButDrawsTheRest) {
    // The capture must start before the device is installed, because the font error is logged then
    // and not at the first draw.
    LogCapture log;
    gl::GlDeviceOptions options;
    options.fontPath = "/nonexistent/font.ttf";
    installDevice(options);
    EXPECT_TRUE(log.contains("could not be opened", LogLevel::Error));
    GameObject& c = canvas();
    ui::text(c, "Label", ui::fill(), "TEXT", 90);
    ui::image(c, "Box", ui::rect({0.f, 0.f}, {100.f, 100.f}), colors::white);
    draw();
    EXPECT_GT(at(0.02f, 0.98f)[0], 200);
    // The box ends at 100 / 1280, about 0.08 of the width, so anything lit from 0.2 onwards could
    // only be text.
    EXPECT_EQ(countDifferent(0.2f, 0.f, 1.f, 1.f, {0, 0, 0}), 0);
}

TEST_F(GlScreenTest, AdvertPlaceholdersShowWhereTheServiceWouldPutThemInTheGivenLook) {
    gl::GlDeviceOptions options;
    options.adOverlay.fill = colors::green;
    options.adOverlay.largeBanner = "AD";
    installDevice(options);
    auto& ads = Adverts::install<RecordingAdService>(engine);
    draw();
    EXPECT_EQ(countDifferent(0.f, 0.f, 1.f, 1.f, {0, 0, 0}), 0);
    ads.showLargeBannerBottomLeft();
    draw();
    // 320 × 100 of the 1280 × 720 layout, in the bottom-left corner.
    EXPECT_GT(countDifferent(0.f, 0.87f, 0.24f, 1.f, {0, 0, 0}), 100);
    // The banner ends at 320 / 1280 = 0.25 of the width, so nothing may be lit from 0.3 onwards
    // until the interstitial is requested.
    EXPECT_EQ(countDifferent(0.3f, 0.f, 1.f, 1.f, {0, 0, 0}), 0);
    EXPECT_GT(at(0.12f, 0.97f)[1], 200) << "the banner is not filled in the look's colour";
    ads.showInterstitial();
    draw();
    EXPECT_GT(countDifferent(0.3f, 0.2f, 0.7f, 0.8f, {0, 0, 0}), 1000);
    const UiRect close = gl::interstitialCloseRect(Vec2(static_cast<float>(width()), static_cast<float>(height())));
    // The rectangle is in pixels with y upwards, so a large min.y together with a large min.x
    // means the upper right corner.
    EXPECT_GT(close.min.x, width() * 0.8f);
    EXPECT_GT(close.min.y, height() * 0.7f);
}

TEST_F(GlScreenTest, AHiddenLookDrawsNothingForAdvertsThoughTheyAreRequested) {
    gl::GlDeviceOptions options;
    options.adOverlay.visible = false;
    installDevice(options);
    auto& ads = Adverts::install<RecordingAdService>(engine);
    ads.showLargeBannerBottomLeft();
    ads.showInterstitial();
    draw();
    EXPECT_EQ(countDifferent(0.f, 0.f, 1.f, 1.f, {0, 0, 0}), 0);
    EXPECT_FALSE(ads.described().empty()) << "the requests are still recorded";
}

TEST_F(GlScreenTest, ScreenshotWritesAPngOfTheFrame) {
    testing::TempDir dir;
    ui::fillBar(canvas(), "Bar", ui::fill(), colors::red);
    engine.runFrame(1.0 / 60.0);
    const auto path = dir / "shot.png";
    ASSERT_TRUE(gl::saveScreenshot(path.string(), width(), height()));
    std::ifstream in(path, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    // A PNG starts with one byte that is not text, followed by the letters, hence the offset of 1.
    // The zeroed buffer makes a short read fail the comparison.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_GT(std::filesystem::file_size(path), 100u);

    LogCapture log;
    EXPECT_FALSE(gl::saveScreenshot((dir / "missing" / "folder" / "shot.png").string(), width(), height()));
    EXPECT_FALSE(gl::saveScreenshot((dir / "zero.png").string(), 0, height()));
    // One error for the folder that does not exist and one for the width of 0: each failed call
    // reports itself once.
    EXPECT_EQ(log.count(LogLevel::Error), 2u);
}

}  // namespace
}  // namespace bl
