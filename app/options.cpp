// CLI11 costs seconds of compile time per file that includes it; it stays in this one.
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <CLI/CLI.hpp>
#endif

#include "platform/engine/float_chars.h"
#include "platform/engine/log.h"
#include "platform/store/save_store.h"
#include "scenes/challenge_setup.h"

namespace bl::app {
namespace {

// Tells whether text holds an ASCII control byte, DEL included. It works byte by byte, so the
// parts of a multi-byte UTF-8 character pass as ordinary text.
bool hasControlBytes(std::string_view text) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there,
    // fall below 0x20 and be taken for a control byte.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

/// A challenge's code checked and put into the options; a player's words on what is wrong.
std::optional<std::string> applyChallenge(Options& o, std::string_view code) {
    // Two checks come before any change: the code must decode, and then its contents must suit the
    // game. The options are touched only after both pass, so a refused code leaves them as they
    // were and the caller can carry on with them.
    const ChallengeDecode decoded = decodeChallenge(code);
    if (!decoded.challenge) return decoded.error;
    if (auto problem = scenes::challengeProblem(*decoded.challenge)) return problem;
    o.challenge = decoded.challenge;
    // The scene goes in as the text of its build index, the same form --scene accepts, and
    // replaces whatever was there.
    o.scene = std::to_string(decoded.challenge->scene);
    return std::nullopt;
}

#ifdef __EMSCRIPTEN__
// A page has no command line: the game starts as a player starts it, and the parser stays
// out of the phone's download. A challenge shared as a link carries its code in the address
// (?c=CODE); a broken one is said in the log and the game starts as usual, in the garage's
// scene, playing nothing.
ParsedOptions parse(const std::vector<std::string>&) {
    // Starts from the default options and can change only the challenge and its scene; exitCode
    // stays unset, so a page never ends at this point.
    ParsedOptions result;
    // Without a c parameter get() returns null, and the || '' gives slice a string to work on. The
    // cut at 64 characters bounds what reaches the decoder and the log.
    const char* code =
        emscripten_run_script_string("(new URLSearchParams(location.search).get('c') || '').slice(0, 64)");
    if (code && *code)
        if (auto problem = applyChallenge(result.options, code))
            log::warning("The challenge in the address is not played: " + *problem);
    return result;
}
#else
// CLI11's own number checks print the whole range of a double; these say what is wanted.
const CLI::Validator positiveWhole(
    [](std::string& text) -> std::string {
        // The whole text must be one number: from_chars stops at the first character it can't use,
        // so "60" passes while "60.5" stops at the point and is refused. A number too big for 64
        // bits is reported through ec.
        std::int64_t v = 0;
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec != std::errc() || p != text.data() + text.size() || v <= 0)
            return "must be a whole number above 0, not '" + log::printable(text, 40) + "'";
        return {};
    },
    "N>0");
const CLI::Validator positiveNumber(
    [](std::string& text) -> std::string {
        // strtod alone is too generous: it reads "inf" and "nan", and turns "1e999" into infinity,
        // so isfinite has to follow. Empty text is tested by itself because there *end is already
        // the closing zero.
        char* end = nullptr;
        double v = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0' || !std::isfinite(v) || v <= 0)
            return "must be a number above 0, not '" + log::printable(text, 40) + "'";
        return {};
    },
    "S>0");
const CLI::Validator frameRate(
    [](std::string& text) -> std::string {
        char* end = nullptr;
        double v = std::strtod(text.c_str(), &end);
        // The range test is written as a negated "inside" so that NaN, which fails every ordered
        // comparison, is refused too.
        if (text.empty() || *end != '\0' || !(v >= 1.0 && v <= 1000.0))
            return "must be a number from 1 to 1000, not '" + log::printable(text, 40) + "'";
        return {};
    },
    "1..1000");
const CLI::Validator wholeNumber(
    [](std::string& text) -> std::string {
        // With an unsigned target from_chars takes no minus sign, so "-1" is an error instead of
        // wrapping round to a huge seed.
        std::uint64_t v = 0;
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec != std::errc() || p != text.data() + text.size())
            return "must be a whole number of 0 or more, not '" + log::printable(text, 40) + "'";
        return {};
    },
    "N");

