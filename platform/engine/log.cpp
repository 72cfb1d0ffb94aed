#include "platform/engine/log.h"

#include <atomic>
#include <cstdio>
#include <memory>

namespace bl {
namespace {

struct SinkEntry {
    int id;
    log::Sink sink;
};

struct LogState {
    std::mutex mutex;
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    std::atomic<bool> echo{true};
    std::atomic<int> echoLevel{0};
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

namespace log {

std::string_view levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void write(LogLevel level, std::string_view text) {
    LogState& s = state();
    if (s.echo.load(std::memory_order_relaxed) && static_cast<int>(level) >= s.echoLevel.load(std::memory_order_relaxed)) {
        std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(levelName(level).size()), levelName(level).data(),
                     static_cast<int>(text.size()), text.data());
    }
    std::lock_guard lock(s.mutex);
    for (const SinkEntry& e : s.sinks) e.sink(level, text);
}

void info(std::string_view text) { write(LogLevel::Info, text); }
void warning(std::string_view text) { write(LogLevel::Warning, text); }
void error(std::string_view text) { write(LogLevel::Error, text); }

int addSink(Sink sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks.push_back({id, std::move(sink)});
    return id;
}

void removeSink(int id) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void setEcho(bool on) { state().echo.store(on, std::memory_order_relaxed); }
void setEchoLevel(LogLevel minimum) { state().echoLevel.store(static_cast<int>(minimum), std::memory_order_relaxed); }

}  // namespace log

LogCapture::LogCapture() {
    sink_ = log::addSink([this](LogLevel level, std::string_view text) {
        std::lock_guard lock(mutex_);
        lines_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() { log::removeSink(sink_); }

std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::contains(std::string_view text, LogLevel level) const {
    std::lock_guard lock(mutex_);
    for (const LogLine& l : lines_)
        if (l.level == level && l.text.find(text) != std::string::npos) return true;
    return false;
}

bool LogCapture::contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (const LogLine& l : lines_)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

std::size_t LogCapture::count(LogLevel level) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const LogLine& l : lines_) n += l.level == level ? 1 : 0;
    return n;
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace bl
