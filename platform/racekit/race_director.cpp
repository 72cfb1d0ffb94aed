#include "platform/racekit/race_director.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "platform/audio/audio_listener.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/number_format.h"
#include "platform/engine/random.h"
#include "platform/engine/scene.h"
#include "platform/engine/singleton.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/physics/rigidbody.h"
#include "platform/racekit/circuit_controllers.h"
#include "platform/racekit/drift_scorer.h"
#include "platform/racekit/race_driver.h"
#include "platform/racekit/race_screens.h"
#include "platform/racekit/racer_stats.h"
#include "platform/racekit/rank_board.h"
#include "platform/racekit/replay_recorder.h"
#include "platform/racekit/slipstream.h"
#include "platform/racekit/track.h"
#include "platform/store/save_store.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicles.h"

namespace bl::racekit {

namespace {

// Seconds of driving against the track before the wrong-way warning, and the speed against it
// (m/s) that counts; a car turned sideways in a spin is not going the wrong way.
constexpr float kWrongWaySeconds = 1.f;
constexpr float kWrongWaySpeed = 1.f;
// After the player's finish the results come this much later, and the replay with them.
constexpr float kCompleteAfterFinish = 3.f;
// The replay holds its last frame this long before it hands back to the results.
constexpr float kReplayEndHold = 1.f;
constexpr float kReplayFadeSpeed = 0.5f;
constexpr float kReplayRestartFadeSpeed = 0.3f;
constexpr float kSlowPace = 12.f;     // m/s
constexpr float kReplaySlack = 60.f;  // s
constexpr float kMessageSeconds = 2.f;
constexpr float kShortMessageSeconds = 1.f;
constexpr float kAutoDriveMessageSeconds = 5.f;

RaceScreens* screens() { return RaceScreens::current(); }

}  // namespace

// What the director tracks for one racer beyond the public RacerStats. The raw pointers refer to
// components on object, so they are good only as long as that object lives.
struct RaceDirector::Racer {
    Ref<GameObject> object;
    VehicleController* vehicle = nullptr;
    Rigidbody* body = nullptr;
    RacerStats* stats = nullptr;
    RaceDriver* driver = nullptr;
    CircuitVehicleController* gauges = nullptr;
    bool isPlayer = false;
    // Handed to progressOf() with each position and then used to pick the track node whose
    // direction the wrong-way test compares with.
    int hintNode = 0;
    float lapStart = 0.f;  // race time at which the current lap began
    // False in a time trial until the car crosses the line; in the other race types go() sets it
    // at once.
    bool clockRunning = false;
    int timeCheckpoints = 0;  // passed since the start, over every lap
    int speedTraps = 0;
    float wrongWaySeconds = 0.f;
    float startDelay = 0.f;
};

std::string_view raceTypeName(RaceType type) { return rulesOf(type).name; }

std::string_view raceStateName(RaceState state) {
    switch (state) {
        case RaceState::StartingGrid: return "starting grid";
        case RaceState::Racing: return "racing";
        case RaceState::Paused: return "paused";
        case RaceState::Complete: return "complete";
        case RaceState::KnockedOut: return "knocked out";
        case RaceState::Replay: return "replay";
    }
    return "starting grid";
}

// Racer is complete only in this file, so the constructor and destructor, which handle the
// container of racers, have to be defined here.
RaceDirector::RaceDirector() = default;
RaceDirector::~RaceDirector() = default;

RaceDirector* RaceDirector::instance() { return Singleton<RaceDirector>::instance(); }

// The player is spawned first, and spawning stops if that fails, so a non-empty list has the
// player at the front.
RacerStats* RaceDirector::playerStats() const { return racerData_.empty() ? nullptr : racerData_.front().stats; }

DriftScorer* RaceDirector::playerDrift() const {
    GameObject* p = playerObject_.get();
    return p ? p->getComponent<DriftScorer>() : nullptr;
}

RaceDriver* RaceDirector::driverOf(const GameObject& racer) const {
    for (const Racer& r : racerData_)
        if (r.object.get() == &racer) return r.driver;
    return nullptr;
}

// Counts racers who are neither finished nor knocked out. The knock-out rules rely on it to stop
// while one racer is left.
int RaceDirector::racersStillRacing() const {
    int n = 0;
    for (const Racer& r : racerData_)
        if (!r.stats->finished && !r.stats->knockedOut) ++n;
    return n;
}

// Uses the rank board and replay recorder already on the object, or adds them, so that
// spawnRacers() can use both without testing for null. The state history gets its first entry
// here, because setState() records changes only.
void RaceDirector::awake() {
    rankBoard_ = gameObject().getComponent<RankBoard>();
    if (!rankBoard_) rankBoard_ = gameObject().addComponent<RankBoard>();
    replay_ = gameObject().getComponent<ReplayRecorder>();
    if (!replay_) replay_ = gameObject().addComponent<ReplayRecorder>();
    stateChanges_.reserve(16);
    stateChanges_.push_back({state_, time().timeSinceLevelLoad});
}

void RaceDirector::onDestroy() {
    // Another race manager may have been remembered since, and destroying this one must not make
    // the game forget it.
    if (Singleton<RaceDirector>::instance() == this) Singleton<RaceDirector>::forget();
}

void RaceDirector::start() {
    // Only the race set-up that is switched on starts: it is the scene's race manager, even
    // when another set-up was remembered before the selection switched it off.
    Singleton<RaceDirector>::remember(this);
    startRoutine(startingGrid());
}

void RaceDirector::spawnRacers() {
    if (spawned_) return;
    spawned_ = true;
    if (!track || track->nodeCount() < 2) {
        log::error("RaceDirector on " + gameObject().name() + " has no track; no racers are spawned");
        return;
    }
    const int opponentsToRace = std::clamp(opponentCount, 0, static_cast<int>(opponents.size()));
    const int total = 1 + opponentsToRace;
    racerData_.reserve(static_cast<std::size_t>(total));
    racers_.reserve(static_cast<std::size_t>(total));
    rankBoard_->clear();
    const float laps = static_cast<float>(std::max(totalLaps, 1));
    // The difficulty bought in the garage sets the opponents' pace; without one, the scene's.
    // A stored value that is none of the three (0 before any was chosen) is easy, as in the lap
    // race: one meaning for each value everywhere.
    if (const SaveStore* store = SaveStore::active(); store && !difficultyKey.empty()) {
        const int bought = store->getInt(difficultyKey);
        aiDifficulty = bought >= 1 && bought <= 3 ? bought : 1;
    }
    // Each opponent its own shade of the difficulty, evenly over the band.
    std::vector<float> shades(static_cast<std::size_t>(opponentsToRace));
    for (int k = 0; k < opponentsToRace; ++k)
        shades[static_cast<std::size_t>(k)] =
            static_cast<float>(aiDifficulty) +
            (opponentsToRace > 1
                 ? skillSpread * (2.f * static_cast<float>(k) / static_cast<float>(opponentsToRace - 1) - 1.f)
                 : 0.f);
    // Dealt to the grid slots by chance, so the fastest is not always on pole.
    for (int k = opponentsToRace - 1; k > 0; --k)
        std::swap(shades[static_cast<std::size_t>(k)], shades[static_cast<std::size_t>(Random::range(0, k + 1))]);
    const int playerAt = playerSlot(total);

    for (int i = 0; i < total; ++i) {
        const bool isPlayer = i == 0;
        const RacerEntry& entry = isPlayer ? player : opponents[static_cast<std::size_t>(i - 1)];
        // The opponents fill the slots in order around the player's.
        const int gridIndex = isPlayer ? playerAt : (i - 1 < playerAt ? i - 1 : i);
        const TrackPose slot = track->gridSlot(gridIndex);
        const Vec3 up = slot.rotation * kUp;
        VehicleController* vc = Vehicles::spawn(scene(), entry.vehicle, slot.position + up * entry.rideHeight,
                                                slot.rotation, isPlayer, false, true);
        if (!vc) {
            if (isPlayer) {
                log::error("RaceDirector: the player's vehicle \"" + entry.vehicle + "\" could not be spawned");
                return;
            }
            continue;
        }
        GameObject& o = vc->gameObject();
        if (GameObject* parent = racersParent.get()) o.setParent(parent);
        if (!isPlayer) {
            // Opponents are copies of player vehicles: none of their parts may answer to the
            // player's tags (the screens paint and follow whatever carries them).
            std::vector<GameObject*> stack{&o};
            while (!stack.empty()) {
                GameObject* g = stack.back();
                stack.pop_back();
                g->setTag("");
                for (GameObject* c : g->children()) stack.push_back(c);
            }
        }
        if (onRacerSpawned) onRacerSpawned(o, isPlayer);

        Racer r;
        r.object = &o;
        r.vehicle = vc;
        r.body = o.getComponent<Rigidbody>();
        r.isPlayer = isPlayer;
        r.stats = o.getComponent<RacerStats>();
        if (!r.stats) r.stats = o.addComponent<RacerStats>();
        RacerStats& s = *r.stats;
        s.racerName = entry.name.empty() ? (isPlayer ? "Player" : fmt::format("Racer {}", i)) : entry.name;
        s.vehicleName = Vehicles::templateNameOf(*vc);
        s.isPlayer = isPlayer;
        s.checkpointCount = static_cast<int>(track->description().checkpoints.size());
        s.lapSeconds.reserve(static_cast<std::size_t>(laps) + 1);
        s.timeLeft = startTime;
        // Texts sized once, so the clocks never allocate as they run.
        for (std::string* t : {&s.currentLapTime, &s.previousLapTime, &s.bestLapTime, &s.totalTime}) t->reserve(15);
        s.currentLapTime = FormatRaceTime(0.f);
        s.totalTime = FormatRaceTime(0.f);

        r.gauges = o.getComponent<CircuitVehicleController>();
        if (!r.gauges) r.gauges = o.addComponent<CircuitCarController>();
        // The same handling for everyone: only a driver who pulls the handbrake uses it.
        r.gauges->driftAssist = rules().driftScoring;
        r.driver = o.getComponent<RaceDriver>();
        if (!r.driver) r.driver = o.addComponent<RaceDriver>();
        r.driver->track = track;
        r.driver->driving = false;
        r.driver->skill = DriverSkill::at(isPlayer ? autopilotLevel : shades[static_cast<std::size_t>(i - 1)]);
        // A staggered launch, the pole first: the rows behind do not all arrive at once at the
        // bumpers of the rows ahead, and the field strings out before the first corner.
        r.driver->skill.startDelay += 0.15f * static_cast<float>(gridIndex);
        if (isPlayer) {
            vc->externalInput = autopilot;
            playerObject_ = &o;
            if (rules().driftScoring) {
                DriftScorer* drift = o.getComponent<DriftScorer>();
                if (!drift) drift = o.addComponent<DriftScorer>();
                drift->reset();
            }
        } else {
            vc->externalInput = true;
        }
        r.startDelay = r.driver->skill.startDelay;
        const float p = track->progressOf(o.transform().position(), r.hintNode);
        // Behind the start line the grid is on the lap before the first.
        s.lapProgress = p;
        s.raceProgress = p > track->length() * 0.5f ? p - track->length() : p;
        racers_.push_back(o.ref());
        racerData_.push_back(std::move(r));
        rankBoard_->add(o, s);
    }
    // Drift rivals: the opponents hold the medal marks, so the player's place is the medal won.
    if (rules().driftScoring) {
        const float marks[] = {goldDriftPoints, silverDriftPoints, bronzeDriftPoints};
        for (std::size_t i = 1; i < racerData_.size(); ++i)
            racerData_[i].stats->driftPoints = i <= 3 ? marks[i - 1] : 0.f;
    }
    for (Racer& r : racerData_) updateDistanceToCheckpoint(r);
    const std::size_t n = racerData_.size();
    previousRank_.assign(n, 0);
    towed_.assign(n, nullptr);
    neighbours_.assign(n * (n > 0 ? n - 1 : 0), RacerNeighbour{});
    for (std::size_t i = 0; i < n; ++i)
        racerData_[i].driver->neighbours = std::span<const RacerNeighbour>(neighbours_.data() + i * (n - 1), n - 1);
    // The buffer holds the race at a slow average pace, with the grid and the finish around it.
    const float expected = kReplaySlack + static_cast<float>(std::max(totalLaps, 1)) * track->length() / kSlowPace;
    replay_->begin(racers_, time().fixedDeltaTime, expected);
    replay_->replayCamera = replayCamera;
    if (RaceScreens* s = screens()) s->RefreshInRaceStandings();
}

Routine RaceDirector::startingGrid() {
    co_await waitSeconds(startingGridWait);
    if (state_ == RaceState::StartingGrid) switchCamera(startingGridCamera.get());
    const bool rolling = rules().start == RaceStart::Rolling;
    if (autoStartAfter <= 0.f && !rolling) co_return;
    const float rest = std::max(autoStartAfter, startingGridWait) - startingGridWait;
    if (rest > 0.f) co_await waitSeconds(rest);
    if (state_ != RaceState::StartingGrid || countingDown_) co_return;
    if (rolling)
        startTimeTrial();
    else
        startRoutine(CountDown(countDownDelay));
}

// Leaves one of the three race cameras active. When the wanted camera is not set, nothing changes,
// so the view is not lost.
void RaceDirector::switchCamera(GameObject* on) {
    GameObject* all[] = {raceCamera.get(), startingGridCamera.get(), replayCamera.get()};
    if (!on) return;
    for (GameObject* c : all)
        if (c && c != on) c->setActive(false);
    on->setActive(true);
}

Routine RaceDirector::CountDown(float delay) {
    if (rules().start == RaceStart::Rolling || state_ != RaceState::StartingGrid || countingDown_ || !spawned_)
        co_return;
    Ref<RaceDirector> self(this);
    countingDown_ = true;
    switchCamera(raceCamera.get());
    setState(RaceState::Racing);
    if (delay > 0.f) co_await waitSeconds(delay);
    for (int n = countDownFrom; n >= 1; --n) {
        if (!self) co_return;
        if (RaceScreens* s = screens()) s->SetCountDownText(formatInteger(n));
        co_await waitSeconds(1.0);
    }
    if (!self) co_return;
    if (RaceScreens* s = screens()) s->SetCountDownText("GO!");
    go();
    co_await waitSeconds(1.0);
    if (!self) co_return;
    if (RaceScreens* s = screens()) s->SetCountDownText("");
}

void RaceDirector::startTimeTrial() {
    countingDown_ = true;
    switchCamera(raceCamera.get());
    setState(RaceState::Racing);
    if (autopilot) message("Auto Drive...", kAutoDriveMessageSeconds);
    // A rolling start: everyone drives up to the line, and each clock starts at the crossing.
    go();
}

void RaceDirector::go() {
    if (started_) return;
    started_ = true;
    raceTime_ = 0.f;
    eliminationCounter_ = eliminationInterval;
    for (Racer& r : racerData_) {
        r.vehicle->canControl = true;
        r.driver->driving = !r.isPlayer || autopilot;
        // The player's own driving gets the same way back onto the track as everyone's.
        r.driver->guarding = r.isPlayer;
        r.stats->countingContacts = true;
        if (r.isPlayer) r.vehicle->externalInput = autopilot;
        if (rules().start != RaceStart::Rolling) {
            r.clockRunning = true;
            r.lapStart = 0.f;
        }
    }
    if (DriftScorer* drift = playerDrift()) drift->scoring = true;
}

void RaceDirector::setState(RaceState state) {
    if (state == state_) return;
    // Stored before the panels are refreshed, so the screens find the new state when they ask for
    // it.
    state_ = state;
    // The history stops growing at the capacity reserved in awake(); later changes still take
    // effect but are not recorded.
    if (stateChanges_.size() < stateChanges_.capacity()) stateChanges_.push_back({state, time().timeSinceLevelLoad});
    if (RaceScreens* s = screens()) s->UpdateUIPanels();
}

// Switches between Racing and Paused. Pausing sets the time scale to 0 and mutes the listener;
// resuming sets the scale to 1 and brings back the volume saved here.
void RaceDirector::TogglePause() {
    AudioListener* listener = AudioListener::current();
    if (state_ == RaceState::Paused) {
        engine().setTimeScale(1.f);
        if (listener) listener->setVolume(savedVolume_);
        setState(RaceState::Racing);
        return;
    }
    // Only a race under way pauses: on the grid, behind the fail screen, at the results and in
    // the replay there is nothing to come back to as "racing".
    if (state_ != RaceState::Racing) return;
    engine().setTimeScale(0.f);
    if (listener) {
        savedVolume_ = listener->volume();
        listener->setVolume(0.f);
    }
    setState(RaceState::Paused);
}

void RaceDirector::StartReplay() {
    // A replay starts only from the results, so the caller in fixedUpdate() has to set Complete
    // first.
    if (state_ != RaceState::Complete || !replay_ || !replay_->hasRecording()) return;
    replay_->play();
    // Control is taken from the cars while the recording plays; ExitReplay() gives it back.
    for (Racer& r : racerData_) r.vehicle->canControl = false;
    replayEndTimer_ = 0.f;
    switchCamera(replayCamera.get());
    setState(RaceState::Replay);
}

void RaceDirector::ExitReplay() {
    if (state_ != RaceState::Replay) return;
    replay_->stop();
    for (Racer& r : racerData_) r.vehicle->canControl = true;
    switchCamera(raceCamera.get());
    setState(RaceState::Complete);
}

void RaceDirector::RestartReplay() {
    if (state_ != RaceState::Replay) return;
    if (RaceScreens* s = screens()) s->ScreenFadeOut(kReplayRestartFadeSpeed);
    replay_->restart();
    replayEndTimer_ = 0.f;
}

void RaceDirector::message(std::string_view text, float seconds) {
    if (!raceMessages) return;
    if (RaceScreens* s = screens()) s->ShowRaceInfo(text, seconds, colors::white);
}

float RaceDirector::timeBonus(int index) const {
    if (timeCheckpointBonuses.empty()) return 0.f;
    // Past the end of the list the last bonus repeats: with bonuses of 10 and 5, index 4 gives 5.
    // A negative index counts as 0.
    const std::size_t i = std::min(static_cast<std::size_t>(std::max(index, 0)), timeCheckpointBonuses.size() - 1);
    return timeCheckpointBonuses[i];
}

void RaceDirector::fixedUpdate() {
    if (!spawned_ || racerData_.empty()) return;
    if (state_ == RaceState::Replay) {
        if (replay_->progress() >= 1.f) {
            replayEndTimer_ += time().fixedDeltaTime;
            if (replayEndTimer_ >= kReplayEndHold) ExitReplay();
        }
        return;
    }
    const float dt = time().fixedDeltaTime;
    fillNeighbours();
    if (started_) slipstream(dt);
    // Once complete the race's figures stand: the cars drive on behind the results, and the
    // replay moves them, but no clock, lap, place or counter changes any more.
    if (frozen_) return;
    if (started_) raceTime_ += dt;
    for (Racer& r : racerData_) stepRacer(r, dt);
    if (started_) {
        for (const Racer& r : racerData_)
            previousRank_[static_cast<std::size_t>(&r - racerData_.data())] = r.stats->rank;
        rankBoard_->sort(rules().ranks);
        const bool late = raceTime_ > 30.f;
        for (Racer& r : racerData_) {
            const int before = previousRank_[static_cast<std::size_t>(&r - racerData_.data())];
            if (r.stats->rank < before && !r.stats->finished && !r.stats->knockedOut) {
                r.stats->overtakes += before - r.stats->rank;
                figures_.passes += before - r.stats->rank;
                if (late) figures_.passesAfter30s += before - r.stats->rank;
            }
        }
        const auto board = rankBoard_->racers();
        const RacerStats* leader = board.empty() ? nullptr : board.front().stats;
        if (leader_ && leader != leader_ && !leader_->finished && !leader_->knockedOut) {
            ++figures_.leadChanges;
            if (late) ++figures_.leadChangesAfter30s;
        }
        leader_ = leader;
        checkKnockouts(dt);
    }
    if (finishTimer_ >= 0.f) {
        finishTimer_ += dt;
        if (finishTimer_ >= kCompleteAfterFinish) {
            finishTimer_ = -1.f;
            freezeFigures();
            setState(RaceState::Complete);
            replay_->stopRecording();
            if (autoReplay && replay_->hasRecording()) {
                if (RaceScreens* s = screens()) s->ScreenFadeOut(kReplayFadeSpeed);
                StartReplay();
            }
        }
    }
}

void RaceDirector::update() {
    // The racers come once every component of the scene has started: the race screens clear
    // their tables when they start, and the spawn then shows the standings rows it fills.
    if (!spawned_) spawnRacers();
    // Clears the "GO!" that a time trial shows at the line. The countdown clears its own text, and
    // a negative timer means there is nothing to clear.
    if (goTextTimer_ >= 0.f) {
        goTextTimer_ += time().deltaTime;
        if (goTextTimer_ >= 1.f) {
            goTextTimer_ = -1.f;
            if (RaceScreens* s = screens()) s->SetCountDownText("");
        }
    }
}

int RaceDirector::playerSlot(int total) const {
    if (playerGridSlot >= 0) return std::min(playerGridSlot, total - 1);
    return total / 2;
}

void RaceDirector::slipstream(float dt) {
    // Racers still racing tow and are towed; a finished car driving on behind the results or
    // one knocked out is out of it.
    for (std::size_t i = 0; i < racerData_.size(); ++i) {
        const Racer& r = racerData_[i];
        towed_[i] = r.stats->finished || r.stats->knockedOut ? nullptr : r.body;
    }
    applySlipstream(towed_, slipstreamTow, dt);
}

void RaceDirector::freezeFigures() {
    if (frozen_) return;
    frozen_ = true;
    // Every racer's place at the finish: a finished racer's time behind the winner, and for one
    // still on track, the distance it has to go at its own mean pace so far.
    float winner = -1.f;
    for (const Racer& r : racerData_)
        if (r.stats->finished && r.stats->finishOrder == 1) winner = r.stats->totalSeconds;
    const float raceLength = static_cast<float>(std::max(totalLaps, 1)) * track->length();
    for (Racer& r : racerData_) {
        RacerStats& s = *r.stats;
        s.countingContacts = false;
        if (r.driver) {
            r.driver->stopCounting();
            r.driver->guarding = false;
        }
        if (winner < 0.f) continue;
        if (s.finished) {
            s.gapSeconds = std::max(0.f, s.totalSeconds - winner);
        } else if (!s.knockedOut) {
            const float pace = std::max(s.raceProgress, 1.f) / std::max(raceTime_ - s.startRaceTime, 1.f);
            const float toGo = std::max(0.f, raceLength - s.raceProgress);
            s.gapSeconds = std::max(0.f, raceTime_ - s.startRaceTime + toGo / std::max(pace, 1.f) - winner);
            s.gapEstimated = true;
        }
    }
}

// Fills the buffer the drivers' spans point into, leaving out the racer itself. With three racers,
// racer 1 owns entries 2 and 3, which hold racers 0 and 2. The layout must match the spans made in
// spawnRacers().
void RaceDirector::fillNeighbours() {
    const std::size_t n = racerData_.size();
    if (n < 2) return;
    for (std::size_t i = 0; i < n; ++i) {
        RacerNeighbour* out = neighbours_.data() + i * (n - 1);
        for (std::size_t j = 0; j < n; ++j) {
            if (j == i) continue;
            const Racer& o = racerData_[j];
            RacerNeighbour& nb = *out++;
            nb.position = o.body ? o.body->position() : o.object->transform().position();
            nb.velocity = o.body ? o.body->velocity() : Vec3(0.f);
            nb.progress = o.stats->lapProgress;
        }
    }
}

void RaceDirector::updateDistanceToCheckpoint(Racer& r) {
    RacerStats& s = *r.stats;
    const float length = track->length();
    const auto& cps = track->description().checkpoints;
    // The next checkpoint in race metres, or the line when none is left on this lap.
    const int lapIndex = static_cast<int>(std::floor(s.raceProgress / length));
    float target = static_cast<float>(lapIndex + 1) * length;
    // Takes the first checkpoint ahead, which is the nearest one only if the track lists them in
    // ascending order.
    for (float c : cps) {
        const float t = static_cast<float>(lapIndex) * length + c;
        if (t > s.raceProgress) {
            target = t;
            break;
        }
    }
    s.distanceToCheckpoint = target - s.raceProgress;
}

void RaceDirector::stepRacer(Racer& r, float dt) {
    RacerStats& s = *r.stats;
    GameObject* o = r.object.get();
    if (!o) return;
    const float length = track->length();
    const Vec3 pos = r.body ? r.body->position() : o->transform().position();
    const float p = track->progressOf(pos, r.hintNode);
    float delta = p - s.lapProgress;
    if (delta < -length * 0.5f) delta += length;  // crossed the line forwards
    if (delta > length * 0.5f) delta -= length;   // crossed it backwards
    s.lapProgress = p;
    s.raceProgress += delta;
    if (r.driver) s.longestStuckSeconds = std::max(s.longestStuckSeconds, r.driver->longestStuckSeconds());

    // Wrong way: moving against the track's direction for more than a moment.
    const Vec3 v = r.body ? r.body->velocity() : Vec3(0.f);
    const float along = glm::dot(v, track->node(r.hintNode).forward);
    if (started_ && along < -kWrongWaySpeed)
        r.wrongWaySeconds += dt;
    else
        r.wrongWaySeconds = 0.f;
    s.wrongWay = r.wrongWaySeconds > kWrongWaySeconds;

    updateDistanceToCheckpoint(r);
    if (!started_ || s.finished || s.knockedOut) return;

    // A time trial's clock starts as the car crosses the line.
    if (!r.clockRunning && s.raceProgress >= 0.f) {
        r.clockRunning = true;
        r.lapStart = raceTime_;
        s.startRaceTime = raceTime_;
        if (r.isPlayer) {
            if (RaceScreens* sc = screens()) sc->SetCountDownText("GO!");
            goTextTimer_ = 0.f;
        }
    }
    if (!r.clockRunning) return;

    const auto& desc = track->description();
    // Checkpoints, time checkpoints and speed traps, each counted over the whole race so a car
    // that backs over one and drives on again is not counted twice.
    const int cpCount = static_cast<int>(desc.checkpoints.size());
    while (cpCount > 0) {
        const int k = s.checkpoint;
        const float t =
            static_cast<float>(k / cpCount) * length + desc.checkpoints[static_cast<std::size_t>(k % cpCount)];
        if (s.raceProgress < t) break;
        ++s.checkpoint;
    }
    const int tcCount = static_cast<int>(desc.timeCheckpoints.size());
    while (tcCount > 0) {
        const int k = r.timeCheckpoints;
        const int index = k % tcCount;
        const float t =
            static_cast<float>(k / tcCount) * length + desc.timeCheckpoints[static_cast<std::size_t>(index)];
        if (s.raceProgress < t) break;
        ++r.timeCheckpoints;
        if (rules().out == RaceOut::ClockRunsOut) {
            const float bonus = timeBonus(index);
            s.timeLeft += bonus;
            if (r.isPlayer && bonus > 0.f) message("+ " + FormatRaceTime(bonus), kShortMessageSeconds);
        }
    }
    const int trapCount = static_cast<int>(desc.speedTraps.size());
    while (trapCount > 0) {
        const int k = r.speedTraps;
        const float t =
            static_cast<float>(k / trapCount) * length + desc.speedTraps[static_cast<std::size_t>(k % trapCount)];
        if (s.raceProgress < t) break;
        ++r.speedTraps;
        if (rules().speedTraps) {
            if (r.gauges) r.gauges->refresh();
            const float speed = r.gauges ? r.gauges->currentSpeed : 0.f;
            s.speedRecord += speed;
            if (r.isPlayer) message("+ " + formatGeneral(speed) + " mph", kShortMessageSeconds);
        }
    }

    // Clocks.
    s.totalSeconds = raceTime_ - s.startRaceTime;
    s.currentLapSeconds = raceTime_ - r.lapStart;
    FormatRaceTimeInto(s.currentLapTime, s.currentLapSeconds);
    FormatRaceTimeInto(s.totalTime, s.totalSeconds);
    if (r.isPlayer && rules().driftScoring)
        if (DriftScorer* drift = playerDrift())
            s.driftPoints =
                drift->totalDriftPoints + drift->currentDriftPoints * static_cast<float>(drift->driftMultiplier);

    // Laps: one each time the race distance reaches a further multiple of the lap.
    while (!s.finished && !s.knockedOut && s.raceProgress >= static_cast<float>(s.lapsDone + 1) * length) lapDone(r);

    if (rules().out == RaceOut::ClockRunsOut && !s.finished && !s.knockedOut) {
        s.timeLeft -= dt;
        if (s.timeLeft <= 0.f) {
            s.timeLeft = 0.f;
            knockOut(r);
        }
    }
}

// Closes a lap: stores its time, updates the best one and either finishes the racer or opens the
// next lap.
void RaceDirector::lapDone(Racer& r) {
    RacerStats& s = *r.stats;
    const float lap = raceTime_ - r.lapStart;
    r.lapStart = raceTime_;
    ++s.lapsDone;
    if (s.lapSeconds.size() < s.lapSeconds.capacity()) s.lapSeconds.push_back(lap);
    s.previousLapSeconds = lap;
    s.previousLapTime = FormatRaceTime(lap);
    // A best time of 0 or less means that no lap has been recorded yet.
    if (s.bestLapSeconds <= 0.f || lap < s.bestLapSeconds) {
        s.bestLapSeconds = lap;
        s.bestLapTime = s.previousLapTime;
    }
    if (r.isPlayer) storeBestLap(lap);
    // A lap total below 1 is treated as one lap.
    if (s.lapsDone >= std::max(totalLaps, 1)) {
        finishRacer(r);
        return;
    }
    s.lap = s.lapsDone + 1;
    if (r.isPlayer && s.lap == totalLaps && totalLaps > 1) message("Final Lap!", kMessageSeconds);
}

// Keeps the player's best lap in the save, as a number to compare with and as text. A lap that is
// not faster than the stored one changes nothing.
void RaceDirector::storeBestLap(float seconds) {
    SaveStore* store = SaveStore::active();
    // Written as a negated comparison so that NaN is refused too.
    if (!store || bestTimeKey.empty() || bestTimeFloatKey.empty() || !(seconds > 0.f)) return;
    // A stored value that is not a positive time (hand-edited, or from a broken build) does not
    // stand in the way of a real lap.
    const float stored = store->hasKey(bestTimeFloatKey) ? store->getFloat(bestTimeFloatKey) : 0.f;
    if (stored > 0.f && std::isfinite(stored) && seconds >= stored) return;
    store->setString(bestTimeKey, FormatRaceTime(seconds));
    store->setFloat(bestTimeFloatKey, seconds);
    message("New best time!", kMessageSeconds);
}

void RaceDirector::finishRacer(Racer& r) {
    RacerStats& s = *r.stats;
    if (s.finished || s.knockedOut) return;
    s.finished = true;
    s.finishOrder = ++finishedCount_;
    s.totalSeconds = raceTime_ - s.startRaceTime;
    s.totalTime = FormatRaceTime(s.totalSeconds);
    s.lap = s.lapsDone + 1;
    rankBoard_->sort(rules().ranks);
    if (!r.isPlayer) return;
    // The computer drives the player's car on behind the results.
    r.vehicle->externalInput = true;
    r.driver->driving = true;
    if (DriftScorer* drift = playerDrift()) {
        drift->scoring = false;
        drift->step(Vec3(0.f, 0.f, 1.f), Vec3(0.f), 0.f);  // banks a drift still going on
        s.driftPoints = drift->totalDriftPoints;
        rankBoard_->sort(rules().ranks);
    }
    finishPlace_ = s.rank;
    if (RaceScreens* sc = screens()) {
        sc->DisableRacePanelChildren();
        sc->SetFinishedText("RACE COMPLETED");
    }
    if (rules().paysByPlace) payReward(finishPlace_);
    finishTimer_ = 0.f;
}

// The entry for the place only decides whether there is a reward. The amount comes from the stored
// difficulty: 1, 2 or 3 gives 1000, 2000 or 3000, and other values pay nothing.
void RaceDirector::payReward(int place) {
    if (place < 1 || static_cast<std::size_t>(place) > rewards.size()) return;
    if (rewards[static_cast<std::size_t>(place - 1)].currency < 1) return;
    SaveStore* store = SaveStore::active();
    if (!store || currencyKey.empty() || difficultyKey.empty()) return;
    int amount = 0;
    switch (store->getInt(difficultyKey)) {
        case 1: amount = 1000; break;
        case 2: amount = 2000; break;
        case 3: amount = 3000; break;
        default: return;
    }
    // Added in 64 bits and capped at the largest 32-bit value, so a very large balance does not
    // wrap round to a negative one.
    const long long sum = static_cast<long long>(store->getInt(currencyKey)) + amount;
    store->setInt(currencyKey,
                  static_cast<std::int32_t>(std::min<long long>(sum, std::numeric_limits<std::int32_t>::max())));
    rewardPaid_ = amount;
    log::info(fmt::format("Rewards {}", amount));
}

void RaceDirector::knockOut(Racer& r) {
    RacerStats& s = *r.stats;
    if (s.finished || s.knockedOut) return;
    s.knockedOut = true;
    s.knockoutOrder = ++knockedOutCount_;
    rankBoard_->sort(rules().ranks);
    message(s.racerName + std::string(rules().outMessage), kMessageSeconds);
    if (!r.isPlayer) return;
    r.vehicle->externalInput = true;
    r.driver->driving = true;
    if (DriftScorer* drift = playerDrift()) drift->scoring = false;
    setState(RaceState::KnockedOut);
    if (RaceScreens* sc = screens()) sc->SetFailRace(rules().outTitle, rules().outReason);
}

// Walks the board from the back and finds the director's own record through the shared stats
// pointer. The answer is only as fresh as the last sort. Null means nobody is still racing.
RaceDirector::Racer* RaceDirector::lastStillRacing() {
    const auto board = rankBoard_->racers();
    for (auto it = board.rbegin(); it != board.rend(); ++it)
        if (!it->stats->finished && !it->stats->knockedOut)
            for (Racer& r : racerData_)
                if (r.stats == it->stats) return &r;
    return nullptr;
}

void RaceDirector::checkKnockouts(float dt) {
    if (rules().out == RaceOut::LastAtLapEnd) {
        // At the end of each lap but the last, the one racer still to complete it goes out.
        while (knockoutLap_ < totalLaps && racersStillRacing() >= 2) {
            int behind = 0;
            Racer* last = nullptr;
            for (Racer& r : racerData_)
                if (!r.stats->finished && !r.stats->knockedOut && r.stats->lapsDone < knockoutLap_) {
                    ++behind;
                    last = &r;
                }
            if (behind == 0) {
                ++knockoutLap_;  // everyone crossed in one step: nobody to single out
                continue;
            }
            if (behind > 1) break;
            knockOut(*last);
            ++knockoutLap_;
        }
    } else if (rules().out == RaceOut::LastEachSpell && racersStillRacing() >= 2) {
        eliminationCounter_ -= dt;
        if (eliminationCounter_ <= 0.f) {
            eliminationCounter_ += std::max(eliminationInterval, 1.f);
            if (Racer* last = lastStillRacing()) knockOut(*last);
        }
    }
    // The last racer left in a knock-out race has won it.
    if (rules().lastRacerWins && finishedCount_ == 0 && knockedOutCount_ > 0 && racersStillRacing() == 1)
        if (Racer* survivor = lastStillRacing()) finishRacer(*survivor);
}

}  // namespace bl::racekit
