#pragma once
// A field a player fills in, by touch first: an on-screen keypad of the symbols it takes, one
// button a symbol, with a delete key, and on a desktop the keyboard too (typing, Backspace,
// Enter to accept, Escape to give up). The field keeps only symbols it takes, up to its length,
// and shows what is still to come as underscores in groups, so a long code reads as it was
// written down. What OK and CANCEL do is the screen's own: it hands the field `accept` and
// `cancel`.
//
//     TextEntry& code = ui::textEntry(box, "Code", ui::at(...), "0123456789ABC", 20);
//     ui::keypad(box, "Keys", ui::at(...), code, 8, {96, 80}, 10);

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/ui_authoring.h"

namespace bl {

class Text;

class TextEntry : public Component {
    BL_COMPONENT(TextEntry)
public:
    /// The symbols the field takes, as they are shown.
    std::string symbols;
    std::size_t maxLength = 20;
    /// Shown symbols come in groups this long with separator between them (0: no groups).
    std::size_t groupSize = 0;
    char separator = '-';
    /// What a typed character stands for: a symbol of the field, or 0 to pass over it. By
    /// default a letter stands for its capital, and only the field's own symbols count.
    std::function<char(char)> readTyped;
    /// Enter (or the screen's OK) and Escape.
    std::function<void()> accept;
    std::function<void()> cancel;
    /// The text that shows the field.
    Ref<Text> shown;

    const std::string& value() const { return value_; }
    /// Replaces what the field holds, kept to what it takes.
    void setValue(std::string_view text);
    /// One symbol on the end (bound to the keypad's keys); ignored when full or not a symbol.
    void type(std::string symbol);
    /// Takes off the last symbol.
    void erase();
    void clear();
    bool full() const { return value_.size() >= maxLength; }
    /// What the field shows: the symbols so far, underscores for the rest, in groups.
    std::string display() const;

protected:
    void start() override { refresh(); }
    /// The keyboard, while the field is on screen.
    void update() override;

private:
    void add(char c);
    void refresh();

    std::string value_;
};

namespace ui {

/// The field: a dark box with the text that shows it.
TextEntry& textEntry(GameObject& parent, std::string name, const Layout& layout, std::string symbols,
                     std::size_t maxLength, int fontSize = 40);
/// A key for each of the field's symbols, columns to a row from the top left of the layout, and
/// a delete key ("<name>Delete") after the last; each key is "<name><symbol>".
GameObject& keypad(GameObject& parent, std::string name, const Layout& layout, TextEntry& entry, int columns,
                   Vec2 keySize, float gap);

}  // namespace ui
}  // namespace bl
