/*
 * Sends each log line to standard error, if echo and level allow, and then to the registered
 * sinks, and turns outside text into a printable form. One process-wide state holds the sinks
 * under a mutex and the echo settings as atomics. LogCapture is such a sink: it registers itself
 * on construction, stores lines under its own mutex and unregisters on destruction.
 */
#include "platform/engine/log.h"

#include <algorithm>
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

// Built on first use, so code that logs while other static objects are still being set up finds it
// ready.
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
    if (s.echo.load(std::memory_order_relaxed) &&
        static_cast<int>(level) >= s.echoLevel.load(std::memory_order_relaxed)) {
        // The explicit lengths are needed because a string_view need not end in a null character.
        std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(levelName(level).size()), levelName(level).data(),
                     static_cast<int>(text.size()), text.data());
    }
    // Held while the sinks run, so their calls come one at a time. A sink must not log, add or
    // remove sinks itself: the mutex is not recursive.
    std::lock_guard lock(s.mutex);
    for (const SinkEntry& e : s.sinks) e.sink(level, text);
}

void info(std::string_view text) { write(LogLevel::Info, text); }
void warning(std::string_view text) { write(LogLevel::Warning, text); }
void error(std::string_view text) { write(LogLevel::Error, text); }

int addSink(Sink sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // Ids count up and are not handed out again after a removal, so an old id cannot remove a
    // newer sink.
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

LogCapture::LogCapture(std::size_t keepLast) : keepLast_(keepLast) {
    // The sink keeps a pointer to this object, which therefore has to stay at one address until
    // the destructor removes it.
    sink_ = log::addSink([this](LogLevel level, std::string_view text) {
        std::lock_guard lock(mutex_);
        // Only a bounded capture folds, and only against the newest entry: A, B, A stays three
        // entries.
        if (keepLast_ > 0 && !lines_.empty() && lines_.back().level == level && lines_.back().text == text) {
            if (lines_.back().repeats < UINT32_MAX) ++lines_.back().repeats;
            return;
        }
        if (keepLast_ > 0 && lines_.size() >= keepLast_) {
            // Half at a time, so a steady stream of new lines does not shift the whole list per line.
            const std::size_t drop = std::max<std::size_t>(1, keepLast_ / 2);
            // With a bound of 4, a fifth entry first pushes out the oldest 2, leaving 3 once it is
            // added. Repeats are summed, so dropped_ counts lines written, not entries.
            for (std::size_t i = 0; i < drop; ++i) dropped_ += lines_[i].repeats;
            lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(drop));
        }
        lines_.push_back({level, std::string(text)});
    });
}

std::uint64_t LogCapture::dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

// removeSink waits for the log mutex, so a write in progress finishes with this capture before its
// members go.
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
    // A folded line counts as often as it was written; lines already dropped are left out.
    for (const LogLine& l : lines_) n += l.level == level ? l.repeats : 0;
    return n;
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
    dropped_ = 0;
}

namespace {

// The length of the valid UTF-8 sequence at text[i], or 0 when the bytes there are not one.
std::size_t utf8Length(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t n = 0;
    unsigned char min2 = 0x80, max2 = 0xbf;  // the allowed range of the second byte
    if (c < 0x80) return 1;
    // 0xc0 and 0xc1 are refused, as they could only begin overlong forms of one-byte characters.
    if (c >= 0xc2 && c <= 0xdf)
        n = 2;
    else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        if (c == 0xe0) min2 = 0xa0;  // overlong
        if (c == 0xed) max2 = 0x9f;  // surrogates
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        if (c == 0xf0) min2 = 0x90;
        // Keeps the code point at or below U+10FFFF, the end of Unicode.
        if (c == 0xf4) max2 = 0x8f;
    } else {
        return 0;
    }
    if (i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if (b < (k == 1 ? min2 : 0x80) || b > (k == 1 ? max2 : 0xbf)) return 0;
    }
    return n;
}

}  // namespace

// The limit counts input bytes, so the result can be longer: one control byte becomes four
// characters.
std::string log::printable(std::string_view text, std::size_t limit) {
    std::string out;
    const std::size_t shown = std::min(text.size(), limit);
    out.reserve(shown + 24);
    std::size_t i = 0;
    while (i < shown) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Measured against the whole text, not the limit, so a character that straddles the cut is
        // left out whole instead of being escaped as broken.
        const std::size_t n = utf8Length(text, i);
        // Control bytes, escape sequences and bytes that are not UTF-8 (which no JSON report
        // could quote) become \xNN; a character is cut whole or not at all.
        if (n == 0 || c < 0x20 || c == 0x7f) {
            static constexpr char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
            // Moves one byte only, so what follows a broken lead byte is judged afresh: bytes c3
            // 41 give \xc3A.
            ++i;
        } else if (i + n > shown) {
            break;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    // i stops short of the end whenever something was cut. Two letters of 1 and 2 bytes with a
    // limit of 2 give the first letter and "... (3 bytes)".
    if (text.size() > i) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace bl
