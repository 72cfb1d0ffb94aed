// Races measured against what the circuits allow. Not a Google Benchmark: a command with two
// uses, run by hand (docs/RACING.md has today's figures).
//
//   bench_race_sweep limits [--vehicle N]
//       Each circuit's lap-time limit for a player vehicle (index 0-6, default 0, the city bus):
//       its acceleration measured on a flat drag strip in the game's physics, its cornering and
//       braking from its own tuning (the steering cap binds before the tyres do), on the
//       circuit's minimum-curvature line.
//
//   bench_race_sweep sweep [--seeds N] [--circuit oval|hairpin|hills] [--difficulty 1|2|3]
//                          [--vehicle N] [--upgrades] [--tow M/S2] [--autopilot-level L] [--opponents N]
//       Seeded three-lap circuit races on the game's race scenes, the player's car on the
//       autopilot from its grid slot, printed per circuit and difficulty: the opponents' median
//       best lap over their own vehicle's limit, the autopilot's own, passes and lead changes after the first 30 s,
//       contacts over 3 m/s after the start, rescues, the longest time stuck and the autopilot's
//       win rate. --upgrades stores level 5 speed, handling and brakes, NOS and turbo for the
//       player's vehicle first (the opponents must lap the same). --tow and --autopilot-level
//       override the race set-up's slipstream and the autopilot's skill, for balancing; --verbose
//       prints every racer's place, distance and speed each 5 s, --contacts how the two racers
//       of each knock over 3 m/s stood.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "core/keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/racekit/race_autopilot.h"
#include "platform/racekit/race_director.h"
#include "platform/racekit/race_driver.h"
#include "platform/racekit/race_summary.h"
#include "platform/racekit/racer_stats.h"
#include "platform/racekit/track.h"
#include "platform/store/save_store.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicles.h"
#include "scenes/build_list.h"
#include "scenes/player_vehicles.h"
#include "scenes/race_scenes.h"
#include "scenes/tracks.h"

