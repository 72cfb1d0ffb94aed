#pragma once
// The developer log: lines for us, never for the player. Sinks receive every line; tests
// install a LogCapture to read what a behaviour logged.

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

}  // namespace log

/// Collects every log line written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const;
    /// True when some line of the level contains the text.
    bool contains(std::string_view text, LogLevel level) const;
    bool contains(std::string_view text) const;
    std::size_t count(LogLevel level) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    int sink_;
};

}  // namespace bl
