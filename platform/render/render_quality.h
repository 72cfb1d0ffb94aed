#pragma once
// How much the renderer draws. A phone or a two-core desktop on a software renderer cannot
// afford what a fast machine can, so the player picks a level, or leaves it to AUTO, which
// measures the frames and picks a level and a resolution for itself (auto_quality.h); each
// level is a fixed set of costs, not a pile of separate switches, so what a level looks like
// can be checked.

#include <optional>
#include <string_view>

namespace bl {

enum class RenderQuality { Low = 0, High = 1, Auto = 2 };

inline constexpr RenderQuality kDefaultRenderQuality = RenderQuality::Auto;

/// What a level turns on, and how far it lets the eye see.
struct RenderQualitySettings {
    /// A sun shadow map for the meshes near the camera (blob shadows are drawn at every level).
    bool shadowMap = true;
    /// Texels along each side of the shadow map.
    int shadowMapSize = 1024;
    /// Point and spot lights each pixel adds up (the nearest win). Three at every level: the
    /// player's two beams and the nearest lamp are what the eye follows, and each light more
    /// is paid for at every pixel of the road.
    int maxLocalLights = 3;
    /// The share of the camera's far plane that is seen before the fog closes it off.
    float viewDistance = 1.f;
    /// The share of the window's pixels the scene is drawn at (the screens are always sharp).
    float renderScale = 1.f;
    /// Speed lines and the other screen-wide effects of speed.
    bool motionCue = true;
    /// Scenery beside the road in full detail near the camera (the plainer far version of it
    /// everywhere otherwise: the same things in the same places, fewer faces).
    bool fullScenery = true;
};

/// What LOW and HIGH draw (AUTO draws at one of them: it reads as HIGH here).
RenderQualitySettings settingsFor(RenderQuality quality);

/// "LOW", "HIGH" or "AUTO": the names the settings page, the save and the command line use.
std::string_view qualityName(RenderQuality quality);
/// The level of a name ("LOW", "HIGH", "AUTO", any case); nothing for anything else.
std::optional<RenderQuality> parseQuality(std::string_view name);

}  // namespace bl