// What each option allows alone but not with the others.
std::optional<std::string> checkTogether(const Options& o) {
    if (o.seconds) {
        // The half-frame limit matches the rounding in frameLimit: 0.005 s at 60 fps is 0.3 frames
        // and would round to a run of none, while 0.01 s is 0.6 and rounds to one.
        const double frames = *o.seconds * o.fps;
        if (frames < 0.5)
            return "--seconds " + log::printable(std::to_string(*o.seconds), 40) + " is shorter than one frame";
        // Keeps the product well inside 64 bits, so the rounding to an integer in frameLimit can't
        // overflow.
        if (frames > kMaxFrames) return "--seconds is longer than the game can count frames for";
    }
    if (o.screenshotPath && o.headless) return std::string("--screenshot needs a window, and --headless has none");
    if (o.frameStatsPath && o.headless)
        return std::string("--frame-stats measures drawn frames, and --headless draws none");
    if (o.savePath)
        if (auto problem = SaveStore::pathProblem(*o.savePath)) return "--save: " + log::printable(*problem, 200);
    return std::nullopt;
}

// Binds each option to a field of the result or to a local string, lets CLI11 fill them, then
// turns the strings into their final fields. The checks that need several options at once come
// last. A bad command line is returned as exit code 2 with a message; nothing is printed here.
ParsedOptions parse(std::vector<std::string> args) {
    ParsedOptions result;
    Options& o = result.options;
    CLI::App cli{"Buslane: drive buses and cars through an endless highway full of traffic.", "buslane"};
    cli.add_flag("--headless", o.headless, "Run without a window or audio device, at a fixed frame time");
    cli.add_option("--save", o.savePath, "The saved-progress store (default: the user's data folder)");
    cli.add_option("--settings", o.settingsPath, "A TOML settings file overriding the built-in settings")
        ->check(CLI::ExistingFile);
    // The option is kept so that --seconds can exclude it: a run's length is given one way or the
    // other.
    auto* frames = cli.add_option("--frames", o.frames, "Run this many frames, then exit")->check(positiveWhole);
    cli.add_option("--seconds", o.seconds, "Run this many seconds (frames times frame time), then exit")
        ->check(positiveNumber)
        ->excludes(frames);
    cli.add_option("--fps", o.fps, "Frames per second of the headless fixed frame time (default 60)")->check(frameRate);
    cli.add_option("--scene", o.scene, "Build index or name of the scene to start in (default 0)");
    cli.add_option("--seed", o.seed, "Seed of every random choice of the game (default 1)")->check(wholeNumber);
    cli.add_flag("--list-scenes", o.listScenes, "Print the build list, one 'INDEX NAME' a line, and exit");
    cli.add_flag("--list-buttons", o.listButtons,
                 "Print the buttons of each scene as it loads, with their bound operations: those on "
                 "screen, then those of screens shown later");
    cli.add_flag("--autopilot", o.autopilot, "Let the built-in driver drive the player's vehicle");
    cli.add_option("--script", o.scriptPath, "A file of timed actions, 'TIME VERB ARGS' a line")
        ->check(CLI::ExistingFile);
    cli.add_option("--screenshot", o.screenshotPath, "Write a PNG of the frame to PATH (then end the run)");
    cli.add_option("--screenshot-at", o.screenshotAt, "When to take the screenshot, seconds into the run (default 3)")
        ->check(positiveNumber);
    cli.add_option("--frame-stats", o.frameStatsPath,
                   "Write each frame's CPU time, draw calls and instances to PATH, a CSV (windowed runs)");
    cli.add_option("--report", o.reportPath,
                   "Write a JSON report of the run to PATH at the end ('-': standard output)");
    // Kept as text until parsing is over, because one option fills two fields.
    std::string window;
    cli.add_option("--window", window,
                   "The window's size in pixels, WIDTHxHEIGHT (default 1280x720, or less to fit the screen)")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                // The fourth conversion is there to catch leftovers: "1280x720" fills three values
                // and passes, "1280x720p" fills four and is refused. The separator must be a small
                // x.
                int w = 0, h = 0;
                char x = 0, extra = 0;
                if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x' || w < 320 || h < 240 ||
                    w > 7680 || h > 4320)
                    return "must be WIDTHxHEIGHT from 320x240 to 7680x4320, not '" + log::printable(text, 40) + "'";
                return {};
            },
            "WxH"));
    std::string ads = "none";
    cli.add_option("--ads", ads,
                   "Adverts in a window: 'none' (default, as a desktop has no advert network) or "
                   "'placeholder' (marked boxes where a phone would show them)")
        ->check(CLI::IsMember({"none", "placeholder"}));
    // Stays empty when the option is not given, which leaves o.quality unset and the player's
    // stored choice in force.
    std::string quality;
    cli.add_option("--quality", quality,
                   "Drawing quality for this run, AUTO, HIGH or LOW (default: the one chosen in the settings)")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                if (parseQuality(text)) return {};
                return "must be AUTO, HIGH or LOW, not '" + log::printable(text, 40) + "'";
            },
            "AUTO|HIGH|LOW"));
    std::string inUse = "exit";
    cli.add_option("--if-save-in-use", inUse,
                   "When another copy of the game holds the save: 'exit' (default) or 'play' without saving")
        ->check(CLI::IsMember({"exit", "play"}));
    cli.add_option("--monkey", o.monkeySeed, "Random taps and driving, seeded, checking the game's state every frame")
        ->check(wholeNumber);
    cli.add_option("--commit-trace", o.commitTracePath, "Append a line to PATH each time progress reaches the disk");
    std::string challengeCode;
    auto* challenge = cli.add_option("--challenge", challengeCode,
                                     "Play a friend's challenge: the code a run's or race's CHALLENGE button made");
    // take_all keeps every repeat of --store, and allow_extra_args(false) gives each one a single
    // value. Without the latter a list option would go on to swallow the plain arguments after it.
    std::vector<std::string> seeds;
    cli.add_option("--store", seeds,
                   "Write KEY=VALUE into the save before the first frame (repeatable; tests and balancing): "
                   "a whole number is stored as an integer, another number as a float, \"TEXT\" or anything "
                   "else as text")
        ->take_all()
        ->allow_extra_args(false)
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                // Parsed here only to find errors while CLI11 can still report them; the entry
                // itself is thrown away and made again after parsing.
                StoreSeedParse seed = parseStoreSeed(text);
                return seed.entry ? std::string() : seed.error;
            },
            "KEY=VALUE"));

    // The list is this function's own copy, so turning it round leaves the caller's as it was. For
    // example {"--fps", "30"} becomes {"30", "--fps"}.
    std::reverse(args.begin(), args.end());  // CLI11 takes them last-first
    try {
        cli.parse(args);
    } catch (const CLI::CallForHelp&) {
        result.exitCode = 0;
        result.message = cli.help();
    } catch (const CLI::ParseError& e) {
        // The error text can quote what the user typed, so it goes through printable. Returning
        // here keeps the steps below from working on half-filled options.
        result.exitCode = 2;
        result.message = "buslane: " + log::printable(e.what(), 200) + "\nRun with --help for the options.";
        return result;
    }
