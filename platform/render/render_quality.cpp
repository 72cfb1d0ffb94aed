/*
 * Maps each quality level to its drawing costs and to its name, and reads a name back into a
 * level.
 */
#include "platform/render/render_quality.h"

#include <cctype>

namespace bl {

RenderQualitySettings settingsFor(RenderQuality quality) {
    RenderQualitySettings s;
    // Only Low departs from the struct's defaults; High and Auto take them unchanged.
    if (quality == RenderQuality::Low) {
        s.shadowMap = false;
        s.shadowMapSize = 0;
        s.viewDistance = 0.6f;
        s.renderScale = 0.5f;
        s.fullScenery = false;
    }
    return s;
}

std::string_view qualityName(RenderQuality quality) {
    switch (quality) {
        case RenderQuality::Low: return "LOW";
        case RenderQuality::High: return "HIGH";
        case RenderQuality::Auto: break;
    }
    return "AUTO";
}

std::optional<RenderQuality> parseQuality(std::string_view name) {
    // Only the name is upper-cased, so each word must be given in capitals. Comparing sizes first
    // keeps word[i] in range.
    auto same = [&](std::string_view word) {
        if (name.size() != word.size()) return false;
        for (std::size_t i = 0; i < name.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(name[i])) != word[i]) return false;
        return true;
    };
    if (same("LOW")) return RenderQuality::Low;
    if (same("HIGH")) return RenderQuality::High;
    if (same("AUTO")) return RenderQuality::Auto;
    return std::nullopt;
}

}  // namespace bl
