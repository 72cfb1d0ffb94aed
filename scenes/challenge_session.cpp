#include "scenes/challenge_session.h"

#include <memory>

#include "core/challenge.h"
#include "core/daily_challenge.h"
#include "platform/engine/log.h"
#include "platform/store/save_store.h"
#include "scenes/challenge_setup.h"

namespace bl::scenes {
namespace {

struct Session {
    std::unique_ptr<SaveStore> copy;
    /// The player's own store, active again when the challenge ends.
    SaveStore* own = nullptr;
    int scene = -1;
    Challenge challenge;
};

Session& session() {
    static Session s;
    return s;
}

/// Whether the session's copy is still the active store: a store swapped in by someone else
/// (a test's, a new game's) means the player's store it remembered may be gone.
bool copyActive() {
    const Session& s = session();
    return s.copy && SaveStore::active() == s.copy.get();
}

/// Sets the challenge up; `dailyDay` for the day's challenge, whose results keep the day's best.
ChallengeStart begin(const Challenge& challenge, std::optional<std::int32_t> dailyDay) {
    if (auto problem = challengeProblem(challenge)) return {-1, *problem};
    // One challenge at a time: a second from inside the first starts from the player's save.
    endChallengeSession();
    SaveStore* own = SaveStore::active();
    if (!own) return {-1, "There is no save to play the challenge from."};
    Session& s = session();
    // The copy is made from what the store holds now, so progress not yet written to the disk
    // is in it, and a store that lives in memory only copies as well as one on disk.
    s.copy = SaveStore::openCopy({}, "a challenge is played on a copy of the save");
    for (const SaveEntry& e : own->entries()) {
        if (const auto* i = std::get_if<std::int32_t>(&e.value)) s.copy->setInt(e.key, *i);
        if (const auto* f = std::get_if<float>(&e.value)) s.copy->setFloat(e.key, *f);
        if (const auto* t = std::get_if<std::string>(&e.value)) s.copy->setString(e.key, *t);
    }
    for (const SaveEntry& e : challengeEntries(challenge)) s.copy->setInt(e.key, std::get<std::int32_t>(e.value));
    own->flush();
    s.own = own;
    s.scene = challenge.scene;
    s.challenge = challenge;
    SaveStore::setActive(s.copy.get());
    challenges::setActive(challenge);
    challenges::setDaily(dailyDay.has_value());
    if (dailyDay) {
        // Kept for the day the challenge was drawn for, even when the run ends past midnight.
        challenges::setResultListener([day = *dailyDay](std::uint32_t result, bool) {
            SaveStore* player = copyActive() ? session().own : nullptr;
            if (!player || !daily::record(*player, day, result)) return false;
            // Only the active store is pumped each frame: this one is written now, so a game
            // closed on the results keeps the day's best.
            player->flush();
            return true;
        });
    } else {
        challenges::setResultListener({});
    }
    return {challenge.scene, {}};
}

}  // namespace

ChallengeStart startChallenge(const Challenge& challenge) { return begin(challenge, std::nullopt); }

ChallengeStart startChallengeCode(std::string_view code) {
    const ChallengeDecode decoded = decodeChallenge(code);
    if (!decoded.challenge) return {-1, decoded.error};
    return startChallenge(*decoded.challenge);
}

ChallengeStart startDailyChallenge(std::int32_t day) {
    Challenge c = dailyChallenge(day);
    const SaveStore* store = SaveStore::active();
    const std::optional<std::int32_t> best = store ? daily::best(*store, day) : std::nullopt;
    c.target = best ? static_cast<std::uint32_t>(*best) : 0;
    return begin(c, day);
}

void challengeSceneBuilding(int buildIndex) {
    Session& s = session();
    if (s.copy && buildIndex != s.scene) endChallengeSession();
}

void endChallengeSession() {
    Session& s = session();
    if (!s.copy) return;
    if (copyActive())
        SaveStore::setActive(s.own);
    else
        log::info("The challenge's copy of the save was no longer the active store; it is let go");
    // Only the challenge begun here: one set since by someone else is theirs to keep.
    if (challenges::active() == s.challenge) {
        challenges::setActive(std::nullopt);
        challenges::setDaily(false);
        challenges::setResultListener({});
    }
    s.copy.reset();
    s.own = nullptr;
    s.scene = -1;
}

bool inChallengeSession() { return copyActive(); }

}  // namespace bl::scenes
