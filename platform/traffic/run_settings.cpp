/*
 * Builds the shared run settings and car catalogue on first use, one of each per process.
 */
#include "platform/traffic/run_settings.h"

namespace bl {

RunSettings& RunSettings::instance() {
    static RunSettings settings;
    return settings;
}

const PlayerCarEntry* PlayerCarCatalog::at(int index) const {
    if (index < 0 || index >= static_cast<int>(cars.size())) return nullptr;
    // Points into the vector itself, so adding or removing cars can invalidate it.
    return &cars[static_cast<std::size_t>(index)];
}

PlayerCarCatalog& PlayerCarCatalog::instance() {
    static PlayerCarCatalog catalog;
    return catalog;
}

}  // namespace bl
