/*
 * Builds small scenes with the ui:: helpers and checks what reaches a component when their widgets
 * are used. Widgets are driven by name through UiSystem::press, by point through tap and buttonAt,
 * by pointer id through pointerDown, pointerMove and pointerUp, or through the Input service and
 * whole frames. A binding such as "UiProbe.Pick" names a registered operation, and the probe
 * writes its calls down as text, so order and argument are checked together. Points are in pixels
 * with y growing upwards from the bottom-left corner, which the expected hits on anchored widgets
 * depend on.
 */
#include <cmath>

#include <gtest/gtest.h>

#include <limits>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene.h"
#include "platform/input/input.h"
#include "platform/render/render_device.h"
#include "platform/ui/ui_authoring.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/ui_system.h"

namespace bl {

// A stand-in for a game component whose operations buttons are bound to.
class UiProbe : public Component {
    BL_COMPONENT(UiProbe)
public:
    void Hit() { calls.push_back("Hit"); }
    void Pick(int i) { calls.push_back("Pick " + std::to_string(i)); }
    void Rename(std::string s) { calls.push_back("Rename " + s); }
    // std::to_string prints a float with six decimals, so a level of 1 is recorded as "Level
    // 1.000000".
    void Level(float v) { calls.push_back("Level " + std::to_string(v)); }
    // The lower-case spelling is part of the operation's name: the registration below and the
    // horn's binding string must match it exactly.
    void pointerdown() { calls.push_back("down"); }
    void pointerUp() { calls.push_back("up"); }
    // Grows in call order through a whole test and is not cleared between steps, so a later
    // expectation lists the earlier calls too.
    std::vector<std::string> calls;
};
// Registration is what lets a binding string find the method. The ARG form also fixes the
// argument's type, which is how text handed to Pick can be refused.
BL_OPERATION(UiProbe, Hit);
BL_OPERATION_ARG(UiProbe, Pick, int);
BL_OPERATION_ARG(UiProbe, Rename, std::string);
BL_OPERATION_ARG(UiProbe, Level, float);
BL_OPERATION(UiProbe, pointerdown);
BL_OPERATION(UiProbe, pointerUp);

namespace {

// The canvas layout's own size, so the scale is 1 and one layout unit is one pixel: a widget
// centred at {0, 0} sits at {640, 360}.
constexpr Vec2 kScreen{1280.f, 720.f};

// Googletest makes a new fixture for each test, so the engine, the scene and the probe's record
// start afresh.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        engine.setBuildList({{"Menu", nullptr}});
        // A fatal failure here makes googletest skip the test body, so no test runs with probe
        // still null.
        ASSERT_TRUE(engine.startScene(0));
        probe = scene().createObject("Handler").addComponent<UiProbe>();
    }
    Scene& scene() { return engine.activeScene(); }
    UiSystem& ui() { return scene().system<UiSystem>(); }

    Engine engine;
    // Not owned: it points at the component on the scene's Handler object.
    UiProbe* probe = nullptr;
};

TEST_F(UiTest, AButtonPressedByNameRunsItsOperationWithItsArgument) {
    GameObject& menu = ui::canvas(scene(), "Menu");
    ui::button(menu, "Car3", ui::centered({0, 0}, {100, 50}), "UiProbe.Pick", 3);
    ui::button(menu, "Garage", ui::centered({0, 100}, {100, 50}), "UiProbe.Rename", std::string("MainMenu"));
    // also() adds a second binding to the same button; one press runs both in the order they were
    // added, giving "Hit" and then "Pick 7".
    ui::also(ui::button(menu, "Both", ui::centered({0, -100}, {100, 50}), "UiProbe.Hit"), "UiProbe.Pick", 7);

    EXPECT_TRUE(ui().press("Car3"));
    // A path from the canvas finds a button as well as its bare name does.
    EXPECT_TRUE(ui().press("Menu/Garage"));
    EXPECT_TRUE(ui().press("Both"));
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Pick 3", "Rename MainMenu", "Hit", "Pick 7"}));

    LogCapture logs;
    EXPECT_FALSE(ui().press("Nope"));
    EXPECT_TRUE(logs.contains("No button named Nope", LogLevel::Error));
}

