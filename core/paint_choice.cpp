/*
 * Passes a scheme index that is in range straight through and turns any other into 0. A static
 * list of scene serial, slot and value, shared by all callers, keeps a repeated bad entry quiet.
 */
#include "core/paint_choice.h"

#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace bl {

int checkedPaintScheme(std::string_view slotKey, int stored, int schemeCount) {
    if (stored >= 0 && stored < schemeCount) return stored;
    // Only damaged saves reach here, so the list stays a handful long.
    static std::vector<std::tuple<std::uint64_t, std::string, int>> told;
    const Engine* engine = Engine::current();
    // With no engine or no scene the serial is 0, so such calls share one warning per slot and
    // value.
    const std::uint64_t scene = engine && engine->hasScene() ? const_cast<Engine*>(engine)->activeScene().serial() : 0;
    for (const auto& [s, key, value] : told)
        if (s == scene && key == slotKey && value == stored) return 0;
    if (told.size() > 64) told.clear();
    told.emplace_back(scene, std::string(slotKey), stored);
    log::warning("Paint slot \"" + std::string(slotKey) + "\" holds " + std::to_string(stored) +
                 ", which has no scheme; painting scheme 0");
    return 0;
}

}  // namespace bl