namespace {

using namespace bl;

/// Overrides for balancing runs (below 0: the scene's own).
float gTow = -1.f;
float gAutopilotLevel = -1.f;
int gOpponents = 5;
bool gVerbose = false;
bool gContacts = false;

/// With --contacts: each knock over 3 m/s after the start, as the two racers stood, for finding
/// out which move made it.
class ContactLog : public Component {
    BL_COMPONENT(ContactLog)
protected:
    void onCollisionEnter(const Collision& c) override {
        const auto* me = gameObject().getComponent<racekit::RacerStats>();
        const auto* race = racekit::RaceDirector::instance();
        if (!me || !race || !c.gameObject || race->frozen()) return;
        const auto* them = c.gameObject->getComponent<racekit::RacerStats>();
        if (!them || glm::length(c.relativeVelocity) < racekit::RacerStats::kHardContact) return;
        if (me->totalSeconds <= racekit::RacerStats::kStartSeconds || me->raceProgress < them->raceProgress) return;
        if (me->totalSeconds - last_ < 1.f) return;
        last_ = me->totalSeconds;
        const racekit::Track& track = *race->track;
        auto describe = [&](const GameObject& o, const racekit::RacerStats& st) {
            const auto* d = o.getComponent<racekit::RaceDriver>();
            int node = track.nodeAt(st.lapProgress);
            const float lateral = track.lateralOffset(o.transform().position(), node);
            const float line = track.racingLine().offsetAt(st.lapProgress);
            std::printf(
                "  %s%-9s at %6.1f m lateral %+5.1f (line %+5.1f, shift %+4.1f) %5.1f km/h steer %+4.2f brake %.2f\n",
                st.isPlayer ? "*" : " ", st.racerName.c_str(), st.lapProgress, lateral, line, d ? d->passOffset() : 0.f,
                o.getComponent<VehicleController>()->speed(), d ? d->lastInput().steer : 0.f,
                d ? d->lastInput().brake : 0.f);
        };
        std::printf("knock %.1f m/s at %.1f s, curvature here %.4f\n", glm::length(c.relativeVelocity),
                    me->totalSeconds, track.racingLine().curvature(track.nodeAt(me->lapProgress)));
        describe(gameObject(), *me);
        describe(*c.gameObject, *them);
    }

private:
    float last_ = -10.f;
};

constexpr float kStep = 0.02f;
constexpr float kRaceLimitSeconds = 420.f;

/// Full throttle from a standstill on a flat strip: the mean acceleration in 2 m/s bins.
racekit::VehiclePerformance measure(const std::string& templateName) {
    Engine engine;
    VehicleController* car = nullptr;
    engine.setBuildList({{"DragStrip", [&](Scene& s) {
                              // A flat pad of road-sized triangles, as the circuits' own ground:
                              // a drag strip down its middle and room for a skid pad.
                              std::vector<Vec3> vertices;
                              std::vector<std::uint32_t> indices;
                              constexpr int kAcross = 30;
                              for (int k = 0; k <= 200; ++k)
                                  for (int j = 0; j <= kAcross; ++j) {
                                      vertices.push_back({-300.f + 20.f * static_cast<float>(j), 0.f,
                                                          -50.f + 20.f * static_cast<float>(k)});
                                      if (k == 0 || j == 0) continue;
                                      const auto d = static_cast<std::uint32_t>(k * (kAcross + 1) + j);
                                      const auto c = d - 1, b = d - (kAcross + 1), a = b - 1;
                                      indices.insert(indices.end(), {a, c, b, b, c, d});
                                  }
                              s.createObject("Ground").addComponent<MeshCollider>(std::move(vertices),
                                                                                  std::move(indices));
                          }}});
    engine.startScene(0);
    const float ride = [&] {
        for (const scenes::PlayerVehicleInfo& v : scenes::playerVehicles())
            if (v.templateName == templateName) return v.rideHeight;
        return 0.8f;
    }();
    car = Vehicles::spawn(engine.activeScene(), templateName, {0.f, ride + 0.05f, 0.f}, identityRotation(), false, true,
                          true);
    scenes::fitRacer(car->gameObject(), false);  // stock: the upgrades are the player's
    car->externalInput = true;
    VehicleInput hold;
    hold.handbrake = true;
    car->setInput(hold);
    engine.runFrames(50, kStep);
    racekit::VehiclePerformance p = racekit::performanceOf(*car);
    VehicleInput go;
    go.throttle = 1.f;
    std::vector<double> sum(40, 0.0);
    std::vector<int> count(40, 0);
    float last = car->rigidbody()->velocity().z;
    for (int i = 0; i < static_cast<int>(90.f / kStep); ++i) {
        car->setInput(go);
        engine.runFrame(kStep);
        const float v = car->rigidbody()->velocity().z;
        const auto bin = static_cast<std::size_t>(std::max(0.f, 0.5f * (v + last) / p.accelStep + 0.5f));
        if (bin < sum.size()) {
            sum[bin] += (v - last) / kStep;
            ++count[bin];
        }
        last = v;
    }
    // The top speed it really reaches under its own power (the engine's pull fades just short
    // of the tuned figure).
    p.maxSpeed = std::min(p.maxSpeed, last);
    // The skid pad: full lock at a held speed; the sideways acceleration it settles at is what
    // the vehicle really corners with (the steering cap and the tyres' slip together).
    float cornering = p.lateralAccel;
    for (float target : {18.f, 24.f}) {
        car->rigidbody()->setPosition({0.f, ride + 0.05f, 200.f});
        car->rigidbody()->setRotation(identityRotation());
        car->rigidbody()->setVelocity({0.f, 0.f, target});
        car->rigidbody()->setAngularVelocity(Vec3(0.f));
        double sumA = 0.0;
        int n = 0;
        for (int i = 0; i < static_cast<int>(12.f / kStep); ++i) {
            const float v = glm::length(car->rigidbody()->velocity());
            VehicleInput in;
            in.steer = 1.f;
            in.throttle = std::clamp(0.5f + 0.5f * (target - v), 0.f, 1.f);
            car->setInput(in);
            engine.runFrame(kStep);
            if (i * kStep > 6.f) {
                sumA += static_cast<double>(v * std::abs(car->rigidbody()->angularVelocity().y));
                ++n;
            }
        }
        if (n > 0) cornering = std::min(cornering, static_cast<float>(sumA / n));
    }
    p.lateralAccel = cornering;
    p.accelCurve.clear();
    for (std::size_t b = 0; b < sum.size(); ++b) {
        if (count[b] == 0) break;
        p.accelCurve.push_back(std::max(0.05f, static_cast<float>(sum[b] / count[b])));
    }
    return p;
}

struct Limits {
    std::map<std::string, racekit::VehiclePerformance> measured;
    const racekit::VehiclePerformance& of(const std::string& name) {
        auto it = measured.find(name);
        if (it == measured.end()) it = measured.emplace(name, measure(name)).first;
        return it->second;
    }
    float lap(scenes::Circuit c, const std::string& name) {
        const racekit::Track& t = scenes::circuitTrack(c);
        return t.racingLine().lapSeconds(t.racingLine().speedProfile(of(name)));
    }
};

scenes::Circuit circuitFrom(std::string_view s) {
    if (s == "hairpin") return scenes::Circuit::Hairpin;
    if (s == "hills") return scenes::Circuit::Hills;
    return scenes::Circuit::Oval;
}

int limitsCommand(int vehicle) {
    Limits limits;
    const std::string name = scenes::playerVehicles()[static_cast<std::size_t>(vehicle)].templateName;
    const racekit::VehiclePerformance& p = limits.of(name);
    std::printf(
        "%s: top speed %.1f km/h, cornering %.2f m/s², braking %.2f m/s², acceleration %.2f m/s² at 0, "
        "%.2f at 20 m/s\n",
        name.c_str(), p.maxSpeed * 3.6f, p.lateralAccel, p.brakeDecel, p.accelAt(0.f), p.accelAt(20.f));
    for (int c = 0; c < scenes::circuitCount(); ++c) {
        const auto circuit = static_cast<scenes::Circuit>(c);
        const racekit::Track& t = scenes::circuitTrack(circuit);
        const racekit::RacingLine centre(t, 0.5f * t.description().width, 1);
        std::printf("  %-8s %6.0f m  limit %6.2f s  (centre line %6.2f s)\n", scenes::circuitName(circuit), t.length(),
                    limits.lap(circuit, name), centre.lapSeconds(centre.speedProfile(p)));
    }
    return 0;
}

struct Tally {
    std::vector<float> overLimit;           // opponents' best laps over their vehicle's limit
    std::vector<float> autopilotOverLimit;  // the autopilot's own
    int races = 0, wins = 0, finished = 0;
    int passesLate = 0, leadChangeRaces = 0, leadChangesLate = 0;
    int contactsLate = 0, worstContacts = 0, rescues = 0;
    float worstStuck = 0.f;
    int withEveryGap = 0;
};

float median(std::vector<float> v) {
    if (v.empty()) return 0.f;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void raceOnce(Limits& limits, scenes::Circuit circuit, int difficulty, int vehicle, bool upgrades, std::uint64_t seed,
              Tally& tally) {
    log::setEcho(false);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("buslane-sweep-" + std::to_string(::getpid()) + "-" + std::to_string(seed));
    std::filesystem::create_directories(dir);
    {
        std::unique_ptr<SaveStore> store = SaveStore::open(dir / "save.db");
        SaveStore::setActive(store.get());
        store->setInt(keys::selectedPlayerCarIndex, vehicle);
        store->setInt(keys::mullevel, difficulty);
        const std::string carName =
            scenes::playerVehicles()[static_cast<std::size_t>(vehicle)].templateName + "(Clone)";
        if (upgrades) {
            store->setInt(keys::speedLevel(carName), 5);
            store->setInt(keys::handlingLevel(carName), 5);
            store->setInt(keys::brakeLevel(carName), 5);
            store->setInt(keys::nos(carName), 1);
            store->setInt(keys::turbo(carName), 1);
        }
        Random::seed(seed);
        Engine engine;
        engine.addService<racekit::RaceAutopilot>();
        const scenes::RaceSceneInfo info{100, circuit, racekit::RaceType::Circuit, false, 3, gOpponents};
        engine.setBuildList({{"Sweep", [&](Scene& s) { scenes::buildRaceScene(s, info); }}});
        engine.startScene(0);
        for (racekit::RaceDirector* d : engine.activeScene().findObjectsOfType<racekit::RaceDirector>(true)) {
            if (gTow >= 0.f) d->slipstreamTow = gTow;
            if (gAutopilotLevel >= 0.f) d->autopilotLevel = gAutopilotLevel;
        }
        float t = 0.f;
        racekit::RaceDirector* race = nullptr;
        if (gContacts) std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
        bool logging = false;
        while (t < kRaceLimitSeconds) {
            engine.runFrame(kStep);
            t += kStep;
            race = racekit::RaceDirector::instance();
            if (race && race->frozen()) break;
            if (gContacts && race && !logging) {
                for (const Ref<GameObject>& o : race->racers()) o->addComponent<ContactLog>();
                logging = true;
            }
            if (gVerbose && race && static_cast<int>(t / kStep) % 250 == 0) {
                std::printf("t %5.0f", race->raceTime());
                for (const Ref<GameObject>& o : race->racers()) {
                    const auto* st = o->getComponent<racekit::RacerStats>();
                    std::printf("  %s%d %.0f %.0fkmh", st->isPlayer ? "*" : "", st->rank, st->raceProgress,
                                o->getComponent<VehicleController>()->speed());
                }
                std::printf("\n");
            }
        }
        if (race) {
            const racekit::RaceSummary s = racekit::summarizeRace(*race);
            ++tally.races;
            if (s.finishPlace == 1) ++tally.wins;
            if (race->frozen()) ++tally.finished;
            tally.passesLate += s.figures.passesAfter30s;
            tally.leadChangesLate += s.figures.leadChangesAfter30s;
            if (s.figures.leadChangesAfter30s > 0) ++tally.leadChangeRaces;
            int contacts = 0;
            bool everyGap = race->frozen();
            for (const racekit::RacerSummary& r : s.racers) {
                if (gVerbose) {
                    std::printf("  %s%-8s %-10s place %d laps", r.player ? "*" : " ", r.name.c_str(), r.vehicle.c_str(),
                                r.rank);
                    for (float lap : r.lapSeconds) std::printf(" %.2f", lap);
                    std::printf("  gap %.2f s, %d passes, %d knocks\n", r.gapSeconds, r.overtakes,
                                r.hardContactsAfterStart);
                }
                contacts += r.hardContactsAfterStart;
                tally.rescues += r.rescues;
                tally.worstStuck = std::max(tally.worstStuck, r.longestStuckSeconds);
                if (!r.player && r.bestLapSeconds > 0.f)
                    tally.overLimit.push_back(r.bestLapSeconds / limits.lap(circuit, r.vehicle));
                if (r.player && r.bestLapSeconds > 0.f)
                    tally.autopilotOverLimit.push_back(r.bestLapSeconds / limits.lap(circuit, r.vehicle));
                if (!r.finished && !r.gapEstimated) everyGap = false;
            }
            contacts /= 2;  // each knock is counted by both racers
            tally.contactsLate += contacts;
            tally.worstContacts = std::max(tally.worstContacts, contacts);
            if (everyGap) ++tally.withEveryGap;
        }
        SaveStore::setActive(nullptr);
    }
    std::filesystem::remove_all(dir);
}

int sweepCommand(int seeds, const std::vector<scenes::Circuit>& circuits, const std::vector<int>& difficulties,
                 int vehicle, bool upgrades) {
    Limits limits;
    std::printf("%-8s %4s %6s %7s %7s %6s %9s %9s %9s %8s %8s %6s %6s\n", "circuit", "diff", "races", "median", "auto",
                "wins", "passes30", "leadRaces", "contacts", "maxCont", "rescues", "stuck", "gaps");
    for (scenes::Circuit c : circuits)
        for (int d : difficulties) {
            Tally tally;
            for (int s = 1; s <= seeds; ++s)
                raceOnce(limits, c, d, vehicle, upgrades, static_cast<std::uint64_t>(s), tally);
            const float n = static_cast<float>(std::max(tally.races, 1));
            std::printf("%-8s %4d %6d %6.3fx %6.3fx %5.0f%% %9.1f %8.0f%% %9.2f %8d %8d %5.1fs %5d/%d\n",
                        scenes::circuitName(c), d, tally.races, median(tally.overLimit),
                        median(tally.autopilotOverLimit), 100.f * static_cast<float>(tally.wins) / n,
                        static_cast<float>(tally.passesLate) / n, 100.f * static_cast<float>(tally.leadChangeRaces) / n,
                        static_cast<float>(tally.contactsLate) / n, tally.worstContacts, tally.rescues,
                        tally.worstStuck, tally.withEveryGap, tally.races);
            std::fflush(stdout);
        }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    log::setEcho(false);
    scenes::registerTemplates();
    const std::string command = argc > 1 ? argv[1] : "";
    int vehicle = 0;
    int seeds = 20;
    bool upgrades = false;
    std::vector<scenes::Circuit> circuits{scenes::Circuit::Oval, scenes::Circuit::Hairpin, scenes::Circuit::Hills};
    std::vector<int> difficulties{1, 2, 3};
    for (int i = 2; i < argc; ++i) {
        const std::string_view a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--vehicle" && hasValue) {
            vehicle = std::clamp(std::atoi(argv[++i]), 0, 6);
        } else if (a == "--seeds" && hasValue) {
            seeds = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--circuit" && hasValue) {
            circuits = {circuitFrom(argv[++i])};
        } else if (a == "--difficulty" && hasValue) {
            difficulties = {std::clamp(std::atoi(argv[++i]), 1, 3)};
        } else if (a == "--tow" && hasValue) {
            gTow = static_cast<float>(std::atof(argv[++i]));
        } else if (a == "--autopilot-level" && hasValue) {
            gAutopilotLevel = static_cast<float>(std::atof(argv[++i]));
        } else if (a == "--opponents" && hasValue) {
            gOpponents = std::clamp(std::atoi(argv[++i]), 0, 5);
        } else if (a == "--contacts") {
            gContacts = true;
        } else if (a == "--verbose") {
            gVerbose = true;
        } else if (a == "--upgrades") {
            upgrades = true;
        } else {
            std::fprintf(stderr, "unknown argument: %s\n", argv[i]);
            return 2;
        }
    }
    if (command == "limits") return limitsCommand(vehicle);
    if (command == "sweep") return sweepCommand(seeds, circuits, difficulties, vehicle, upgrades);
    std::fprintf(stderr,
                 "usage: bench_race_sweep limits [--vehicle N]\n"
                 "       bench_race_sweep sweep [--seeds N] [--circuit oval|hairpin|hills] [--difficulty 1|2|3] "
                 "[--vehicle N] [--upgrades] [--tow M/S2] [--autopilot-level L] [--opponents N]\n");
    return 2;
}