TEST_F(UiTest, BadBindingsAreReportedNotRun) {
    // Opened before the buttons are built, because the first expected warning comes while they are
    // being bound.
    LogCapture logs;
    GameObject& menu = ui::canvas(scene(), "Menu");
    ui::button(menu, "Typo", ui::centered({0, 0}, {100, 50}), "UiProbe.Hitt");
    ui::button(menu, "WrongArg", ui::centered({0, 0}, {100, 50}), "UiProbe.Pick", std::string("three"));
    // The other bindings name no object and still find the probe on Handler; naming this one ties
    // the binding to an object that has no UiProbe.
    GameObject& elsewhere = scene().createObject("NoProbeHere");
    ui::button(menu, "NoTarget", ui::centered({0, 0}, {100, 50}), "UiProbe.Hit", elsewhere);
    // Checked before any press: the misspelt name must already be noticed when the button is made.
    EXPECT_TRUE(logs.contains("which no component offers", LogLevel::Warning));
    for (const char* name : {"Typo", "WrongArg", "NoTarget"}) ui().press(name);
    EXPECT_TRUE(probe->calls.empty());
    EXPECT_TRUE(logs.contains("No operation UiProbe.Hitt", LogLevel::Error));
    EXPECT_TRUE(logs.contains("takes int, given text", LogLevel::Error));
    EXPECT_TRUE(logs.contains("its object has no such component", LogLevel::Error));
}

