/*
 * Holds one line of symbols and redraws it as text whenever it changes. Keyboard characters and
 * setValue go through add, which filters them, while keypad buttons reach type and erase by their
 * operation names. Both ways append to the same value_ under the same length and symbol checks.
 * add leaves the redraw to its caller, so a whole run of characters costs one refresh. The ui
 * helpers build the box first and then the keypad, which reads the entry's symbols to make its
 * keys.
 */
#include "platform/ui/text_entry.h"

#include <cctype>

#include "platform/engine/game_object.h"
#include "platform/engine/operations.h"
#include "platform/input/input.h"
#include "platform/ui/graphic.h"

namespace bl {

BL_OPERATION_ARG(TextEntry, type, std::string);
BL_OPERATION(TextEntry, erase);
BL_OPERATION(TextEntry, clear);

void TextEntry::add(char c) {
    // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
    // first.
    const char symbol = readTyped ? readTyped(c) : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (symbol == 0 || full() || symbols.find(symbol) == std::string::npos) return;
    value_.push_back(symbol);
}

void TextEntry::setValue(std::string_view text) {
    value_.clear();
    // Characters the field doesn't take are skipped, not fatal: with symbols "0123456789ABC",
    // "12-ab" becomes "12AB". Text past maxLength is dropped.
    for (char c : text) add(c);
    refresh();
}

void TextEntry::type(std::string symbol) {
    // A key's symbol is taken as it stands, not read as typing would be.
    if (symbol.size() != 1 || full() || symbols.find(symbol[0]) == std::string::npos) return;
    value_.push_back(symbol[0]);
    refresh();
}

void TextEntry::erase() {
    if (value_.empty()) return;
    value_.pop_back();
    refresh();
}

void TextEntry::clear() {
    value_.clear();
    refresh();
}

std::string TextEntry::display() const {
    std::string out;
    // Room for the worst case, groupSize 1, which puts a separator before each symbol but the
    // first.
    out.reserve(maxLength * 2);
    for (std::size_t i = 0; i < maxLength; ++i) {
        // With groupSize 4, maxLength 8 and the value "12345" this gives "1234-5___". The i > 0
        // test keeps a separator off the front.
        if (groupSize > 0 && i > 0 && i % groupSize == 0) out.push_back(separator);
        out.push_back(i < value_.size() ? value_[i] : '_');
    }
    return out;
}

void TextEntry::refresh() {
    if (Text* t = shown.get()) t->text = display();
}

void TextEntry::update() {
    const Input* input = Input::current();
    if (!input) return;
    if (!input->typedText().empty()) {
        const std::size_t before = value_.size();
        for (char c : input->typedText()) add(c);
        // add only ever appends, so an unchanged size means an unchanged value.
        if (value_.size() != before) refresh();
    }
    if (input->getKeyDown(Key::Backspace)) erase();
    // The callbacks may close the screen the field is on; nothing of it is read after them.
    if (input->getKeyDown(Key::Enter) && accept) {
        accept();
        return;
    }
    if (input->getKeyDown(Key::Escape) && cancel) cancel();
}

namespace ui {

TextEntry& textEntry(GameObject& parent, std::string name, const Layout& layout, std::string symbols,
                     std::size_t maxLength, int fontSize) {
    GameObject& box = panel(parent, name, layout, rgba(0.f, 0.f, 0.f, 0.85f));
    // The field is read, not tapped: the keys are the way in.
    box.getComponent<Image>()->raycastTarget = false;
    Text& shown = text(box, "Value", fill(), {}, fontSize);
    auto* entry = box.addComponentWith<TextEntry>([&](TextEntry& e) {
        e.symbols = std::move(symbols);
        e.maxLength = maxLength;
        e.shown = &shown;
    });
    return *entry;
}

GameObject& keypad(GameObject& parent, std::string name, const Layout& layout, TextEntry& entry, int columns,
                   Vec2 keySize, float gap) {
    GameObject& pad = group(parent, name, layout);
    int i = 0;
    // Row and column come from the index; y is negative because it grows upwards and rows go down.
    // With 8 columns, 96 by 80 keys and a gap of 10, index 9 lands at (106, -90).
    auto slot = [&](int index) {
        const float x = static_cast<float>(index % columns) * (keySize.x + gap);
        const float y = -static_cast<float>(index / columns) * (keySize.y + gap);
        return at(Anchor::TopLeft, {x, y}, keySize);
    };
    for (char symbol : entry.symbols) {
        const std::string s(1, symbol);
        Button& key = button(pad, name + s, slot(i++), "TextEntry.type", entry, s, s);
        if (Text* t = key.gameObject().getComponentInChildren<Text>(true)) {
            t->fontSize = 34;
            t->bold = true;
        }
    }
    // i now stands one past the last symbol, so the delete key takes the next free slot.
    button(pad, name + "Delete", slot(i), "TextEntry.erase", entry, {}, "DEL");
    return pad;
}

}  // namespace ui
}  // namespace bl
