// nlohmann-json costs a second of compile time per file that includes it; it stays here.
#include "app/run_report.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/lap_race_record.h"
#include "app/run_record.h"
#include "app/script_runner.h"
#include "core/keys.h"
#include "platform/engine/engine.h"
#include "platform/store/save_store.h"

namespace bl::app {
namespace {

using Json = nlohmann::ordered_json;

std::string_view modeName(RunMode m) {
    switch (m) {
        case RunMode::OneWay: return "OneWay";
        case RunMode::TwoWay: return "TwoWay";
        case RunMode::TimeAttack: return "TimeAttack";
        case RunMode::Bomb: return "Bomb";
    }
    // A mode that matches no case is written as OneWay.
    return "OneWay";
}

/// A float as the shortest decimal that reads back as the same float (3.5, not
/// 3.5000000000000000), so equal runs give equal bytes and people can read them.
Json number(float v) {
    // JSON has no infinity or NaN, so they become null.
    if (!std::isfinite(v)) return nullptr;
    // fmt prints the shortest text that identifies the float, and reading that text as a double
    // keeps it short: 0.1f is written as 0.1, where a plain conversion would give
    // 0.10000000149011612.
    return std::strtod(fmt::format("{}", v).c_str(), nullptr);
}
// Doubles are rounded to six decimals instead, so a sixtieth of a second is written as 0.016667.
Json number(double v) {
    if (!std::isfinite(v)) return nullptr;
    return std::strtod(fmt::format("{:.6f}", v).c_str(), nullptr);
}

Json optionsJson(const Options& o) {
    // ordered_json keeps keys in the order they are added, so moving a line here moves it in the
    // report.
    Json j;
    j["headless"] = o.headless;
    // An unset option is written as null and not left out, so a reader finds the same keys in each
    // report.
    j["save"] = o.savePath ? Json(o.savePath->string()) : Json(nullptr);
    j["settings"] = o.settingsPath ? Json(o.settingsPath->string()) : Json(nullptr);
    // For a challenge this is the challenge's scene, which parsing put in place of the default.
    j["scene"] = o.scene;
    j["frames"] = o.frames ? Json(*o.frames) : Json(nullptr);
    j["seconds"] = o.seconds ? number(*o.seconds) : Json(nullptr);
    j["fps"] = number(o.fps);
    j["seed"] = o.seed;
    j["autopilot"] = o.autopilot;
    j["script"] = o.scriptPath ? Json(o.scriptPath->string()) : Json(nullptr);
    return j;
}

Json storeJson(const SaveStore& store) {
    Json entries = Json::array();
    for (const SaveEntry& e : store.entries()) {
        Json j;
        j["key"] = e.key;
        // The kind must agree with the type held in the value, as std::get throws when they
        // differ. Code that makes entries has to set both together.
        switch (e.kind) {
            case SaveKind::Integer:
                j["kind"] = "integer";
                j["value"] = std::get<std::int32_t>(e.value);
                break;
            case SaveKind::Float:
                j["kind"] = "float";
                j["value"] = number(std::get<float>(e.value));
                break;
            case SaveKind::Text:
                j["kind"] = "text";
                j["value"] = std::get<std::string>(e.value);
                break;
        }
        entries.push_back(std::move(j));
    }
    return entries;
}

Json runJson(const TrafficRunRecord& r) {
    Json j;
    j["scene"] = r.scene;
    // Null when the scene had no view to read the mode from.
    j["mode"] = r.mode ? Json(std::string(modeName(*r.mode))) : Json(nullptr);
    j["score"] = number(r.player.score);
    j["distance"] = number(r.player.distance);
    j["nearMisses"] = r.player.nearMisses;
    j["maxCombo"] = r.player.maxCombo;
    j["crashes"] = r.player.crashes;
    j["highSpeedTotal"] = number(r.player.highSpeedTotal);
    j["opposideDirectionTotal"] = number(r.player.opposideDirectionTotal);
    j["timeLeft"] = number(r.player.timeLeft);
    j["bombHealth"] = number(r.player.bombHealth);
    j["money"] = r.player.money;
    // Null means the run had not ended when it was captured.
    j["gameOverAt"] = r.gameOverAt ? number(*r.gameOverAt) : Json(nullptr);
    return j;
}

Json raceJson(const racekit::RaceSummary& r) {
    Json j;
    j["scene"] = r.scene;
    j["type"] = std::string(racekit::raceTypeName(r.type));
    j["laps"] = r.laps;
    j["state"] = std::string(racekit::raceStateName(r.state));
    // The changes of state stay in the order the summary lists them, each with its scene time.
    Json states = Json::array();
    for (const racekit::RaceStateChange& c : r.states)
        states.push_back({{"state", std::string(racekit::raceStateName(c.state))}, {"at", number(c.sceneTime)}});
    j["states"] = std::move(states);
    j["raceTime"] = number(r.raceSeconds);
    Json racers = Json::array();
    for (const racekit::RacerSummary& x : r.racers) {
        Json laps = Json::array();
        for (float t : x.lapSeconds) laps.push_back(number(t));
        // "laps" is the number done and "lapTimes" the list of their times. A best lap that is not
        // above 0 means there is none yet and is written as null.
        racers.push_back({{"name", x.name},
                          {"vehicle", x.vehicle},
                          {"player", x.player},
                          {"rank", x.rank},
                          {"laps", x.lapsDone},
                          {"lapTimes", std::move(laps)},
                          {"bestLap", x.bestLapSeconds > 0.f ? number(x.bestLapSeconds) : Json(nullptr)},
                          {"totalTime", number(x.totalSeconds)},
                          {"finished", x.finished},
                          {"knockedOut", x.knockedOut},
                          {"overtakes", x.overtakes},
                          {"longestStuck", number(x.longestStuckSeconds)},
                          {"rescues", x.rescues},
                          {"speedRecord", number(x.speedRecord)},
                          {"gap", number(x.gapSeconds)},
                          {"gapEstimated", x.gapEstimated},
                          {"hardContacts", x.hardContacts}});
    }
    j["racers"] = std::move(racers);
    j["passes"] = r.figures.passes;
    j["passesAfter30s"] = r.figures.passesAfter30s;
    j["leadChanges"] = r.figures.leadChanges;
    j["leadChangesAfter30s"] = r.figures.leadChangesAfter30s;
    // Null unless the summary carries drift figures.
    j["drift"] = r.drift ? Json{{"totalPoints", number(r.drift->totalPoints)},
                                {"bestDrift", number(r.drift->bestDrift)},
                                {"longestDrift", number(r.drift->longestDrift)},
                                {"drifts", r.drift->drifts},
                                {"failedDrifts", r.drift->failedDrifts}}
                         : Json(nullptr);
    // A place of 0 or below means the player has none, and becomes null.
    j["finishPlace"] = r.finishPlace > 0 ? Json(r.finishPlace) : Json(nullptr);
    j["rewardPaid"] = r.rewardPaid;
    return j;
}

}  // namespace

// Builds the report from whatever inputs are present. Without options or an engine their keys are
// left out, while the lists, such as scenes, runs and races, are still written, only empty. The
// inputs are only read, so the same ones can go on to summarize.
std::string buildReport(const ReportInputs& in) {
    Json report;
    if (in.options) report["options"] = optionsJson(*in.options);
    report["frames"] = in.frames;
    if (in.engine) {
        report["gameTime"] = number(in.engine->time().time);
        report["runTime"] = number(in.engine->time().realtimeSinceStartup);
    }
    // The one figure that differs between two equal runs.
    report["wallClockSeconds"] = number(in.wallClockSeconds);

    Json scenes = Json::array();
    Json runs = Json::array();
    // Filled here from the recorder but added to the report only at the end, because the lap races
    // join the same list later. Moving it into the report sooner would lose them.
    Json races = Json::array();
    if (in.recorder) {
        for (const racekit::RaceSummary& r : in.recorder->races()) races.push_back(raceJson(r));
        for (const SceneVisit& v : in.recorder->scenes())
            scenes.push_back({{"index", v.index}, {"name", v.name}, {"at", number(v.at)}});
        for (const TrafficRunRecord& r : in.recorder->runs()) runs.push_back(runJson(r));
    }
    report["scenes"] = std::move(scenes);

    Json actions = Json::array();
    if (in.script)
        for (const ActionOutcome& o : in.script->outcomes()) {
            Json a{{"line", o.action->line},
                   {"time", number(o.action->time)},
                   {"action", o.action->text},
                   {"ranAt", number(o.ranAt)},
                   {"found", o.found}};
            // The note is written only for an action that did not find its target.
            if (!o.found) a["note"] = o.note;
            actions.push_back(std::move(a));
        }
    report["script"] = std::move(actions);
    report["adverts"] = in.adverts;
    report["webRequests"] = in.webRequests;

    // A line logged every frame (the run's "No worries") would fill the report on its own:
    // a run of the same line is one entry with its count.
    Json log = Json::array();
    // Starts from the lines dropped before they got here, then grows by those this loop leaves
    // out, so the total covers both.
    std::uint64_t notShown = in.logLinesDropped;
    std::size_t shown = 0;
    // The loop has no step of its own: i jumps to the end of each group. The inner loop first
    // compares an entry with itself, so j moves on by at least one and the outer loop must end.
    for (std::size_t i = 0; i < in.log.size();) {
        std::size_t j = i;
        std::uint64_t repeats = 0;
        // An entry may already stand for several lines, so the repeats are added up: equal
        // neighbours of 3 and 2 give one entry with 5. Only neighbours merge; the lines A, B, A
        // stay three entries.
        for (; j < in.log.size() && in.log[j].level == in.log[i].level && in.log[j].text == in.log[i].text; ++j)
            repeats += in.log[j].repeats;
        // The limit counts merged entries, not lines, so a long run of one message uses up a
        // single place.
        if (shown < kReportLogLines) {
            Json line{{"level", std::string(log::levelName(in.log[i].level))}, {"text", in.log[i].text}};
            if (repeats > 1) line["repeated"] = repeats;
            log.push_back(std::move(line));
            ++shown;
        } else {
            // Past the limit a group adds its full count: one standing for 5 lines adds 5.
            notShown += repeats;
        }
        i = j;
    }
    report["log"] = std::move(log);
    report["logLinesNotShown"] = notShown;
    report["store"] = in.store ? storeJson(*in.store) : Json::array();
    // Progress counts as saved exactly when no problem was handed in; the text of a problem
    // follows under its own key.
    report["saved"] = in.saveProblem.empty();
    if (!in.saveProblem.empty()) report["saveProblem"] = in.saveProblem;
    report["trafficRuns"] = std::move(runs);
    Json challenges = Json::array();
    if (in.recorder)
        for (const ChallengeRecord& c : in.recorder->challenges()) {
            Json j{{"scene", c.scene}, {"code", c.code}, {"result", c.result}, {"finished", c.finished}};
            // Three answers are possible: true, false, and null when this was not the challenge
            // being played.
            j["beaten"] = c.beaten ? Json(*c.beaten) : Json(nullptr);
            challenges.push_back(std::move(j));
        }
    report["challenges"] = std::move(challenges);
    // The lap scene's race goes by its own rules, outside the race kit: its entry comes from the
    // lap-race hook.
    if (in.lapRaces)
        for (const LapRaceRecord& r : in.lapRaces->races())
            races.push_back({{"scene", r.scene},
                             {"type", "lap"},
                             {"laps", r.laps},
                             {"winner", r.winner.empty() ? Json(nullptr) : Json(r.winner)},
                             {"decidedAt", r.decidedAt ? number(*r.decidedAt) : Json(nullptr)},
                             {"playerTime", r.playerTime ? number(*r.playerTime) : Json(nullptr)}});
    report["races"] = std::move(races);
    // A script line, a stored text or a path need not be UTF-8; a report is written whatever
    // they hold, with replacement characters where their bytes are not.
    return report.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// The same inputs in a few lines for a person to read. Parts whose source is absent are skipped,
// and unlike the report it says nothing about scenes, script or log.
std::string summarize(const ReportInputs& in) {
    std::string out;
    if (in.engine)
        out += fmt::format("Ran {} frames ({:.1f} s of game time, {:.1f} s wall clock).\n", in.frames,
                           in.engine->time().time, in.wallClockSeconds);
    if (in.recorder) {
        for (const TrafficRunRecord& r : in.recorder->runs()) {
            // The score is floored first because {:.0f} rounds: 1999.6 would show as 2000, while
            // the challenge code for the same run holds 1999.
            out += fmt::format("{} ({}): score {:.0f}, {:.2f} km, {} near misses (best combo {}), {} crashes", r.scene,
                               r.mode ? modeName(*r.mode) : "?", std::floor(r.player.score), r.player.distance,
                               r.player.nearMisses, r.player.maxCombo, r.player.crashes);
            // Both branches end the line begun above, so a run takes exactly one line.
            out += r.gameOverAt ? fmt::format(", over at {:.1f} s.\n", *r.gameOverAt) : std::string(", still going.\n");
        }
        for (const racekit::RaceSummary& r : in.recorder->races()) {
            out += fmt::format("{} ({}, {} laps): {}", r.scene, racekit::raceTypeName(r.type), r.laps,
                               racekit::raceStateName(r.state));
            // The first racer is taken to be the player, so this depends on the order of the
            // summary's list.
            if (!r.racers.empty()) out += fmt::format(", the player {} of {}", r.racers.front().rank, r.racers.size());
            if (r.rewardPaid > 0) out += fmt::format(", {} paid", r.rewardPaid);
            out += ".\n";
        }
    }
    if (in.recorder)
        for (const ChallengeRecord& c : in.recorder->challenges()) {
            // Nothing is said about winning or losing unless this result was played against a
            // challenge.
            if (c.beaten) out += *c.beaten ? "CHALLENGE BEATEN! " : "Challenge not beaten. ";
            if (!c.code.empty()) out += fmt::format("Challenge a friend with this {}: {}\n", c.scene, c.code);
        }
    if (in.lapRaces)
        for (const LapRaceRecord& r : in.lapRaces->races())
            out += fmt::format("{} (lap race): {} laps, {}.\n", r.scene, r.laps,
                               r.winner.empty() ? std::string("undecided") : "won by " + r.winner);
    // Read from the store when this is called, so it shows the balance after the run's payments
    // only if they have been made by then.
    if (in.store) out += fmt::format("Money in the garage: {}.\n", in.store->getInt(keys::currency));
    if (!in.saveProblem.empty()) out += fmt::format("Progress was NOT saved: {}.\n", in.saveProblem);
    return out;
}

}  // namespace bl::app
