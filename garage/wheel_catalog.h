#pragma once
// The wheels the shop sells, in the shop's order: each one's template, whether every vehicle
// owns it from the start, and its price. Filled once at start-up from the wheel table
// (scenes/wheels.cpp); the shop, the modification applier and the item buttons read it, and a
// stored wheel is an index into it.

#include <string>
#include <vector>

namespace bl {

struct WheelEntry {
    std::string templateName;
    bool unlocked = false;
    int price = 0;
};

struct WheelCatalog {
    std::vector<WheelEntry> wheels;

    /// The entry at index, or null when the index is outside the catalogue.
    const WheelEntry* at(int index) const;
    static WheelCatalog& instance();
};

}  // namespace bl