TEST_F(UiTest, HiddenDisabledOrSwitchedOffButtonsCannotBeTappedOrPressed) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; they work only
        // on the canvas and button passed in.
        void (*breakIt)(GameObject& canvas, Button& button);
    };
    const Case cases[] = {
        {"button hidden", [](GameObject&, Button& b) { b.gameObject().setActive(false); }},
        {"parent page hidden", [](GameObject&, Button& b) { b.gameObject().parent()->setActive(false); }},
        {"canvas disabled", [](GameObject& c, Button&) { c.getComponent<Canvas>()->setEnabled(false); }},
        {"not interactable", [](GameObject&, Button& b) { b.setInteractable(false); }},
        {"button component off", [](GameObject&, Button& b) { b.setEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& canvas = ui::canvas(scene(), "Menu");
        GameObject& page = ui::group(canvas, "Page");
        Button& b = ui::button(page, "Go", ui::centered({0, 0}, {200, 100}), "UiProbe.Hit");
        // Proves the button can be hit before the case changes anything, so the refusals below
        // come from that change alone.
        ASSERT_EQ(ui().buttonAt({640, 360}, kScreen), &b);
        c.breakIt(canvas, b);
        EXPECT_FALSE(ui().tap({640, 360}, kScreen));
        EXPECT_FALSE(b.press());
        EXPECT_FALSE(ui().press("Go"));
        EXPECT_TRUE(probe->calls.empty());
        // The next case reuses the names Menu and Go, so the old canvas is destroyed and a
        // zero-length frame run before new ones are built.
        scene().destroy(canvas);
        engine.runFrame(0.0);
    }
}

TEST_F(UiTest, TheTopmostWidgetTakesTheTap) {
    GameObject& low = ui::canvas(scene(), "Low", 0);
    GameObject& high = ui::canvas(scene(), "High", 5);
    // Made after the high canvas, but its sort order keeps it below.
    Button& under = ui::button(low, "Under", ui::centered({0, 0}, {400, 400}), "UiProbe.Pick", 1);
    Button& over = ui::button(high, "Over", ui::centered({0, 0}, {100, 100}), "UiProbe.Pick", 2);
    EXPECT_EQ(ui().buttonAt({640, 360}, kScreen), &over);
    // 800 is 160 right of the centre: outside Over, which reaches 50 to each side, but inside
    // Under, which reaches 200.
    EXPECT_EQ(ui().buttonAt({800, 360}, kScreen), &under);

    // Within a canvas the later sibling is drawn on top.
    Button& later = ui::button(low, "Later", ui::centered({100, 0}, {100, 100}), "UiProbe.Pick", 3);
    // Later covers x 690 to 790, so it overlaps Under here but stays clear of Over, which ends at
    // 690.
    EXPECT_EQ(ui().buttonAt({740, 360}, kScreen), &later);

    // A panel drawn over buttons stops their taps; a label on a button does not.
    GameObject& modal = ui::panel(high, "NotEnoughMoney");
    EXPECT_FALSE(ui().tap({800, 360}, kScreen));
    modal.setActive(false);
    ui::text(over.gameObject(), "Label", ui::fill(), "GO");
    EXPECT_TRUE(ui().tap({640, 360}, kScreen));
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Pick 2"});

    // A hidden top button lets the tap through to the one beneath.
    over.gameObject().setActive(false);
    // Later starts at x 690, so with Over hidden the widget left at 640 is Under.
    EXPECT_TRUE(ui().tap({640, 360}, kScreen));
    EXPECT_EQ(probe->calls.back(), "Pick 1");
}

TEST_F(UiTest, LayoutScalesWithTheScreenAndKeepsCornersInCorners) {
    GameObject& c = ui::canvas(scene(), "Hud");
    // The offset puts the button's own top-right corner 10 units in from the screen's, so it
    // covers 10 to 90 units from each edge.
    Button& pause = ui::button(c, "Pause", ui::at(ui::Anchor::TopRight, {-10, -10}, {80, 80}), "UiProbe.Hit");
    for (Vec2 screen : {Vec2(1280, 720), Vec2(2400, 1080), Vec2(800, 800), Vec2(640, 360)}) {
        SCOPED_TRACE(screen.x);
        float scale = c.getComponent<Canvas>()->scaleFactor(screen);
        // The button's centre: 50 units in from the top-right corner on each axis.
        Vec2 centre = screen - Vec2(50.f) * scale;
        EXPECT_EQ(ui().buttonAt(centre, screen), &pause);
        // 100 units in is 10 past the button's far edge, so a button scaled too large would be
        // caught here.
        EXPECT_EQ(ui().buttonAt(screen - Vec2(100.f) * scale, screen), nullptr);
    }
    EXPECT_FLOAT_EQ(c.getComponent<Canvas>()->scaleFactor({2560, 1440}), 2.f);
    // The whole 1280 × 720 layout fits on a 20:9 phone and a 4:3 tablet: room is added at the
    // sides or above and below, never taken away.
    for (Vec2 screen : {Vec2(1600, 720), Vec2(2400, 1080), Vec2(960, 720), Vec2(1024, 768)}) {
        SCOPED_TRACE(screen.x);
        // The canvas size in layout units: 2400 × 1080 scales by 1.5 to 1600 × 720, and 1024 × 768
        // by 0.8 to 1280 × 960.
        const Vec2 size = c.getComponent<Canvas>()->sizeFor(screen);
        EXPECT_GE(size.x, 1280.f - 0.01f);
        EXPECT_GE(size.y, 720.f - 0.01f);
        // One axis must match exactly, which makes the scale the largest at which the layout still
        // fits.
        EXPECT_TRUE(std::abs(size.x - 1280.f) < 0.01f || std::abs(size.y - 720.f) < 0.01f);
    }
}

TEST_F(UiTest, ButtonListingShowsPathStateAndBinding) {
    GameObject& menu = ui::canvas(scene(), "Menu");
    GameObject& shop = ui::group(menu, "Shop");
    ui::button(shop, "Buy", ui::centered({0, 0}, {100, 50}), "UiProbe.Pick", 2);
    Button& sell = ui::button(menu, "Sell", ui::centered({0, 0}, {100, 50}), "UiProbe.Rename", std::string("x"));
    sell.setInteractable(false);
    shop.setActive(false);
    // Hidden buttons are listed too. Buy is hidden only through its parent and still counts as
    // interactable, since the two states are separate; a text argument is quoted and a number is
    // not.
    const std::vector<std::string> expected = {
        "Menu/Shop/Buy  hidden  interactable  UiProbe.Pick(2)",
        "Menu/Sell  active  not interactable  UiProbe.Rename(\"x\")",
    };
    EXPECT_EQ(ui().describeButtons(), expected);
}

TEST_F(UiTest, PointerDownAndUpReachTheHornThroughInput) {
    // Connects the Input service to the UI; the touches below go to Input and reach the widgets
    // when a frame runs.
    enableUiInput(engine);
    GameObject& hud = ui::canvas(scene(), "Hud");
    Button& horn = ui::button(hud, "Horn", ui::at(ui::Anchor::BottomRight, {-20, 20}, {120, 120}), "UiProbe.Hit");
    ui::pointerEvents(horn.gameObject(), "UiProbe.pointerdown", "UiProbe.pointerUp");
    Input& in = engine.service<Input>();
    // The horn covers x 1140 to 1260 and y 20 to 140, so its centre is 80 in from the right and 80
    // up.
    Vec2 onHorn{1280 - 80, 80};

    in.touchDown(0, onHorn);
    engine.runFrame(1.0 / 60.0);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"down"});
    EXPECT_EQ(horn.state(), SelectionState::Pressed);
    engine.runFrames(10, 1.0 / 60.0);  // held
    // Lifted off the button: the trigger still lets go, but it is no click.
    in.touchMove(0, {100, 600});
    in.touchUp(0, {100, 600});
    engine.runFrames(2, 1.0 / 60.0);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"down", "up"}));

    // A quick tap with the mouse clicks.
    in.mouseMove(onHorn);
    in.mouseDown(MouseButton::Left);
    // Pressed and released before any frame has run: both halves must still arrive, in order.
    in.mouseUp(MouseButton::Left);
    engine.runFrames(2, 1.0 / 60.0);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"down", "up", "down", "up", "Hit"}));
}

