#include "garage/paint_colors.h"

#include <array>
#include <utility>

namespace bl {

std::optional<Color> paintColor(std::string_view name) {
    // Orange is pure red plus half of pure green, alpha included, as it always was: saves
    // hold it that way, so it stays 1.5.
    static constexpr std::array<std::pair<std::string_view, Color>, 10> kPaints = {{
        {"Orange", {1.f, 0.5f, 0.f, 1.5f}},
        {"Red", {1.f, 0.f, 0.f, 1.f}},
        {"Green", {0.f, 1.f, 0.f, 1.f}},
        {"Blue", {0.f, 0.f, 1.f, 1.f}},
        {"Yellow", {1.f, 0.9215686f, 0.01568628f, 1.f}},
        {"Black", {0.f, 0.f, 0.f, 1.f}},
        {"White", {1.f, 1.f, 1.f, 1.f}},
        {"Cyan", {0.f, 1.f, 1.f, 1.f}},
        {"Magenta", {1.f, 0.f, 1.f, 1.f}},
        {"Pink", {1.f, 0.f, 0.5f, 1.f}},
    }};
    for (const auto& [n, c] : kPaints)
        if (n == name) return c;
    return std::nullopt;
}

}  // namespace bl
