/*
 * Turns script text into a time-ordered list of actions, or into one error naming the first bad
 * line. loadScript reads a whole file and hands its text to parseScript, which cuts it into lines,
 * drops comments and passes the words of each remaining line to parseLine. Syntax and ranges are
 * settled here; whether a named operation or button exists is not checked until the action runs.
 */
#include "app/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/engine/float_chars.h"
#include "platform/engine/log.h"

namespace bl::app {
namespace {

// The views point into the caller's text and are good only while it lives, so parseLine copies
// what it keeps into strings. Runs of blanks yield no empty words.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// The whole word must be used up, so "1.5s" is refused rather than read as 1.5. The finite check
// matters because a NaN would pass the range tests in parseLine: every comparison there with it is
// false.
std::optional<double> number(std::string_view text) {
    double v = 0.0;
    auto [p, ec] = fromChars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// "1.5" stops at the dot and is refused, as is a value too large for int.
std::optional<int> whole(std::string_view text) {
    int v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    return v;
}

/// The reason a line is wrong, or empty when it parsed into action.
std::string parseLine(const std::vector<std::string_view>& w, ScriptAction& a) {
    // w[0] is read unchecked: parseScript calls this only with at least one word.
    auto time = number(w[0]);
    if (!time || *time < 0.0) return "the time '" + std::string(w[0]) + "' is not a number of seconds (0 or more)";
    a.time = *time;
    if (w.size() < 2) return "a verb is missing after the time";
    std::string_view verb = w[1];
    auto args = std::vector<std::string_view>(w.begin() + 2, w.end());
    if (verb == "call") {
        a.verb = ScriptVerb::Call;
        if (args.empty() || args.size() > 2) return "call takes Class.operation and at most one argument";
        std::size_t dot = args[0].find('.');
        // Both sides of the first dot must be non-empty: ".b" and "A." fail, "A.b" passes.
        if (dot == std::string_view::npos || dot == 0 || dot + 1 == args[0].size())
            return "call needs Class.operation, not '" + std::string(args[0]) + "'";
        a.target = std::string(args[0]);
        if (args.size() == 2) a.argument = std::string(args[1]);
        return {};
    }
    if (verb == "press" || verb == "tap") {
        a.verb = verb == "tap" ? ScriptVerb::Tap : ScriptVerb::Press;
        if (args.size() != 1) return std::string(verb) + " takes one button name";
        a.target = std::string(args[0]);
        return {};
    }
    if (verb == "input") {
        a.verb = ScriptVerb::Input;
        if (args.size() != 2) return "input takes a channel (throttle, brake, steer, nos) and a value";
        if (args[0] != "throttle" && args[0] != "brake" && args[0] != "steer" && args[0] != "nos")
            return "unknown input channel '" + std::string(args[0]) + "' (throttle, brake, steer, nos)";
        auto v = number(args[1]);
        if (!v) return "input value '" + std::string(args[1]) + "' is not a number";
        // Only steer runs both ways, so -0.5 is valid for steer and refused for throttle.
        double lo = args[0] == "steer" ? -1.0 : 0.0;
        if (*v < lo || *v > 1.0)
            return "input " + std::string(args[0]) + " must lie in " + (lo < 0 ? "-1" : "0") + " to 1";
        a.channel = std::string(args[0]);
        a.value = static_cast<float>(*v);
        return {};
    }
    if (verb == "touch") {
        a.verb = ScriptVerb::Touch;
        if (args.size() < 3 || args.size() > 4) return "touch takes down|move|up, X, Y and an optional finger";
        if (args[0] != "down" && args[0] != "move" && args[0] != "up")
            return "touch phase must be down, move or up, not '" + std::string(args[0]) + "'";
        auto x = number(args[1]), y = number(args[2]);
        if (!x || !y) return "touch needs X and Y in screen pixels";
        a.channel = std::string(args[0]);
        a.x = static_cast<float>(*x);
        a.y = static_cast<float>(*y);
        // Without a fourth word the finger keeps its default of 0.
        if (args.size() == 4) {
            auto f = whole(args[3]);
            if (!f || *f < 0) return "touch finger must be a whole number of 0 or more";
            a.finger = *f;
        }
        return {};
    }
    if (verb == "quit") {
        a.verb = ScriptVerb::Quit;
        if (!args.empty()) return "quit takes nothing";
        return {};
    }
    return "unknown verb '" + std::string(verb) + "' (call, press, tap, input, touch, quit)";
}

}  // namespace

std::string_view verbName(ScriptVerb verb) {
    switch (verb) {
        case ScriptVerb::Call: return "call";
        case ScriptVerb::Press: return "press";
        case ScriptVerb::Tap: return "tap";
        case ScriptVerb::Input: return "input";
        case ScriptVerb::Touch: return "touch";
        case ScriptVerb::Quit: return "quit";
    }
    return "quit";
}

// Text with no actions in it, even empty text, is a valid script: the list is empty and ok() is
// true.
ScriptParse parseScript(std::string_view text) {
    ScriptParse result;
    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        // Splitting at the newline leaves a carriage return on CRLF lines. words() does not treat
        // it as a blank, so a final "quit" would become an unknown verb.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // With no '#', find gives npos and substr takes the whole line. The cut falls at the first
        // '#' wherever it stands, so no argument can contain one.
        std::string_view content = line.substr(0, line.find('#'));
        auto w = words(content);
        if (w.empty()) {
            if (end == text.size()) break;
            continue;
        }
        ScriptAction a;
        a.line = lineNumber;
        a.text = std::string(words(line).empty() ? line : content);
        while (!a.text.empty() && (a.text.back() == ' ' || a.text.back() == '\t')) a.text.pop_back();
        if (std::string why = parseLine(w, a); !why.empty()) {
            result.error = "line " + std::to_string(lineNumber) + ": " + log::printable(why, 300);
            // Earlier lines may already have parsed; clearing them keeps an error from arriving
            // with half a script.
            result.actions.clear();
            return result;
        }
        result.actions.push_back(std::move(a));
        if (end == text.size()) break;
    }
    // ScriptRunner stops at the first action not yet due, so it relies on this order. Lines timed
    // 2, 0.5, 2 become 0.5, then the two at 2 as written.
    std::stable_sort(result.actions.begin(), result.actions.end(),
                     [](const ScriptAction& x, const ScriptAction& y) { return x.time < y.time; });
    return result;
}

ScriptParse loadScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {{}, "cannot read the script " + log::printable(path, 300)};
    std::ostringstream text;
    text << in.rdbuf();
    ScriptParse p = parseScript(text.str());
    if (!p.ok()) p.error = log::printable(path, 300) + " " + p.error;
    return p;
}

}  // namespace bl::app
