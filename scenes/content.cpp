#include "scenes/content.h"

#include "garage/paint_colors.h"
#include "garage/wheel_catalog.h"
#include "platform/traffic/run_settings.h"
#include "platform/traffic/traffic_templates.h"
#include "scenes/music.h"
#include "scenes/sounds.h"
#include "scenes/wheels.h"

namespace bl::scenes {
namespace {

void fillCatalogues() {
    // Prices climb with what the vehicle can do; the first is free so a new player can drive.
    PlayerCarCatalog& cars = PlayerCarCatalog::instance();
    cars.cars = {
        {"PlayerCar1", true, 0},      {"PlayerCar2", false, 3000},  {"PlayerCar3", false, 6000},
        {"PlayerCar4", false, 10000}, {"PlayerCar5", false, 15000}, {"PlayerCar6", false, 22000},
        {"PlayerCar7", false, 30000},
    };
    cars.bombedVehicleForBombMode = "BombedBus";

    WheelCatalog& wheels = WheelCatalog::instance();
    wheels.wheels.clear();
    for (const WheelStyle& w : wheelStyles()) wheels.wheels.push_back({w.templateName, w.price == 0, w.price});
}

void fillRunSettings() {
    RunSettings& rs = RunSettings::instance();
    // The line's livery: every vehicle leaves the depot in the shop's factory paint (school-bus
    // yellow) until painted, so the shop marks that paint ON from the start.
    rs.defaultBodyColor = toRgba(factoryPaint());
    rs.menuMusic = {music::menuMusic()};
    rs.gameplayMusic = {music::runMusic()};
    rs.sirenClip = sounds::siren();
    // What a run pays, tuned on seeded runs (bench_throttle_only): a player who steers round
    // the traffic and is out within two or three minutes takes home about 200, so a level
    // (1000) is five runs and the first vehicle (3000) fifteen. Near misses pay most; distance
    // a little and time at speed nothing, since cruising down the median, where the put-back
    // leaves a vehicle, is fast and safe and must not be the way to earn.
    rs.distanceMultiplier = 5;
    rs.nearMissMultiplier = 6;
    rs.highSpeedMultiplier = 0;
    rs.oppositeDirectionMultiplier = 2;
}

}  // namespace

void registerContent() {
    fillRunSettings();
    fillCatalogues();
    registerTrafficTemplates();
    registerWheelTemplates();
}

}  // namespace bl::scenes