#ifdef __EMSCRIPTEN__
    // A page's save is the player's own browser storage: nothing on the address bar edits it.
    if (!seeds.empty()) {
        result.exitCode = 2;
        result.message = "buslane: --store is for tests and balancing and is refused in the web build";
        return result;
    }
#endif
    // The entry needs no test, because the option's validator has already refused any text that
    // gives none. The order of the command line is kept, which decides the winner when a key is
    // repeated.
    for (const std::string& seed : seeds) o.storeSeeds.push_back(*parseStoreSeed(seed).entry);
    // count() tells whether the option was given at all, whatever its text.
    if (challenge->count() > 0) {
        std::optional<std::string> problem = applyChallenge(o, challengeCode);
        // Whether --scene was typed has to be asked of the parser: by now applyChallenge has
        // overwritten o.scene. A fault in the code itself is reported first.
        if (!problem && cli.count("--scene") > 0) problem = "a challenge names its own scene; leave out --scene";
        if (problem) {
            result.exitCode = 2;
            result.message = "buslane: --challenge " + log::printable(challengeCode, 40) + ": " + *problem;
            return result;
        }
    }
    // The parser has let through only the listed words, so one comparison settles each of these
    // two choices.
    o.playWhenSaveInUse = inUse == "play";
    o.advertPlaceholders = ads == "placeholder";
    if (!quality.empty()) o.quality = parseQuality(quality);
    // The validator has already vouched for the form and the range. Without --window both sizes
    // stay 0, which stands for the default size.
    if (!window.empty()) std::sscanf(window.c_str(), "%dx%d", &o.windowWidth, &o.windowHeight);
    // Run after all fields are final, so --seconds is measured against the --fps given, whichever
    // came first on the line.
    if (auto problem = checkTogether(o)) {
        result.exitCode = 2;
        result.message = "buslane: " + *problem + "\nRun with --help for the options.";
    }
    return result;
}

