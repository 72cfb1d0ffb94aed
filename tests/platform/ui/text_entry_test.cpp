// The text field: its keypad and the keyboard both fill it, with its own symbols only and no
// more than it holds, shown in groups; delete, Enter and Escape do what they say.

#include "platform/ui/text_entry.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

namespace bl {
namespace {

class TextEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        engine.setBuildList({{"Field", nullptr}});
        ASSERT_TRUE(engine.startScene(0));
        GameObject& canvas = ui::canvas(engine.activeScene(), "Canvas");
        entry = &ui::textEntry(canvas, "Code", ui::centered({0.f, 200.f}, {600.f, 70.f}), "0123456789ABCDEF", 10);
        entry->groupSize = 5;
        entry->accept = [this] { ++accepted; };
        entry->cancel = [this] { ++cancelled; };
        ui::keypad(canvas, "Key", ui::centered({0.f, -100.f}, {900.f, 300.f}), *entry, 9, {96.f, 76.f}, 8.f);
        engine.runFrame(1.0 / 60.0);
    }
    void press(const std::string& key) { EXPECT_TRUE(engine.activeScene().system<UiSystem>().press(key)) << key; }
    /// Feeds the keyboard between two frames, as the window does, and runs the next.
    void keyboard(std::string_view typed, std::optional<Key> key = std::nullopt) {
        Input* input = Input::current();
        input->typeText(typed);
        if (key) input->keyDown(*key);
        engine.runFrame(1.0 / 60.0);
        if (key) input->keyUp(*key);
        engine.runFrame(1.0 / 60.0);
    }
    std::string shown() const { return entry->shown->text; }

    Engine engine;
    TextEntry* entry = nullptr;
    int accepted = 0;
    int cancelled = 0;
};

TEST_F(TextEntryTest, KeysAndTypingFillTheFieldWithItsOwnSymbolsUpToItsLength) {
    EXPECT_EQ(shown(), "_____-_____");
    press("KeyA");
    press("Key7");
    EXPECT_EQ(entry->value(), "A7");
    // Typing: capitals for letters, and what is not a symbol of the field (a dash, a space, a
    // letter past F, a character of another alphabet) passes over.
    keyboard("b-3 zé\tc");
    EXPECT_EQ(entry->value(), "A7B3C");
    EXPECT_EQ(shown(), "A7B3C-_____");
    keyboard("", Key::Backspace);
    press("KeyDelete");
    EXPECT_EQ(entry->value(), "A7B");
    // Full at ten: a paste of more keeps the first that fit, and further keys do nothing.
    keyboard("0123456789");
    EXPECT_EQ(entry->value(), "A7B0123456");
    press("KeyF");
    EXPECT_EQ(shown(), "A7B01-23456");
    entry->clear();
    press("KeyDelete");
    EXPECT_EQ(shown(), "_____-_____") << "deleting from nothing leaves nothing";
}

TEST_F(TextEntryTest, EnterAcceptsEscapeCancelsAndAHiddenFieldHearsNoKeys) {
    keyboard("", Key::Enter);
    EXPECT_EQ(accepted, 1);
    keyboard("", Key::Escape);
    EXPECT_EQ(cancelled, 1);
    // Off the screen, the keyboard is not its own.
    entry->gameObject().setActive(false);
    keyboard("ab", Key::Enter);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(entry->value(), "");
    // A look-alike reader of the screen's own.
    entry->gameObject().setActive(true);
    entry->readTyped = [](char c) { return c == 'o' || c == 'O' ? '0' : static_cast<char>(std::toupper(c)); };
    keyboard("oO1");
    EXPECT_EQ(entry->value(), "001");
}

}  // namespace
}  // namespace bl
