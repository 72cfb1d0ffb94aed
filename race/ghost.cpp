/*
 * Samples the car's pose against the lap clock, keeps the fastest lap and moves another object
 * along it. Each update first calls observe, which closes a finished lap, opens the next and hands
 * the frame to record; only then is the kept lap sampled through at. lap_ is the lap being written
 * and best_ the one replayed, so recording never disturbs the replay. encode and decode share one
 * byte layout and must change together.
 */
#include "race/ghost.h"

#include <cmath>
#include <cstring>

#include "core/base64.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/racekit/race_director.h"
#include "platform/racekit/racer_stats.h"
#include "platform/store/save_store.h"

namespace bl {
namespace {

constexpr std::uint8_t kMagic[3] = {'G', 'H', 1};
constexpr std::size_t kHeader = 3 + 4 + 4 + 4;  // magic and version, count, lap seconds, first pose
constexpr std::size_t kPoseBytes = 3 * 4 + 4 * 2;

// Lowest byte first whatever the machine's own order, so getU32 can rebuild the value by shifts
// alone.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
std::uint32_t getU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
void putFloat(std::vector<std::uint8_t>& out, float f) {
    std::uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    putU32(out, v);
}
float getFloat(const std::uint8_t* p) {
    const std::uint32_t v = getU32(p);
    float f = 0.f;
    std::memcpy(&f, &v, 4);
    return f;
}
// A unit quaternion's parts to a sixteenth of a thousandth: far finer than the eye can tell.
void putUnit(std::vector<std::uint8_t>& out, float f) {
    // The clamp keeps the product within 16 signed bits: 1 becomes 32767 and -1 becomes -32767. A
    // part of 0.5 gives 16383.5, rounded to 16384 and stored as 0x00, 0x40.
    const auto v = static_cast<std::int16_t>(std::lround(std::clamp(f, -1.f, 1.f) * 32767.f));
    const auto u = static_cast<std::uint16_t>(v);
    out.push_back(static_cast<std::uint8_t>(u & 0xff));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
}
float getUnit(const std::uint8_t* p) {
    const auto u = static_cast<std::uint16_t>(p[0] | p[1] << 8);
    return static_cast<float>(static_cast<std::int16_t>(u)) / 32767.f;
}

}  // namespace

GhostLap::Pose GhostLap::at(float lapTime) const {
    if (poses.empty()) return {};
    // Times before the first pose clamp to it, which also keeps the cast to an unsigned index
    // valid. With firstAt 0.1, a lap time of 0.25 gives f = 1.5, halfway between poses 1 and 2.
    const float f = std::max(0.f, (lapTime - firstAt) / kInterval);
    const auto i = static_cast<std::size_t>(f);
    if (i + 1 >= poses.size()) return poses.back();
    const float t = f - static_cast<float>(i);
    return {glm::mix(poses[i].position, poses[i + 1].position, t),
            glm::slerp(poses[i].rotation, poses[i + 1].rotation, t)};
}

std::string GhostLap::encode() const {
    std::vector<std::uint8_t> bytes(std::begin(kMagic), std::end(kMagic));
    bytes.reserve(kHeader + poses.size() * kPoseBytes);
    putU32(bytes, static_cast<std::uint32_t>(poses.size()));
    putFloat(bytes, lapSeconds);
    putFloat(bytes, firstAt);
    for (const Pose& p : poses) {
        putFloat(bytes, p.position.x);
        putFloat(bytes, p.position.y);
        putFloat(bytes, p.position.z);
        for (float c : {p.rotation.w, p.rotation.x, p.rotation.y, p.rotation.z}) putUnit(bytes, c);
    }
    return base64::encode(bytes);
}

std::optional<GhostLap> GhostLap::decode(std::string_view text) {
    const std::optional<std::vector<std::uint8_t>> bytes = base64::decode(text);
    auto refuse = [](const char* why) {
        log::warning(std::string("The saved ghost lap is not used: ") + why);
        return std::optional<GhostLap>();
    };
    if (!bytes || bytes->size() < kHeader || std::memcmp(bytes->data(), kMagic, 3) != 0)
        return refuse("it is not a ghost lap");
    const std::uint8_t* p = bytes->data() + 3;
    const std::uint32_t count = getU32(p);
    // The count is bounded before it is multiplied, and the exact size match keeps the pose loop's
    // reads inside the buffer: two poses need 15 + 2 * 20 = 55 bytes.
    if (count == 0 || count > kMaxPoses || bytes->size() != kHeader + count * kPoseBytes)
        return refuse("its length is wrong");
    GhostLap lap;
    lap.lapSeconds = getFloat(p + 4);
    lap.firstAt = getFloat(p + 8);
    if (!std::isfinite(lap.lapSeconds) || lap.lapSeconds <= 0.f || !std::isfinite(lap.firstAt))
        return refuse("its lap time is not a time");
    p += 12;
    lap.poses.resize(count);
    for (Pose& pose : lap.poses) {
        pose.position = {getFloat(p), getFloat(p + 4), getFloat(p + 8)};
        if (!std::isfinite(pose.position.x) || !std::isfinite(pose.position.y) || !std::isfinite(pose.position.z))
            return refuse("a pose is not a place");
        const Quat q(getUnit(p + 12), getUnit(p + 14), getUnit(p + 16), getUnit(p + 18));
        // Rounding to 16 bits leaves the length slightly off 1, so it is normalized again; parts
        // too near zero to give a direction become the identity.
        pose.rotation = glm::length(q) > 0.5f ? glm::normalize(q) : identityRotation();
        p += kPoseBytes;
    }
    return lap;
}

void Ghost::start() {
    // A missing or refused entry leaves best_ empty, and the first lap recorded to its end then
    // becomes the best whatever its time.
    if (const SaveStore* store = SaveStore::active(); store && !key.empty() && store->hasKey(key))
        best_ = GhostLap::decode(store->getString(key));
    lap_.poses.reserve(GhostLap::kMaxPoses);
    if (GameObject* l = look.get()) l->setActive(false);
}

void Ghost::record(float lapTime, Vec3 position, Quat rotation) {
    if (!recording_) return;
    // Poses at exact tenths of the lap clock, between the steps either side: a step's own
    // moment would put the ghost up to a step (a metre at speed) off its line.
    const float next = lap_.firstAt + GhostLap::kInterval * static_cast<float>(lap_.poses.size());
    if (lapTime < next) return;
    // A lap that outgrows the limit stops recording, so observe will not keep it; the next lap
    // start turns recording on again.
    if (lap_.poses.size() >= GhostLap::kMaxPoses) {
        recording_ = false;
        return;
    }
    // With the last frame at 0.48, this one at 0.52 and a pose due at 0.5, t is 0.5. Without a
    // forward span, as when the clock has just gone back, the current pose is taken whole.
    const float span = lapTime - lastTime_;
    const float t = span > 1e-6f ? std::clamp((next - lastTime_) / span, 0.f, 1.f) : 1.f;
    lap_.poses.push_back({glm::mix(last_.position, position, t), glm::slerp(last_.rotation, rotation, t)});
    // A long frame can cover several tenths: from 0.48 to 0.75 this adds 0.5, 0.6 and 0.7, all
    // blended from the same last_.
    if (lapTime >= next + GhostLap::kInterval) record(lapTime, position, rotation);
}

// Seen once a frame, as the player sees the car and its clock: the ghost then drives the
// pose that went with each moment of the lap clock, not one a physics step off it.
void Ghost::observe() {
    racekit::RaceDirector* race = racekit::RaceDirector::instance();
    if (!race || race->raceState() != racekit::RaceState::Racing) return;
    const racekit::RacerStats* me = race->playerStats();
    const GameObject* car = race->playerObject();
    if (!me || !car || me->finished || me->knockedOut) return;
    const float now = me->currentLapSeconds;
    if (now == lastTime_ && me->lapsDone == lapsDone_) return;
    const Vec3 position = car->transform().position();
    const Quat rotation = car->transform().rotation();
    // Has to come before lapsDone_ is updated and lap_ cleared below, while both still describe
    // the lap just completed.
    if (lapsDone_ >= 0 && me->lapsDone > lapsDone_ && recording_ && !me->lapSeconds.empty()) {
        const float seconds = me->lapSeconds.back();
        if (!lap_.poses.empty() && (!best_ || seconds < best_->lapSeconds)) {
            lap_.lapSeconds = seconds;
            best_ = lap_;
            if (SaveStore* store = SaveStore::active(); store && !key.empty()) store->setString(key, best_->encode());
        }
    }
    // A lap starts when the clock goes back (the line) or first moves (a rolling start).
    const bool lapStarts = me->lapsDone != lapsDone_ || now < lastTime_ || (lastTime_ == 0.f && now > 0.f);
    lapsDone_ = me->lapsDone;
    if (lapStarts && now > 0.f) {
        lap_.poses.clear();
        // Rounded up to a tenth not yet passed: a clock first seen at 0.03 puts the first pose at
        // 0.1.
        lap_.firstAt = std::ceil(now / GhostLap::kInterval) * GhostLap::kInterval;
        recording_ = true;
    }
    record(now, position, rotation);
    // Set only after record, which blends from the previous frame's time and pose.
    lastTime_ = now;
    last_ = {position, rotation};
}

void Ghost::update() {
    // Comes before the look is checked, so laps are recorded and saved even with nothing to show.
    observe();
    GameObject* l = look.get();
    if (!l) return;
    racekit::RaceDirector* race = racekit::RaceDirector::instance();
    const racekit::RacerStats* me = race ? race->playerStats() : nullptr;
    const bool racing = race && race->raceState() == racekit::RaceState::Racing && me && !me->finished;
    const float now = me ? me->currentLapSeconds : 0.f;
    const bool show = racing && best_ && now > 0.f && now <= best_->lapSeconds;
    if (l->activeSelf() != show) l->setActive(show);
    if (!show) return;
    const GhostLap::Pose pose = best_->at(now);
    l->transform().setPositionAndRotation(pose.position, pose.rotation);
}

}  // namespace bl
