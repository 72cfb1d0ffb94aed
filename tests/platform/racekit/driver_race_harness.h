#pragma once
// A race without the director: a circuit's world, a field of player-vehicle copies on the grid
// slots, each with a RaceDriver, stepped at the game's fixed step. The harness keeps the laps,
// lap times, stuck times and overtakes itself, from the drivers' progress.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "platform/physics/rigidbody.h"
#include "platform/racekit/race_driver.h"
#include "platform/racekit/slipstream.h"
#include "platform/racekit/track.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicles.h"
#include "scenes/player_vehicles.h"
#include "scenes/tracks.h"

namespace bl::testing {

struct RacerSetup {
    std::string vehicle = "PlayerCar6";
    int difficulty = 3;
};

struct RacerResult {
    int laps = 0;  // completed
    std::vector<float> lapTimes;
    float finishTime = -1.f;     // race time at the finish, -1 when not finished
    float longestStuck = 0.f;    // longest time without gaining 3 m on its best distance raced
    float longestStuckAt = 0.f;  // race time at its end
    int rescues = 0;
};

class RaceHarness {
public:
    static constexpr float kStep = 0.02f;

    /// With start false the drivers are left switched off on the grid.
    RaceHarness(scenes::Circuit circuit, const std::vector<RacerSetup>& field, std::uint64_t seed, bool start = true) {
        log::setEcho(false);
        scenes::registerPlayerVehicles();
        Random::seed(seed);
        engine.setBuildList({{"Race", [circuit](Scene& s) { scenes::buildTrackWorld(s, circuit, false); }}});
        engine.startScene(0);
        track = &scenes::circuitTrack(circuit);
        for (std::size_t i = 0; i < field.size(); ++i) {
            const racekit::TrackPose slot = track->gridSlot(static_cast<int>(i));
            VehicleController* v = Vehicles::spawn(field[i].vehicle, slot.position, slot.rotation, false, true, true);
            auto* d = v->gameObject().addComponent<racekit::RaceDriver>();
            d->track = track;
            d->skill = racekit::DriverSkill::forDifficulty(field[i].difficulty);
            Racer r;
            r.vehicle = v;
            r.driver = d;
            racers.push_back(r);
            bodies.push_back(v->rigidbody());
        }
        neighbours.resize(racers.size() * racers.size());
        for (std::size_t i = 0; i < racers.size(); ++i)
            racers[i].driver->neighbours =
                std::span<const racekit::RacerNeighbour>(neighbours.data() + i * racers.size(), racers.size() - 1);
        // Settle on the grid before the start.
        step(1.f);
        for (Racer& r : racers) {
            r.lastProgress = r.driver->progress();
            r.driver->driving = start;
        }
        order = rankNow();
    }

    /// Drives until every racer has finished the laps or the time is up.
    void race(int laps, float maxSeconds) {
        while (raceTime < maxSeconds) {
            step(kStep);
            raceTime += kStep;
            bool all = true;
            for (Racer& r : racers) {
                track1(r, laps);
                all = all && r.result.finishTime >= 0.f;
            }
            countOvertakes();
            if (all) break;
        }
        for (Racer& r : racers) r.result.rescues = r.driver->rescues();
    }

    struct Racer {
        VehicleController* vehicle = nullptr;
        racekit::RaceDriver* driver = nullptr;
        RacerResult result;
        int crossings = 0;  // the first crossing starts lap one
        float lastProgress = 0.f;
        float lapStart = 0.f;
        float best = -1e9f;
        float stuck = 0.f;
    };

    Engine engine;
    const racekit::Track* track = nullptr;
    std::vector<Racer> racers;
    std::vector<racekit::RacerNeighbour> neighbours;
    /// The tow behind another car, as the race director gives every racer.
    float slipstreamTow = racekit::kDefaultSlipstreamTow;
    std::vector<Rigidbody*> bodies;
    std::vector<int> order;
    int overtakes = 0;
    float raceTime = 0.f;

private:
    void step(float seconds) {
        const int steps = std::max(1, static_cast<int>(seconds / kStep + 0.5f));
        for (int s = 0; s < steps; ++s) {
            fillNeighbours();
            racekit::applySlipstream(bodies, slipstreamTow, kStep);
            engine.runFrame(kStep);
        }
    }
    void fillNeighbours() {
        const std::size_t n = racers.size();
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t k = 0;
            for (std::size_t j = 0; j < n; ++j) {
                if (i == j) continue;
                racekit::RacerNeighbour& out = neighbours[i * n + k++];
                out.position = racers[j].vehicle->transform().position();
                out.velocity = racers[j].vehicle->rigidbody()->velocity();
                out.progress = racers[j].driver->progress();
            }
        }
    }
    void track1(Racer& r, int laps) {
        const float p = r.driver->progress();
        const float length = track->length();
        if (r.lastProgress > length - 60.f && p < 60.f) {
            ++r.crossings;
            if (r.crossings > 1 && r.result.finishTime < 0.f) {
                r.result.lapTimes.push_back(raceTime - r.lapStart);
                ++r.result.laps;
                if (r.result.laps >= laps) r.result.finishTime = raceTime;
            }
            r.lapStart = raceTime;
        } else if (r.lastProgress < 60.f && p > length - 60.f) {
            --r.crossings;  // backwards over the line: that lap is not given again
        }
        r.lastProgress = p;
        if (r.result.finishTime >= 0.f) return;
        const float d = raced(r);
        if (d > r.best + 3.f) {
            r.best = d;
            r.stuck = 0.f;
        } else {
            r.stuck += kStep;
            if (r.stuck > r.result.longestStuck) {
                r.result.longestStuck = r.stuck;
                r.result.longestStuckAt = raceTime;
            }
        }
    }
    float raced(const Racer& r) const {
        return static_cast<float>(r.crossings) * track->length() +
               (r.crossings > 0 || r.lastProgress < track->length() * 0.5f ? r.lastProgress
                                                                           : r.lastProgress - track->length());
    }
    std::vector<int> rankNow() const {
        std::vector<int> idx(racers.size());
        for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
        std::stable_sort(idx.begin(), idx.end(), [this](int a, int b) {
            const Racer& ra = racers[static_cast<std::size_t>(a)];
            const Racer& rb = racers[static_cast<std::size_t>(b)];
            // A finished racer keeps its place.
            if ((ra.result.finishTime >= 0.f) != (rb.result.finishTime >= 0.f)) return ra.result.finishTime >= 0.f;
            if (ra.result.finishTime >= 0.f) return ra.result.finishTime < rb.result.finishTime;
            return raced(ra) > raced(rb);
        });
        return idx;
    }
    void countOvertakes() {
        const std::vector<int> now = rankNow();
        // Count a pass only once the field has spread out of the start.
        if (raceTime > 8.f)
            for (std::size_t i = 0; i < now.size(); ++i)
                if (now[i] != order[i]) {
                    ++overtakes;
                    break;
                }
        order = now;
    }
};

}  // namespace bl::testing
