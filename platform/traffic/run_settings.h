#pragma once
// The traffic template's global properties and its catalogue of player vehicles.
// Process-wide data assets: the content (scenes/) fills them once at start-up; every run and
// the garage read them.

#include <memory>
#include <string>
#include <vector>

#include "platform/render/color.h"

namespace bl {

class AudioClip;

struct RunSettings {
    // Scoring thresholds in km/h. Score starts well below highway speed so a cautious player
    // still earns; "high speed" is where the highway feels fast.
    int minimumSpeedForGainScore = 50;
    int minimumSpeedForHighSpeed = 100;
    /// Impact (m/s across the contact normal) that breaks the combo: a scrape along a barrier
    /// stays below it, a proper hit goes over.
    int minimumCollisionForGameOver = 6;

    // Results money: per kilometre, per near miss, per second fast, per second against traffic.
    // A good five-minute run pays about a thousand, a cheap vehicle's price.
    int distanceMultiplier = 50;
    int nearMissMultiplier = 10;
    int highSpeedMultiplier = 2;
    int oppositeDirectionMultiplier = 3;

    /// Layer mask of the traffic cars (layer 8).
    int trafficCarsLayer = 1 << 8;
    /// Template spawned where the bomb bus goes up.
    std::string explosionEffect = "Explosion";
    std::vector<std::shared_ptr<const AudioClip>> menuMusic;
    std::vector<std::shared_ptr<const AudioClip>> gameplayMusic;
    /// Body paint of a vehicle whose colour was never chosen.
    Rgba defaultBodyColor{1.f, 1.f, 1.f, 1.f};
    /// Template of the roof lamps fitted with a bought siren (two lamp parts with a mesh).
    std::string attachableSiren = "SirenLamps";
    std::shared_ptr<const AudioClip> sirenClip;
    bool postProcessing = false;
    bool imageEffects = false;

    static RunSettings& instance();
};

struct PlayerCarEntry {
    std::string templateName;
    bool unlocked = false;
    int price = 0;
};

struct PlayerCarCatalog {
    std::vector<PlayerCarEntry> cars;
    std::string bombedVehicleForBombMode = "BombedBus";

    /// The entry at index, or null when the index is outside the catalogue.
    const PlayerCarEntry* at(int index) const;
    static PlayerCarCatalog& instance();
};

}  // namespace bl