#endif

}  // namespace

// This overload takes the list as it is, with no program name to skip.
ParsedOptions parseOptions(const std::vector<std::string>& args) { return parse(args); }

// Splits and types one KEY=VALUE. The result holds either an entry or an error, never both, and
// callers tell them apart by entry.
StoreSeedParse parseStoreSeed(std::string_view text) {
    // Longer than any key the game writes; a key is echoed into messages and the report.
    constexpr std::size_t kMaxKey = 100;
    StoreSeedParse result;
    // Splits at the first equals sign, so the value may hold others: "a=b=c" gives the key a and
    // the value b=c.
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) {
        result.error = "--store wants KEY=VALUE, not '" + log::printable(text, 40) + "'";
        return result;
    }
    const std::string_view key = text.substr(0, eq);
    std::string_view value = text.substr(eq + 1);
    if (key.empty() || key.size() > kMaxKey || hasControlBytes(key)) {
        result.error = "--store: the key must be 1 to 100 printable characters, not '" + log::printable(key, 40) + "'";
        return result;
    }
    // Text is the fallback: the kind changes only when the whole value reads as a number, and an
    // empty value stays empty text.
    SaveEntry entry{std::string(key), SaveKind::Text, std::string(value)};
    // Quotes force text, so "12" in quotes is stored as the two characters and not as a number.
    // The size test keeps a lone quote from counting as both ends.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        entry.value = std::string(value.substr(1, value.size() - 2));
    } else if (!value.empty()) {
        std::int32_t whole = 0;
        auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), whole);
        float number = 0.f;
        auto [q, fec] = fromChars(value.data(), value.data() + value.size(), number);
        // Tested before the float branch, which would otherwise take 99999999999 and store it with
        // its last digits lost.
        if (ec == std::errc::result_out_of_range) {
            result.error = "--store: " + log::printable(value, 40) + " does not fit a 32-bit integer";
            return result;
        }
        // Both readings must use up the whole value. "12" is an integer; for "12.5" the integer
        // stops at the point and the float takes it all; "12km" satisfies neither and stays text.
        // The isfinite test keeps infinities and NaN out of the store as numbers.
        if (ec == std::errc() && p == value.data() + value.size()) {
            entry.kind = SaveKind::Integer;
            entry.value = whole;
        } else if (fec == std::errc() && q == value.data() + value.size() && std::isfinite(number)) {
            entry.kind = SaveKind::Float;
            entry.value = number;
        }
    }
    result.entry = std::move(entry);
    return result;
}

ParsedOptions parseOptions(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // Starts at 1 to skip the program name.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse(std::move(args));
}

std::optional<std::int64_t> frameLimit(const Options& options) {
    // An explicit frame count wins over seconds.
    if (options.frames) return *options.frames;
    // Rounds because the product can fall just short: 0.29 s at 100 fps comes out slightly below
    // 29, and cutting it off would lose a frame.
    if (options.seconds) return static_cast<std::int64_t>(std::llround(*options.seconds * options.fps));
    return std::nullopt;
}

}  // namespace bl::app
