#include "scenes/paint_schemes.h"

#include <array>
#include <string>

namespace bl::scenes {
namespace {

// Scheme 0 of every variant is the livery the bus leaves the depot in; the others are the
// colours a city orders its fleets in.
constexpr std::array<Rgba, kPaintSchemesPerVariant> kFleetColours = {{
    {0.95f, 0.78f, 0.1f, 1.f},   // school yellow
    {0.8f, 0.12f, 0.1f, 1.f},    // city red
    {0.1f, 0.35f, 0.75f, 1.f},   // express blue
    {0.15f, 0.55f, 0.25f, 1.f},  // green line
    {0.92f, 0.92f, 0.9f, 1.f},   // coach white
}};

constexpr std::array<const char*, kPaintVariantCount> kVariantNames = {
    "PlayerCar1", "PlayerCar2", "PlayerCar3", "PlayerCar4", "PlayerCar5", "PlayerCar6", "Other", "BombedBus"};

constexpr std::array<const char*, kPaintSchemesPerVariant> kFleetNames = {"YELLOW", "RED", "BLUE", "GREEN", "WHITE"};

}  // namespace

Rgba paintSchemeColour(int scheme) {
    return scheme >= 0 && scheme < kPaintSchemesPerVariant ? kFleetColours[static_cast<std::size_t>(scheme)]
                                                           : colors::white;
}

const char* paintSchemeName(int scheme) {
    return scheme >= 0 && scheme < kPaintSchemesPerVariant ? kFleetNames[static_cast<std::size_t>(scheme)] : "";
}

std::vector<MaterialRef> paintSchemes(int variant) {
    std::vector<MaterialRef> schemes;
    if (variant < 0 || variant >= kPaintVariantCount) return schemes;
    schemes.reserve(kPaintSchemesPerVariant);
    for (int i = 0; i < kPaintSchemesPerVariant; ++i) {
        Rgba colour = kFleetColours[static_cast<std::size_t>(i)];
        // The bomb bus keeps a scorched look whatever its scheme.
        if (variant == kPaintVariantCount - 1) colour = rgba(colour.r * 0.6f, colour.g * 0.5f, colour.b * 0.5f);
        const std::string variantName = kVariantNames[static_cast<std::size_t>(variant)];
        // Scheme 0 is the vehicle's own body paint, the material the garage's paint shop colours,
        // so a colour bought in the garage is what the run shows until another scheme is chosen.
        const bool ownPaint = i == 0 && variantName != "Other";
        schemes.push_back(MaterialLibrary::shared(
            ownPaint ? variantName + " Paint" : "Paint/" + variantName + "/" + std::to_string(i), colour));
    }
    return schemes;
}

}  // namespace bl::scenes
