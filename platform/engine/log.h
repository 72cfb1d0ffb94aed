#pragma once
// The developer log: lines for us, never for the player. Sinks receive every line; tests
// install a LogCapture to read what a behaviour logged.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace bl {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
    /// How many times in a row the line was written (a bounded capture folds repeats).
    std::uint32_t repeats = 1;
};

namespace log {

void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
void write(LogLevel level, std::string_view text);

using Sink = std::function<void(LogLevel, std::string_view)>;

/// Adds a sink; returns its id for removeSink. Sinks may be added from any thread.
int addSink(Sink sink);
void removeSink(int id);

/// Whether lines also go to standard error (on by default; the headless runner's report and
/// the tests turn it off so their output stays readable).
void setEcho(bool on);
/// Only lines of this level or worse are echoed (Info by default).
void setEchoLevel(LogLevel minimum);

std::string_view levelName(LogLevel level);

/// Text from outside made safe to echo on one line of a terminal or quote in a report: control
/// bytes, escape sequences and bytes that are not UTF-8 become \xNN, and anything past `limit`
/// bytes is cut (between characters) with a note of its length.
std::string printable(std::string_view text, std::size_t limit = 120);

}  // namespace log

/// Collects every log line written while it lives. With a bound, a line repeated in a row is
/// one entry with its count and only the last `keepLast` entries are kept (a long run logs for
/// hours); the entries let go are counted.
class LogCapture {
public:
    explicit LogCapture(std::size_t keepLast = 0);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const;
    /// True when some line of the level contains the text.
    bool contains(std::string_view text, LogLevel level) const;
    bool contains(std::string_view text) const;
    std::size_t count(LogLevel level) const;
    void clear();
    /// Entries let go to keep within the bound, with their repeats.
    std::uint64_t dropped() const;

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    std::size_t keepLast_;
    std::uint64_t dropped_ = 0;
    int sink_;
};

}  // namespace bl
