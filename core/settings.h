#pragma once
// Settings of the build: the outside pages the garage opens, the two web services and the
// culture numbers are written in. Every one has a compiled-in default; a TOML file can
// override any of them:
//
//   [pages]
//   store = "https://..."            # this game's store page (rating); http, https or market:
//   developer = "https://..."        # the maker's developer page
//   privacy_policy = "https://..."
//   sibling_game = "https://..."     # the store page of the maker's other game
//   [services]
//   geolocation_host = "host[:port]" # GET https://<host>/json
//   weather_host = "host[:port]"     # GET https://<host>/weather
//   [network]
//   connect_timeout_seconds = 10.0   # the web lookups' time-outs
//   timeout_seconds = 10.0
//   max_reply_bytes = 65536          # a longer reply fails the lookup (at most 1048576)
//   ca_file = "/path/to/ca.pem"      # certificates to trust instead of the system's
//
// A headless run only reaches the service hosts this file names; without them it stays off
// the network.
//   [culture]
//   decimal_separator = "."
//   group_separator = ","

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/engine/number_format.h"

namespace bl {

struct BuildSettings {
    std::string storePageUrl;
    std::string developerPageUrl;
    std::string privacyPolicyUrl;
    std::string siblingGameUrl;
    std::string geolocationHost;
    std::string weatherHost;
    /// Whether the hosts came from a settings file rather than the compiled-in placeholders.
    bool geolocationHostGiven = false;
    bool weatherHostGiven = false;
    double connectTimeoutSeconds = 10.0;
    double requestTimeoutSeconds = 10.0;
    std::int64_t maxReplyBytes = std::int64_t{64} << 10;
    std::string caFile;
    Culture culture;

    /// The compiled-in values.
    static BuildSettings defaults();

    std::string geolocationUrl() const { return "https://" + geolocationHost + "/json"; }
    std::string weatherUrl() const { return "https://" + weatherHost + "/weather"; }
};

/// The outcome of reading a settings file: the settings (the defaults with whatever the file
/// overrides), or an error message naming the file and line for the caller to show on exit.
struct SettingsLoad {
    BuildSettings settings;
    std::string error;

    bool ok() const { return error.empty(); }
};

/// The settings of this run, set once at start-up (the defaults until then).
const BuildSettings& currentSettings();
void setCurrentSettings(BuildSettings settings);

/// Reads a settings file; unknown keys are warned about in the log and otherwise ignored.
SettingsLoad loadSettings(const std::filesystem::path& file);
/// The same for text already read; `source` names it in messages.
SettingsLoad parseSettings(std::string_view text, std::string_view source);

}  // namespace bl
