#include "core/settings.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <toml++/toml.h>

#include "platform/engine/application.h"
#include "platform/engine/log.h"

namespace bl {
namespace {

// One row of the key table. Exactly one of string, separator, seconds and bytes is set, and that
// one decides where the value goes and which type the file must use.
struct Field {
    std::string_view table;
    std::string_view key;
    std::string BuildSettings::*string = nullptr;
    // A pointer to a BuildSettings member cannot reach inside the nested culture, so separators
    // need a pointer type of their own.
    std::string Culture::*separator = nullptr;
    enum class Check { Url, Host, Separator, Seconds, Bytes, Path } check;
    // Null for rows whose origin nobody needs to know; otherwise the flag that apply raises once
    // the value is stored.
    bool BuildSettings::*given = nullptr;
    double BuildSettings::*seconds = nullptr;
    std::int64_t BuildSettings::*bytes = nullptr;
};

constexpr Field fields[] = {
    {"pages", "store", &BuildSettings::storePageUrl, nullptr, Field::Check::Url},
    {"pages", "developer", &BuildSettings::developerPageUrl, nullptr, Field::Check::Url},
    {"pages", "privacy_policy", &BuildSettings::privacyPolicyUrl, nullptr, Field::Check::Url},
    {"pages", "sibling_game", &BuildSettings::siblingGameUrl, nullptr, Field::Check::Url},
    {"services", "geolocation_host", &BuildSettings::geolocationHost, nullptr, Field::Check::Host,
     &BuildSettings::geolocationHostGiven},
    {"services", "weather_host", &BuildSettings::weatherHost, nullptr, Field::Check::Host,
     &BuildSettings::weatherHostGiven},
    {"network", "connect_timeout_seconds", nullptr, nullptr, Field::Check::Seconds, nullptr,
     &BuildSettings::connectTimeoutSeconds},
    {"network", "timeout_seconds", nullptr, nullptr, Field::Check::Seconds, nullptr,
     &BuildSettings::requestTimeoutSeconds},
    {"network", "max_reply_bytes", nullptr, nullptr, Field::Check::Bytes, nullptr, nullptr,
     &BuildSettings::maxReplyBytes},
    {"network", "ca_file", &BuildSettings::caFile, nullptr, Field::Check::Path},
    {"culture", "decimal_separator", nullptr, &Culture::decimalSeparator, Field::Check::Separator},
    {"culture", "group_separator", nullptr, &Culture::groupSeparator, Field::Check::Separator},
};

// A page is handed to the system's opener, so it takes exactly the addresses the opener
// takes: http, https and the store's own scheme, with no spaces that would split it.
bool validUrl(std::string_view v) { return Application::isOpenableUrl(v); }

// The request path is fixed, so a host may carry a port but no scheme, path or query.
bool validHost(std::string_view v) {
    if (v.empty()) return false;
    // The brackets and the colon let a bracketed IPv6 literal with a port through, while a slash,
    // question mark or space is refused. Spelling out the ranges keeps the test independent of the
    // locale, which std::isalnum is not.
    return std::all_of(v.begin(), v.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
               c == ':' || c == '[' || c == ']';
    });
}

// What the value should have been, or null when it is fine.
const char* mismatch(const Field& field, std::string_view value) {
    switch (field.check) {
        case Field::Check::Url: return validUrl(value) ? nullptr : "an http, https or market address";
        case Field::Check::Host: return validHost(value) ? nullptr : "a host name, optionally with :port";
        case Field::Check::Separator:
            // An empty group separator is a culture without grouping; a number needs its point.
            return value.empty() && field.separator == &Culture::decimalSeparator ? "a text of at least one character"
                                                                                  : nullptr;
        case Field::Check::Path: return value.empty() ? "a file name" : nullptr;
        // Numbers do not come this way: apply sends them to applyNumber, which checks their ranges
        // itself.
        case Field::Check::Seconds:
        case Field::Check::Bytes: return nullptr;
    }
    return nullptr;
}

// Each phrase carries its own article because it ends a message, as in "network.timeout_seconds
// must be a number of seconds, not a text".
std::string_view typeName(toml::node_type type) {
    switch (type) {
        case toml::node_type::string: return "a text";
        case toml::node_type::integer: return "an integer";
        case toml::node_type::floating_point: return "a number";
        case toml::node_type::boolean: return "true/false";
        case toml::node_type::array: return "an array";
        case toml::node_type::table: return "a table";
        default: return "a date or time";
    }
}

std::string where(std::string_view source, const toml::source_region& region) {
    return fmt::format("{} line {}", source, region.begin.line);
}

// Longer than an hour is no time-out a player would wait for.
constexpr double kMaxSeconds = 3600.0;
// The lookups' replies are a few hundred bytes; a megabyte is far more than any of them needs
// and as much as the game will hold for one (a cap of 64 MB let an endless reply grow the game
// by as much).
constexpr std::int64_t kMaxReplyBytes = std::int64_t{1} << 20;

// Handles the rows that have seconds or bytes set, and like apply returns an empty string on
// success or the finished error message. Seconds may be written as 5 or 5.0, but a byte count must
// be a TOML integer.
std::string applyNumber(const Field& field, const toml::node& node, BuildSettings& settings, std::string_view source,
                        const std::string& name) {
    if (field.seconds) {
        const auto value = node.value<double>();
        if (!node.is_number() || !value)
            return fmt::format("{}: {} must be a number of seconds, not {}", where(source, node.source()), name,
                               typeName(node.type()));
        // Stated as a negated range so that nan, which TOML allows, is refused too: every
        // comparison with it is false, so the negation is true.
        if (!(*value > 0.0 && *value <= kMaxSeconds))
            return fmt::format("{}: {} must be more than 0 and at most {} seconds, got {}",
                               where(source, node.source()), name, kMaxSeconds, *value);
        settings.*field.seconds = *value;
        return {};
    }
    const auto value = node.value<std::int64_t>();
    // value<std::int64_t>() also converts a float that holds a whole number, so is_integer is what
    // turns away 1000.0.
    if (!node.is_integer() || !value)
        return fmt::format("{}: {} must be a whole number of bytes, not {}", where(source, node.source()), name,
                           typeName(node.type()));
    if (*value < 1 || *value > kMaxReplyBytes)
        return fmt::format("{}: {} must be from 1 to {}, got {}", where(source, node.source()), name, kMaxReplyBytes,
                           *value);
    settings.*field.bytes = *value;
    return {};
}

// Checks one value and stores it, returning an empty string, or returns a message and leaves
// settings as they were. The type is tested before the content, so a number given for a page is
// reported as a wrong type and not as a bad address.
std::string apply(const Field& field, const toml::node& node, BuildSettings& settings, std::string_view source) {
    const std::string name = fmt::format("{}.{}", field.table, field.key);
    if (field.seconds || field.bytes) return applyNumber(field, node, settings, source, name);
    const auto value = node.value<std::string>();
    if (!node.is_string() || !value)
        return fmt::format("{}: {} must be a text in quotes, not {}", where(source, node.source()), name,
                           typeName(node.type()));
    if (const char* expected = mismatch(field, *value))
        return fmt::format("{}: {} must be {}, got \"{}\"", where(source, node.source()), name, expected, *value);
    if (field.string)
        settings.*field.string = *value;
    else
        settings.culture.*field.separator = *value;
    // Raised even if the file repeats the placeholder text: it records that the file named the
    // host, not that the value differs.
    if (field.given) settings.*field.given = true;
    return {};
}

}  // namespace

