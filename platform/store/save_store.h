#pragma once
// The persistent key/value store behind all saved progress: 32-bit integers, 32-bit floats and
// texts in one SQLite table. Reads come from a copy in memory, so a frame never waits on the
// disk; writes land in the copy at once and reach the database in batches (pump) or at once
// (flush). A bad file, a full disk or a hand-edited row never stops the game: it is logged and
// the game carries on with what it has.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bl {

class SaveDatabase;

enum class SaveKind { Integer, Float, Text };

using SaveValue = std::variant<std::int32_t, float, std::string>;

/// One stored key for a report of the whole store.
struct SaveEntry {
    std::string key;
    SaveKind kind;
    SaveValue value;
};

class SaveStore {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    /// Pending writes are committed by pump once the oldest of them is this old.
    static constexpr std::chrono::milliseconds batchAge{1000};
    /// After a failed commit, pump waits this long before it tries again (flush always tries).
    static constexpr std::chrono::milliseconds retryDelay{5000};

    /// $XDG_DATA_HOME/buslane/save.db, else ~/.local/share/buslane/save.db, else
    /// buslane/save.db under the working folder.
    static std::filesystem::path defaultPath();

    /// Opens (or creates) the store at path, creating parent folders. Never throws: an
    /// unreadable file is moved aside and replaced by a fresh store; when no database can be
    /// used at all the store keeps its values in memory only. `clock` is for tests.
    static std::unique_ptr<SaveStore> open(const std::filesystem::path& path, Clock clock = {});

    /// Flushes pending writes.
    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    /// A key of another kind reads as the default, like an absent one.
    std::int32_t getInt(std::string_view key, std::int32_t def = 0) const;
    float getFloat(std::string_view key, float def = 0.0f) const;
    std::string getString(std::string_view key, std::string_view def = {}) const;
    bool hasKey(std::string_view key) const;

    void setInt(std::string_view key, std::int32_t value);
    /// NaN cannot be stored (SQLite turns it into NULL); such a write is refused with a warning.
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    /// Commits every write so far durably. False (and logged) when the database refused it;
    /// the values stay in memory and pending, so a later pump or flush tries again.
    bool flush();
    /// Called every frame: commits pending writes once the oldest is batchAge old.
    void pump();

    /// Every entry, ordered by key.
    std::vector<SaveEntry> entries() const;
    /// Writes made since the last successful commit.
    std::size_t pendingCount() const { return pending_.size(); }
    /// False when the store runs from memory only (no usable database).
    bool persistent() const { return db_ != nullptr; }
    const std::filesystem::path& path() const { return path_; }
    /// Where an unreadable file found at open was moved to, if one was.
    const std::optional<std::filesystem::path>& movedAside() const { return movedAside_; }

    /// The one store the game's components use; set by whoever opened it.
    static SaveStore* active();
    static void setActive(SaveStore* store);

private:
    SaveStore(std::filesystem::path path, Clock clock);
    void write(std::string_view key, SaveValue value);
    bool commit();
    const SaveValue* find(std::string_view key) const;

    std::filesystem::path path_;
    Clock clock_;
    std::unique_ptr<SaveDatabase> db_;
    std::optional<std::filesystem::path> movedAside_;
    std::map<std::string, SaveValue, std::less<>> values_;
    std::set<std::string, std::less<>> pending_;
    std::chrono::steady_clock::time_point oldestPending_{};
    std::chrono::steady_clock::time_point retryAfter_{};
    bool failing_ = false;
};

}  // namespace bl
