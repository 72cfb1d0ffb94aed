#pragma once
// The command line of the buslane program.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/challenge_code.h"
#include "core/scene_table.h"
#include "platform/render/render_quality.h"
#include "platform/store/save_store.h"

namespace bl::app {

struct Options {
    bool headless = false;
    std::optional<std::filesystem::path> savePath;
    std::optional<std::filesystem::path> settingsPath;
    /// How long to run, in frames of the fixed frame time; unset: until the game quits.
    std::optional<std::int64_t> frames;
    std::optional<double> seconds;
    double fps = 60.0;
    /// Build index or scene name to start in.
    std::string scene = std::to_string(scene_table::kStartup);
    std::uint64_t seed = 1;
    bool listScenes = false;
    bool listButtons = false;
    bool autopilot = false;
    std::optional<std::filesystem::path> scriptPath;
    /// Where the JSON report goes: a path, or "-" for standard output.
    std::optional<std::string> reportPath;
    /// A PNG of the frame drawn at screenshotAt seconds of run time (windowed runs).
    std::optional<std::filesystem::path> screenshotPath;
    double screenshotAt = 3.0;
    /// The window's size in pixels (a phone's 20:9 is 1600x720).
    int windowWidth = 0;  // 0: 1280 x 720, shrunk to fit the desktop
    int windowHeight = 0;
    /// A CSV of every windowed frame: its CPU time, draw calls and instances drawn.
    std::optional<std::filesystem::path> frameStatsPath;
    /// Draw the advert placeholders in a window (for checking layouts); by default a desktop
    /// draws nothing where adverts would be.
    bool advertPlaceholders = false;
    /// The drawing quality for this run only (scripted runs); unset: the player's stored choice.
    std::optional<RenderQuality> quality;
    /// What to do when another copy of the game holds the save: end at once (the default), or
    /// play on with its progress shown and nothing saved.
    bool playWhenSaveInUse = false;
    /// Random taps and driving in every scene, seeded, with checks each frame (tests).
    std::optional<std::uint64_t> monkeySeed;
    /// A file that gets one line per committed save (tests that kill the game check it).
    std::optional<std::filesystem::path> commitTracePath;
    /// Entries written into the store before the first frame (--store KEY=VALUE), in the order
    /// given: a later one for the same key wins.
    std::vector<SaveEntry> storeSeeds;
    /// A friend's challenge (--challenge CODE): its scene replaces --scene, and it is played on a
    /// copy of the save set up with its vehicle, so the player's own progress is left as it was.
    std::optional<Challenge> challenge;
};

struct ParsedOptions {
    Options options;
    /// Set when the program should end at once: 0 after --help, 2 after a bad command line.
    std::optional<int> exitCode;
    /// What to print before ending (help text, or the error).
    std::string message;
};

ParsedOptions parseOptions(int argc, const char* const* argv);
/// The same for an argument list without the program name (tests).
ParsedOptions parseOptions(const std::vector<std::string>& args);

/// A --store argument as an entry: a whole number that fits 32 bits is an integer, another
/// finite number a float, a value in double quotes the text between them, anything else text.
/// An error when the key is empty, too long or holds control bytes.
struct StoreSeedParse {
    std::optional<SaveEntry> entry;
    std::string error;
};
StoreSeedParse parseStoreSeed(std::string_view text);

/// The largest run the frame counter and a person's patience allow: about 500 years at 60 fps.
inline constexpr double kMaxFrames = 1e12;

/// Frames to run for the options, or nullopt for "until the game quits".
std::optional<std::int64_t> frameLimit(const Options& options);

}  // namespace bl::app