BuildSettings BuildSettings::defaults() {
    // The time-outs, the reply limit, the flags and the culture already hold their defaults from
    // member initialisers, so only the page and host texts are filled in here.
    BuildSettings s;
    // Placeholders: the real store, developer, privacy and sibling-game pages are set by the
    // release's settings file. ".example" never resolves, so a build without them opens
    // nothing of anyone else's.
    s.storePageUrl = "https://buslane.example/store";
    s.developerPageUrl = "https://buslane.example/developer";
    s.privacyPolicyUrl = "https://buslane.example/privacy";
    s.siblingGameUrl = "https://buslane.example/sibling-game";
    // Placeholders as well: the services the release uses are named in its settings file.
    // Until then the read-outs fail fast and show "No Internet" and a blank temperature.
    s.geolocationHost = "geolocation.buslane.example";
    s.weatherHost = "weather.buslane.example";
    return s;
}

SettingsLoad loadSettings(const std::filesystem::path& file) {
    // Binary mode hands the parser the file's bytes without any line-end translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) return {BuildSettings::defaults(), fmt::format("cannot read settings file {}", file.string())};
    std::ostringstream text;
    text << in.rdbuf();
    return parseSettings(text.str(), file.string());
}

namespace {

// The error returned from here still quotes the file's text as it stands, so callers go through
// parseSettings, which makes it printable and limits its length.
SettingsLoad parseUnchecked(std::string_view text, std::string_view source) {
    SettingsLoad result{BuildSettings::defaults(), {}};
    toml::table root;
    try {
        root = toml::parse(text, source);
    } catch (const toml::parse_error& e) {
        result.error = fmt::format("{}, column {}: not valid TOML: {}", where(source, e.source()),
                                   e.source().begin.column, e.description());
        return result;
    }

    BuildSettings settings = BuildSettings::defaults();
    for (const auto& [tableKey, tableNode] : root) {
        const std::string_view tableName = tableKey.str();
        // Looking up the table name on its own first gives an unknown table a single warning,
        // however many keys it holds. It also separates two cases: an unknown name is skipped, but
        // a known one of the wrong kind, such as pages = 1, fails the load.
        const bool known = std::any_of(std::begin(fields), std::end(fields),
                                       [tableName](const Field& f) { return f.table == tableName; });
        if (!known) {
            log::warning(fmt::format("{}: unknown setting '{}' ignored", where(source, tableKey.source()),
                                     log::printable(tableName, 80)));
            continue;
        }
        const toml::table* table = tableNode.as_table();
        if (table == nullptr) {
            result.error =
                fmt::format("{}: {} must be a table ([{}])", where(source, tableNode.source()), tableName, tableName);
            return result;
        }
        for (const auto& [key, node] : *table) {
            const std::string_view name = key.str();
            const auto field = std::find_if(std::begin(fields), std::end(fields), [tableName, name](const Field& f) {
                return f.table == tableName && f.key == name;
            });
            if (field == std::end(fields)) {
                log::warning(fmt::format("{}: unknown setting '{}.{}' ignored", where(source, key.source()),
                                         log::printable(tableName, 80), log::printable(name, 80)));
                continue;
            }
            // toml::table keeps its keys sorted, so when several values are bad the one reported
            // is the first by name, not necessarily the first by line.
            if (std::string error = apply(*field, node, settings, source); !error.empty()) {
                result.error = std::move(error);
                return result;
            }
        }
    }
    // This waits until the loop is done because a file may set just one separator and collide with
    // the default of the other, and because the order of the keys must not matter. With "," for
    // both, 1,234 could be read as a whole number or as a fraction.
    if (settings.culture.decimalSeparator == settings.culture.groupSeparator) {
        result.error =
            fmt::format("{}: culture.decimal_separator and culture.group_separator must differ (both \"{}\")", source,
                        settings.culture.decimalSeparator);
        return result;
    }
    result.settings = std::move(settings);
    return result;
}

}  // namespace

SettingsLoad parseSettings(std::string_view text, std::string_view source) {
    SettingsLoad result = parseUnchecked(text, source);
    // The message quotes the file; a hostile file must not get a megabyte or an escape
    // sequence onto the player's terminal.
    if (!result.error.empty()) result.error = log::printable(result.error, 300);
    return result;
}

namespace {
// A function-local static is built on first use, so the defaults are ready even for a caller that
// runs during static initialisation.
BuildSettings& currentSlot() {
    static BuildSettings settings = BuildSettings::defaults();
    return settings;
}
}  // namespace

// The reference stays valid for later calls, but setCurrentSettings assigns into the same object,
// so a view or pointer taken from one of its strings must not be kept across that call.
const BuildSettings& currentSettings() { return currentSlot(); }
void setCurrentSettings(BuildSettings settings) { currentSlot() = std::move(settings); }

}  // namespace bl
