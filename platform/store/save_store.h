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

    /// Why a path cannot hold a save (empty, a folder, a pipe, a device), or nothing when it
    /// is a regular file or a new path.
    static std::optional<std::string> pathProblem(const std::filesystem::path& path);

    /// Opens (or creates) the store at path, creating parent folders, and holds it for the life
    /// of the store so a second copy of the game cannot write over this one's progress. Never
    /// throws. A damaged file is moved aside and every row that can still be read is kept in a
    /// fresh store. A file that cannot be written (another copy holds it, a read-only folder, a
    /// full disk) is read from a copy so the player's progress still shows, and this session
    /// keeps its changes in memory only (see cannotSave). `clock` is for tests.
    static std::unique_ptr<SaveStore> open(const std::filesystem::path& path, Clock clock = {});

    /// Flushes pending writes.
    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    /// A key of another kind reads as the default, like an absent one.
    std::int32_t getInt(std::string_view key, std::int32_t def = 0) const;
    float getFloat(std::string_view key, float def = 0.0f) const;
    std::string getString(std::string_view key, std::string_view def = {}) const;
    /// True when the key holds a value a reader can use; with a kind, a value of that kind.
    bool hasKey(std::string_view key) const;
    bool hasKey(std::string_view key, SaveKind kind) const;

    void setInt(std::string_view key, std::int32_t value);
    /// NaN cannot be stored (SQLite turns it into NULL); such a write is refused with a warning.
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    /// Commits every write so far durably. False (and logged) when the database refused it;
    /// the values stay in memory and pending, so a later pump or flush tries again.
    bool flush();
    /// flush, tried again a few times a short while apart (another process may hold the file
    /// for a moment): for the end of the game, where a failure must be reported, not retried later.
    bool flushWithRetry(int attempts = 5, std::chrono::milliseconds pause = std::chrono::milliseconds(100));
    /// Called every frame: commits pending writes once the oldest is batchAge old.
    void pump();

    /// Every entry, ordered by key.
    std::vector<SaveEntry> entries() const;
    /// Writes made since the last successful commit.
    std::size_t pendingCount() const { return pending_.size(); }
    /// False when the store runs from memory only (no usable database).
    bool persistent() const { return db_ != nullptr; }
    /// Why this session's changes cannot be saved, when they cannot.
    const std::optional<std::string>& cannotSave() const { return cannotSave_; }
    /// True when another process holds the save (a second copy of the game).
    bool inUseElsewhere() const { return inUseElsewhere_; }
    const std::filesystem::path& path() const { return path_; }
    /// Where an unreadable file found at open was moved to, if one was.
    const std::optional<std::filesystem::path>& movedAside() const { return movedAside_; }

    /// Told just before each commit what it writes (done false), and again once it is on disk
    /// (done true): a trace that a test which kills the game can hold the file to.
    using CommitObserver =
        std::function<void(bool done, std::uint64_t sequence, const std::vector<SaveEntry>& written)>;
    void setCommitObserver(CommitObserver observer) { observer_ = std::move(observer); }

    /// A store that shows what the file at path holds and never writes to it (listings, a
    /// second copy of the game).
    static std::unique_ptr<SaveStore> openCopy(const std::filesystem::path& path, std::string_view why);

    /// The one store the game's components use; set by whoever opened it.
    static SaveStore* active();
    static void setActive(SaveStore* store);

private:
    SaveStore(std::filesystem::path path, Clock clock);
    void write(std::string_view key, SaveValue value);
    bool commit();
    const SaveValue* find(std::string_view key) const;
    template <class T>
    const T* read(std::string_view key, SaveKind kind) const;
    void readCopy(const std::filesystem::path& path);
    /// Builds a fresh store from every readable row of `source` and puts it in the save's place;
    /// `sourceIsTheSave` when the damaged file is still the save and must be moved aside first.
    /// Why not, when the rows could only be kept in memory.
    std::optional<std::string> salvage(const std::filesystem::path& source, bool sourceIsTheSave,
                                       const std::string& damage);
    void warnKind(std::string_view key, const SaveValue& stored, SaveKind wanted) const;

    std::filesystem::path path_;
    Clock clock_;
    std::unique_ptr<SaveDatabase> db_;
    std::optional<std::filesystem::path> movedAside_;
    std::map<std::string, SaveValue, std::less<>> values_;
    /// Rows no reader can use, with what they hold; they stay on disk until the key is written.
    std::map<std::string, std::string, std::less<>> unusable_;
    mutable std::set<std::string, std::less<>> warnedKind_;
    std::optional<std::string> cannotSave_;
    bool inUseElsewhere_ = false;
    CommitObserver observer_;
    std::uint64_t commits_ = 0;
    int holdFd_ = -1;
    /// Keys written since the last commit, sorted. A vector kept between commits rather than a
    /// set: writing a key during play (money, a hit) then needs no new node.
    std::vector<std::string> pending_;
    std::chrono::steady_clock::time_point oldestPending_{};
    std::chrono::steady_clock::time_point retryAfter_{};
    bool failing_ = false;
};

}  // namespace bl
