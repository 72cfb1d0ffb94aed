#pragma once
// Writing the race screen's texts without touching the heap in a steady frame: texts are put
// together in a fixed buffer and copied into a widget only when they differ from what it
// shows (a widget's string keeps its capacity, so an equal or shorter text reuses it).

#include <array>
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/engine/ref.h"
#include "platform/ui/graphic.h"

namespace bl::raceui {

/// A text assembled from pieces, cut at the buffer's end (no race text comes near it).
class Line {
public:
    Line() = default;
    explicit Line(std::string_view first) { add(first); }

    Line& add(std::string_view piece) {
        const std::size_t room = buffer_.size() - size_;
        const std::size_t n = piece.size() < room ? piece.size() : room;
        piece.copy(buffer_.data() + size_, n);
        size_ += n;
        return *this;
    }
    Line& add(long long number) {
        char digits[24];
        auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number);
        if (ec == std::errc()) add(std::string_view(digits, static_cast<std::size_t>(end - digits)));
        return *this;
    }
    Line& add(int number) { return add(static_cast<long long>(number)); }

    std::string_view view() const { return {buffer_.data(), size_}; }
    operator std::string_view() const { return view(); }

private:
    std::array<char, 160> buffer_{};
    std::size_t size_ = 0;
};

/// Writes the text if the widget is there and shows something else.
inline void write(Text* widget, std::string_view text) {
    if (widget && widget->text != text) widget->text.assign(text.data(), text.size());
}
inline void write(const Ref<Text>& widget, std::string_view text) { write(widget.get(), text); }

}  // namespace bl::raceui
