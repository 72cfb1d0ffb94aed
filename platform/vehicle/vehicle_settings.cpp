/*
 * Keeps one settings object for the process, created on first use, and picks the siren clip: the
 * configured one when present, otherwise a mono clip synthesised once and shared by later calls.
 */
#include "platform/vehicle/vehicle_settings.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace bl {

VehicleSettings& VehicleSettings::instance() {
    static VehicleSettings settings;
    return settings;
}

AudioClipRef VehicleSettings::siren() {
    if (instance().sirenClip) return instance().sirenClip;
    // Two tones alternating twice a second, long enough to loop without a seam.
    static const AudioClipRef fallback = [] {
        constexpr int rate = 22050;
        std::vector<float> samples(rate * 2);
        double phase = 0.0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            const double f = std::fmod(t, 0.5) < 0.25 ? 960.0 : 770.0;
            // Summing phase keeps the wave continuous where the pitch switches.
            phase += 2.0 * std::numbers::pi * f / rate;
            // 0.24 of square wave plus 0.16 of sine peaks at 0.4.
            samples[i] = static_cast<float>(0.4 * (std::sin(phase) > 0 ? 1.0 : -1.0) * 0.6 + 0.16 * std::sin(phase));
        }
        return AudioClip::make("Siren", std::move(samples), rate, 1);
    }();
    return fallback;
}

}  // namespace bl
