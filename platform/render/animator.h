#pragma once
// An animator: named parameters an animation graph reads. Only the parameters are kept; the
// graph itself (the horn pressing in, a door opening) is drawn from them by the renderer.

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine/component.h"

namespace bl {

class Animator : public Component {
    BL_COMPONENT(Animator)
public:
    /// Declares a parameter with its default, as an authored graph does.
    void addBool(std::string name, bool value = false);
    void addFloat(std::string name, float value = 0.f);
    bool hasParameter(std::string_view name) const;

    /// Sets a boolean parameter. An undeclared name is logged once and ignored, as an engine
    /// ignores a parameter its graph does not have.
    void setBool(std::string_view name, bool value);
    /// False for an undeclared name.
    bool getBool(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    void setTrigger(std::string_view name) { setBool(name, true); }
    void resetTrigger(std::string_view name) { setBool(name, false); }

    /// Playback speed of the graph; 0 freezes it.
    float speed = 1.f;

private:
    struct Parameter {
        bool isBool = true;
        bool boolValue = false;
        float floatValue = 0.f;
    };
    Parameter* findParam(std::string_view name);
    const Parameter* findParam(std::string_view name) const;
    void warnMissing(std::string_view name) const;

    // Transparent lookups: setting a parameter every frame must not build a string.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Parameter, NameHash, std::equal_to<>> params_;
    mutable std::unordered_set<std::string, NameHash, std::equal_to<>> warned_;
};

}  // namespace bl
