#include "garage/paint_colors.h"

#include "core/entries.h"
#include "core/keys.h"
#include "platform/store/save_store.h"
#include "platform/traffic/run_settings.h"

namespace bl {
namespace {

// A coat of paint costs a third of a good run. Yellow is the factory paint, so it is free and
// first; the others keep the colours saves already hold (orange is pure red plus half of pure
// green, alpha included, as it always was, so it stays 1.5).
constexpr PaintRow kPaints[] = {
    {"Yellow", "Yellow", {0.95f, 0.78f, 0.1f, 1.f}, 0}, {"Orange", "Orange", {1.f, 0.5f, 0.f, 1.5f}, 300},
    {"Red", "Red", {1.f, 0.f, 0.f, 1.f}, 300},          {"Green", "Green", {0.f, 1.f, 0.f, 1.f}, 300},
    {"Blue", "Blue", {0.f, 0.f, 1.f, 1.f}, 300},        {"Black", "Black", {0.f, 0.f, 0.f, 1.f}, 300},
    {"White", "White", {1.f, 1.f, 1.f, 1.f}, 300},      {"Cyan", "Cyan", {0.f, 1.f, 1.f, 1.f}, 300},
    {"Magenta", "Magenta", {1.f, 0.f, 1.f, 1.f}, 300},  {"Pink", "Pink", {1.f, 0.f, 0.5f, 1.f}, 300},
};

}  // namespace

std::span<const PaintRow> paintRows() { return kPaints; }

const PaintRow* paintRow(std::string_view key) {
    for (const PaintRow& row : kPaints)
        if (row.key == key) return &row;
    return nullptr;
}

std::optional<Color> paintColor(std::string_view key) {
    if (const PaintRow* row = paintRow(key)) return row->colour;
    return std::nullopt;
}

Color factoryPaint() { return kPaints[0].colour; }

Color storedBodyPaint(std::string_view vehicle) {
    const Color fallback = toColor(RunSettings::instance().defaultBodyColor);
    const SaveStore* store = SaveStore::active();
    return store ? getColorEntry(*store, keys::bodyColor(vehicle), fallback) : fallback;
}

}  // namespace bl
