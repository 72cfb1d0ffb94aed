/*
 * Implements material copies and colour changes, plus a process-wide table of materials by name.
 * Library calls take one mutex, which guards the table but not the materials it hands out.
 */
#include "platform/render/material.h"

#include <map>
#include <mutex>

namespace bl {

MaterialRef Material::clone() const {
    auto copy = std::make_shared<Material>(*this);
    copy->name_ = name_ + " (Instance)";
    // The copy counts its own changes from zero, whatever the source had reached.
    copy->version_ = 0;
    return copy;
}

void Material::setColor(Rgba color) {
    color_ = color;
    ++version_;
}

namespace {
struct Library {
    std::mutex mutex;
    // The transparent comparator allows lookups by string_view without building a string.
    std::map<std::string, MaterialRef, std::less<>> byName;
};
Library& library() {
    static Library lib;
    return lib;
}
}  // namespace

// The colour counts only on first creation; a later call with another colour gets the existing
// material unchanged.
MaterialRef MaterialLibrary::shared(std::string_view name, Rgba color) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    auto it = lib.byName.find(name);
    if (it != lib.byName.end()) return it->second;
    auto m = Material::create(std::string(name), color);
    lib.byName.emplace(std::string(name), m);
    return m;
}

MaterialRef MaterialLibrary::find(std::string_view name) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    auto it = lib.byName.find(name);
    return it == lib.byName.end() ? nullptr : it->second;
}

std::vector<MaterialRef> MaterialLibrary::all() {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    // Filled in name order, as the map is sorted.
    std::vector<MaterialRef> out;
    for (const auto& [name, m] : lib.byName) out.push_back(m);
    return out;
}

void MaterialLibrary::clear() {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    lib.byName.clear();
}

}  // namespace bl
