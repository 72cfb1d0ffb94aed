#pragma once
// The vehicle package's global settings, shared by every vehicle and every dashboard.

#include "platform/audio/audio_clip.h"

namespace bl {

enum class DashboardType { UserInterface, SecondUserInterface, None };
enum class SpeedUnit { Kmh, Mph };

struct VehicleSettings {
    DashboardType dashboardType = DashboardType::UserInterface;
    SpeedUnit speedUnit = SpeedUnit::Kmh;
    /// The horn of a vehicle whose siren is switched on; the traffic run's settings put their
    /// siren here. Empty until then: the package then makes a two-tone one of its own.
    AudioClipRef sirenClip;

    /// The one set of this process.
    static VehicleSettings& instance();
    /// sirenClip, or the package's own when none was given.
    static AudioClipRef siren();
};

}  // namespace bl
