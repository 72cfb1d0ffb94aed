#pragma once
// The traffic template's own templates: the traffic cars, the explosion of the bomb bus and
// the roof lamps of a bought siren.

namespace bl {

/// Layer of the traffic cars (RunSettings' trafficCarsLayer is its mask).
inline constexpr int kTrafficLayer = 8;

/// Registers "TrafficCar1" … "TrafficCar6" (saloon, van, lorry, hatchback, SUV, coach), "Explosion" and "SirenLamps",
/// and sets which layers the traffic collides with (the player, not the road or other traffic). Once per process.
void registerTrafficTemplates();

}  // namespace bl
