/*
 * Holds the process-wide table of builders by name, which Scene::instantiate looks up to fill a
 * new object.
 */
#include "platform/engine/templates.h"

#include <map>

namespace bl {
namespace {
std::map<std::string, Templates::Builder, std::less<>>& registry() {
    static std::map<std::string, Templates::Builder, std::less<>> r;
    return r;
}
}  // namespace

void Templates::add(std::string name, Builder builder) { registry()[std::move(name)] = std::move(builder); }

bool Templates::has(std::string_view name) { return registry().find(name) != registry().end(); }

// The pointer leads into the map itself: adding other names leaves it valid, replacing this one
// changes the builder behind it, and clear ends it.
const Templates::Builder* Templates::find(std::string_view name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : &it->second;
}

std::vector<std::string> Templates::names() {
    std::vector<std::string> out;
    for (const auto& [name, builder] : registry()) out.push_back(name);
    return out;
}

void Templates::clear() { registry().clear(); }

}  // namespace bl
