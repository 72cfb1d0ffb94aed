#pragma once
// The JSON report of a headless run (--report).

#include <string>
#include <vector>

#include "app/options.h"
#include "platform/engine/log.h"

namespace bl {
class Engine;
class SaveStore;
}  // namespace bl

namespace bl::app {

class LapRaceRecorder;
class RunRecorder;
class ScriptRunner;

struct ReportInputs {
    const Options* options = nullptr;
    const Engine* engine = nullptr;
    const RunRecorder* recorder = nullptr;
    const LapRaceRecorder* lapRaces = nullptr;
    const ScriptRunner* script = nullptr;  // null without --script
    std::vector<std::string> adverts;
    /// The web requests and how each ended.
    std::vector<std::string> webRequests;
    std::vector<LogLine> log;
    /// Log lines let go during the run to keep memory bounded.
    std::uint64_t logLinesDropped = 0;
    /// Why this run's progress did not reach the disk, if it did not.
    std::string saveProblem;
    const SaveStore* store = nullptr;
    std::int64_t frames = 0;
    double wallClockSeconds = 0.0;
};

/// At most this many log entries (a run of one line is one entry) go into a report; the lines
/// left out are counted.
inline constexpr std::size_t kReportLogLines = 200;

/// The report as pretty-printed JSON.
std::string buildReport(const ReportInputs& in);
/// A few lines for a person at a terminal.
std::string summarize(const ReportInputs& in);

}  // namespace bl::app