TEST_F(UiTest, AThumbSlidingBetweenPadsHoldsThePadUnderItAndTheOtherThumbKeepsItsOwn) {
    GameObject& hud = ui::canvas(scene(), "Hud");
    // Makes a 130-unit square pad standing 20 above the bottom edge, so y 85 is the middle of
    // each; x is its left edge.
    auto pad = [&](const char* name, float x, bool slides) -> EventTrigger& {
        GameObject& p = ui::panel(hud, name, ui::at(ui::Anchor::BottomLeft, {x, 20}, {130, 130}), Rgba{});
        EventTrigger& t = ui::pointerEvents(p, "", "");
        t.slideOn = slides;
        return t;
    };
    EventTrigger& left = pad("Left", 20, true);
    EventTrigger& right = pad("Right", 170, true);
    EventTrigger& plain = pad("Plain", 320, false);
    EventTrigger& gas = pad("Gas", 1000, true);
    // Held states in the order left, right, plain, gas.
    auto held = [&] { return std::vector<bool>{left.isHeld(), right.isHeld(), plain.isHeld(), gas.isHeld()}; };

    ui().pointerDown(1, {85, 85}, kScreen);    // left thumb on <
    ui().pointerDown(2, {1065, 85}, kScreen);  // right thumb on GAS
    EXPECT_EQ(held(), (std::vector<bool>{true, false, false, true}));
    // Left ends at 150 and Right begins at 170, so 160 is on neither.
    ui().pointerMove(1, {160, 85}, kScreen);  // the gap between the pads: still <
    EXPECT_EQ(held(), (std::vector<bool>{true, false, false, true}));
    ui().pointerMove(1, {235, 85}, kScreen);  // onto >
    EXPECT_EQ(held(), (std::vector<bool>{false, true, false, true}));
    ui().pointerMove(1, {385, 85}, kScreen);  // a widget that takes no slides keeps >
    EXPECT_EQ(held(), (std::vector<bool>{false, true, false, true}));
    ui().pointerMove(1, {85, 85}, kScreen);  // and back to <
    EXPECT_EQ(held(), (std::vector<bool>{true, false, false, true}));
    ui().pointerUp(1, {85, 85}, kScreen);
    EXPECT_EQ(held(), (std::vector<bool>{false, false, false, true}));

    // The system takes every finger at once: nothing stays held.
    ui().pointerDown(1, {235, 85}, kScreen);
    // Finger 2 has been on Gas since the start, so this must release both fingers' pads, not just
    // the latest.
    ui().cancelAllPresses();
    EXPECT_EQ(held(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(UiTest, APadShownAgainUnderAFingerThatNeverLiftedPressesAgain) {
    // A race's pedals hide during the count-down and come back at GO: a thumb held on GAS all
    // the while must drive, and lifting it afterwards lets go once.
    GameObject& hud = ui::canvas(scene(), "Hud");
    GameObject& p = ui::panel(hud, "Gas", ui::at(ui::Anchor::BottomLeft, {1000, 20}, {130, 130}), Rgba{});
    EventTrigger& gas = ui::pointerEvents(p, "", "");
    int downs = 0, ups = 0;
    gas.pointerDown.subscribe(gas, [&] { ++downs; });
    gas.pointerUp.subscribe(gas, [&] { ++ups; });

    ui().pointerDown(2, {1065, 85}, kScreen);
    hud.setActive(false);
    // No frame runs between hiding and showing, so the second press has to come from the
    // activation itself.
    hud.setActive(true);
    EXPECT_EQ(downs, 2) << "pressed again when shown";
    EXPECT_TRUE(gas.isHeld());
    ui().pointerUp(2, {1065, 85}, kScreen);
    // Two presses but one release: hiding and lifting together must not report pointerUp twice.
    EXPECT_EQ(ups, 1);

    // Lifted while hidden: nothing is pressed when it comes back.
    ui().pointerDown(2, {1065, 85}, kScreen);
    hud.setActive(false);
    ui().pointerUp(2, {1065, 85}, kScreen);
    hud.setActive(true);
    // The third press is the one made just before hiding; showing the pad adds none.
    EXPECT_EQ(downs, 3);
    EXPECT_FALSE(gas.isHeld());
}

TEST_F(UiTest, ColourSetTintsTheTargetByStateAndCanBeRewritten) {
    GameObject& menu = ui::canvas(scene(), "Menu");
    Button& b = ui::button(menu, "Paint", ui::centered({0, 0}, {100, 100}), "UiProbe.Hit");
    Image* img = b.gameObject().getComponent<Image>();
    ColorBlock block = b.colors();
    block.pressedColor = rgba(1.f, 0.f, 0.f);
    block.colorMultiplier = 0.5f;
    block.fadeDuration = 0.2f;
    b.setColors(block);
    EXPECT_EQ(b.colors(), block);

    ui().pointerDown(0, {640, 360}, kScreen);
    engine.runFrames(6, 0.02);  // 0.12 s of 0.2: half-way there
    EXPECT_GT(img->tint().g, 0.f);
    // Brings the total to 0.32 s, past the 0.2 s fade, so the tint has settled.
    engine.runFrames(10, 0.02);
    // The multiplier scales alpha along with the colour: opaque red times 0.5 is (0.5, 0, 0, 0.5),
    // shown unchanged over a white image.
    EXPECT_EQ(img->displayedColor(), rgba(0.5f, 0.f, 0.f, 0.5f));
    ui().pointerUp(0, {640, 360}, kScreen);
    // After the release the button stays selected and does not fall back to its normal state.
    EXPECT_EQ(b.state(), SelectionState::Selected);

    b.setInteractable(false);
    engine.runFrames(20, 0.02);
    EXPECT_EQ(img->tint(), block.disabledColor * 0.5f);
    // The widget's own colour is the author's; the tint never overwrites it.
    EXPECT_EQ(img->color, colors::white);
}

TEST_F(UiTest, SliderAndFillKeepTheirRangeAndReportChanges) {
    GameObject& menu = ui::canvas(scene(), "Menu");
    Slider& s = ui::slider(menu, "Volume", ui::centered({0, 0}, {400, 40}), 0.25f, "UiProbe.Level");
    EXPECT_FLOAT_EQ(s.fillImage->fillAmount(), 0.25f);
    s.setValue(2.f);
    // 2 is clamped before it is reported, so the probe sees 1. The starting 0.25 is not reported
    // at all.
    EXPECT_EQ(s.value(), 1.f);
    s.setValue(1.f);  // unchanged: no second report
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Level 1.000000"});
    // Dragged by a finger from its left end (x 440 at 1280 × 720).
    ui().pointerDown(0, {440 + 100, 360}, kScreen);
    // The slider spans x 440 to 840, so 100 pixels in is 100 / 400 = 0.25.
    EXPECT_FLOAT_EQ(s.value(), 0.25f);
    // Far outside the slider: the drag still holds it, and the value stops at 0.
    ui().pointerMove(0, {0, 360}, kScreen);
    EXPECT_EQ(s.value(), 0.f);
    ui().pointerUp(0, {0, 360}, kScreen);

    Image& bar = ui::fillBar(menu, "Nitro", ui::fill(), colors::blue, 0.5f);
    LogCapture logs;
    // The order matters: 1.5 leaves the bar at 1, and NaN, which compares false with both limits,
    // must then be refused and leave that 1 in place.
    for (float v : {-0.5f, 1.5f, std::numeric_limits<float>::quiet_NaN()}) bar.setFillAmount(v);
    EXPECT_EQ(bar.fillAmount(), 1.f);
    EXPECT_TRUE(logs.contains("not a number"));
}

}  // namespace
}  // namespace bl
