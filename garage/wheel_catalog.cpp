/*
 * Serves one shared wheel list, created empty on first use, through a bounds-checked lookup.
 */
#include "garage/wheel_catalog.h"

namespace bl {

const WheelEntry* WheelCatalog::at(int index) const {
    if (index < 0 || index >= static_cast<int>(wheels.size())) return nullptr;
    // Points into the vector, so growing the list can invalidate it.
    return &wheels[static_cast<std::size_t>(index)];
}

WheelCatalog& WheelCatalog::instance() {
    static WheelCatalog catalog;
    return catalog;
}

}  // namespace bl
