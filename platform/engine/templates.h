#pragma once
// Templates: named builders of objects (vehicles, traffic cars, effects). Spawning one makes a
// copy in the current scene, named after the template followed by "(Clone)".

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bl {

class GameObject;

class Templates {
public:
    using Builder = std::function<void(GameObject& root)>;

    /// Registers (or replaces) a template. The builder fills the already named root.
    static void add(std::string name, Builder builder);
    static bool has(std::string_view name);
    static const Builder* find(std::string_view name);
    static std::vector<std::string> names();
    static void clear();
};

}  // namespace bl
