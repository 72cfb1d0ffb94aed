#include "platform/store/save_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "platform/engine/log.h"
#include "platform/store/browser_storage.h"
#include "platform/store/save_database.h"

namespace bl {
namespace {

// Not owned. The destructor of the active store clears this pointer, so active() does not hand out
// a destroyed store.
SaveStore* activeStore = nullptr;

// Gives null both for an absent value and for one of another type, so a caller that must tell them
// apart checks the stored pointer itself.
template <class T>
const T* as(const SaveValue* value) {
    return value == nullptr ? nullptr : std::get_if<T>(value);
}

}  // namespace

SaveStore::SaveStore(std::filesystem::path path, Clock clock) : path_(std::move(path)), clock_(std::move(clock)) {
    // openCopy passes an empty clock. The steady clock is used then because changes to the system
    // time do not disturb the batch and retry waits.
    if (!clock_) clock_ = [] { return std::chrono::steady_clock::now(); };
    pending_.reserve(64);
}

std::filesystem::path SaveStore::defaultPath() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, since the save's place would then depend on the working
    // directory.
    if (dataHome != nullptr && dataHome[0] == '/') return std::filesystem::path(dataHome) / "buslane" / "save.db";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::filesystem::path(home) / ".local/share/buslane/save.db";
    return std::filesystem::path("buslane") / "save.db";
}

std::optional<std::string> SaveStore::pathProblem(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    if (path.empty()) return std::string("the save path is empty");
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // Tested before ec, because status may set ec for a missing file too, and a missing file is no
    // problem here: open creates it.
    if (status.type() == fs::file_type::not_found) return std::nullopt;
    if (ec) return fmt::format("{} cannot be examined: {}", path.string(), ec.message());
    if (status.type() == fs::file_type::directory) return fmt::format("{} is a folder, not a save file", path.string());
    if (status.type() != fs::file_type::regular)
        return fmt::format("{} is not a regular file (a pipe, socket or device cannot hold a save)", path.string());
    return std::nullopt;
}

namespace {

// Takes the process-long hold on the save. A new path is created empty, which SQLite takes for
// a new database. Returns the descriptor, -1 when the file cannot be opened for writing at all
// (a read-only folder: SQLite then says why), or -2 when another process holds it.
int takeHold(const std::filesystem::path& path) {
    // O_NOFOLLOW refuses a symbolic link as the last part of the path, O_NONBLOCK keeps the open
    // from waiting on a special file, and O_CLOEXEC keeps programs started later from inheriting
    // the descriptor and the lock with it.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) return -1;
    // flock is apart from the POSIX locks SQLite takes on the same file, so neither disturbs
    // the other; it ends with the process, however the process ends.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return errno == EWOULDBLOCK ? -2 : -1;
    }
    // The caller must keep this descriptor open for as long as it wants the lock, as closing it
    // gives the lock up.
    return fd;
}

std::string describe(const SaveValue& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::int32_t>)
                return fmt::format("integer {}", x);
            else if constexpr (std::is_same_v<T, float>)
                return fmt::format("real {}", x);
            else
                return fmt::format("text '{}'", log::printable(x, 40));
        },
        v);
}

constexpr const char* kindName(SaveKind kind) {
    return kind == SaveKind::Integer ? "an integer" : kind == SaveKind::Float ? "a real" : "a text";
}

}  // namespace

namespace {

// The file SQLite will open in the end, so the hold is taken on it whatever link or folder link
// the path went through: two copies on `link.db -> save.db` and `save.db` must meet one lock.
std::filesystem::path resolveLinks(std::filesystem::path path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A link to a file not made yet still names where SQLite will make it.
    for (int hop = 0; hop < 40 && fs::is_symlink(fs::symlink_status(path, ec)); ++hop) {
        const fs::path target = fs::read_symlink(path, ec);
        if (ec) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    fs::path resolved = fs::weakly_canonical(path, ec);
    return ec ? path : resolved;
}

void removeWithCompanions(const std::filesystem::path& path) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix, ec);
}

// The order of a save's .corrupt-STAMP[-N] copies: by stamp, then N (no N is the first).
std::pair<std::string, int> asideOrder(const std::string& suffix) {
    const std::string stamp = suffix.substr(0, 15);
    int n = 1;
    if (suffix.size() > 16 && suffix[15] == '-') n = std::atoi(suffix.c_str() + 16);
    return {stamp, n};
}

// A damaged save set aside by a salvage that was stopped before its fresh store took the save's
// place: no save beside it (or only the empty file a hold creates). The newest such copy.
std::optional<std::filesystem::path> unfinishedSalvage(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() != fs::file_type::not_found && !(fs::is_regular_file(status) && fs::file_size(path, ec) == 0))
        return std::nullopt;
    const std::string prefix = path.filename().string() + ".corrupt-";
    std::optional<fs::path> newest;
    std::pair<std::string, int> newestOrder;
    for (fs::directory_iterator it(path.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix) || name.ends_with("-wal") || name.ends_with("-shm")) continue;
        const auto order = asideOrder(name.substr(prefix.size()));
        if (!newest || order > newestOrder) {
            newest = it->path();
            newestOrder = order;
        }
    }
    // A stop between moving the file and its journal leaves the journal under the save's name.
    if (newest && fs::exists(path.string() + "-wal", ec) && !fs::exists(newest->string() + "-wal", ec))
        fs::rename(path.string() + "-wal", newest->string() + "-wal", ec);
    return newest;
}

void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::unique_ptr<SaveStore> SaveStore::open(const std::filesystem::path& requested, Clock clock) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Absolute, so SQLite never reads the name as one of its own (":memory:", a "file:" URI).
    const fs::path path = requested.empty() ? requested : resolveLinks(fs::absolute(requested, ec));
    std::unique_ptr<SaveStore> store(new SaveStore(path, std::move(clock)));
    const std::string name = path.string();
    const auto memoryOnly = [&](std::string_view why) {
        log::error(fmt::format("Save store {}: {}; progress is kept in memory only until the game ends",
                               log::printable(name, 300), why));
        store->cannotSave_ = std::string(why);
        return std::move(store);
    };

    if (const auto problem = pathProblem(path)) return memoryOnly(log::printable(*problem, 400));
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (ec)
        return memoryOnly(
            fmt::format("cannot create folder {}: {}", log::printable(path.parent_path().string(), 300), ec.message()));

    // Looked for before the hold, which creates the file.
    const std::optional<fs::path> unfinished = unfinishedSalvage(path);
    store->holdFd_ = takeHold(path);
    if (store->holdFd_ == -2) {
        store->inUseElsewhere_ = true;
        store->readCopy(path);
        return memoryOnly(
            "another copy of the game is using this save; its progress is shown, this session's is not saved");
    }
    if (unfinished) {
        if (auto problem = store->salvage(*unfinished, false, "set aside by a salvage that was stopped"))
            return memoryOnly(*problem);
        return store;
    }

    SaveDatabase::OpenResult opened = SaveDatabase::open(path);
    if (opened.status == SaveDatabase::Status::Unreadable) {
        opened.db.reset();  // the file must be closed before it can be moved
        if (auto problem = store->salvage(path, true, opened.detail)) return memoryOnly(*problem);
        return store;
    }
    if (opened.status != SaveDatabase::Status::Ok) {
        // The file may be fine and only this session unable to write it: show what it holds.
        store->readCopy(path);
        return memoryOnly(fmt::format(
            "cannot be written ({}); the saved progress is shown, this session's is not saved", opened.detail));
    }

    store->db_ = std::move(opened.db);
    store->db_->load(store->values_, store->unusable_);
    for (const auto& [key, what] : store->unusable_)
        log::warning(
            fmt::format("Save store: '{}' holds {}, which no reader can use; it reads as absent and the row "
                        "is kept until the game writes that key",
                        log::printable(key, 80), log::printable(what, 80)));
    log::info(fmt::format("Save store {} opened with {} entries", log::printable(name, 300), store->values_.size()));
    return store;
}

// Fills values_ and unusable_ from a temporary copy, and leaves both alone if copying or opening
// fails. The copy is opened for writing like a real store, so its journal can be replayed without
// changing the original.
void SaveStore::readCopy(const std::filesystem::path& path) {
    std::string error;
    const auto copy = copyToTemporary(path, error);
    if (!copy) {
        log::warning(
            fmt::format("Save store {}: cannot read a copy either ({}); starting empty", path.string(), error));
        return;
    }
    SaveDatabase::OpenResult opened = SaveDatabase::open(*copy);
    if (opened.status == SaveDatabase::Status::Ok)
        opened.db->load(values_, unusable_);
    else
        log::warning(fmt::format("Save store {}: its copy cannot be read either ({})", path.string(), opened.detail));
    // Closed before its folder is deleted, so SQLite is finished with the files by then.
    opened.db.reset();
    std::error_code ec;
    // copyToTemporary made this folder for the one copy, so removing the parent takes the journal
    // with it.
    std::filesystem::remove_all(copy->parent_path(), ec);
}

std::optional<std::string> SaveStore::salvage(const std::filesystem::path& source, bool sourceIsTheSave,
                                              const std::string& damage) {
    namespace fs = std::filesystem;
    std::string error;
    SaveDatabase::Salvage found;
    // Read a copy: the damaged original stays exactly as it was found, journal and all.
    if (const auto copy = copyToTemporary(source, error)) {
        found = SaveDatabase::salvage(*copy);
        std::error_code ec;
        fs::remove_all(copy->parent_path(), ec);
    }
    const std::size_t kept = found.values.size();
    // The fresh store is made whole under another name and only then takes the save's place,
    // so a stop at any moment leaves either the damaged file where it was or its copy aside
    // (salvaged again at the next start), never an empty save.
    const fs::path fresh = path_.string() + ".salvaging";
    const auto keepInMemory = [&](std::string why) {
        removeWithCompanions(fresh);
        values_ = std::move(found.values);
        unusable_ = std::move(found.unusable);
        return std::optional<std::string>(fmt::format("not a readable save store ({}) and {}", damage, why));
    };
    removeWithCompanions(fresh);
    {
        SaveDatabase::OpenResult made = SaveDatabase::open(fresh);
        if (made.status != SaveDatabase::Status::Ok)
            return keepInMemory(fmt::format("no fresh store could be made ({})", made.detail));
        std::vector<std::string> keys;
        keys.reserve(found.values.size());
        for (const auto& entry : found.values) keys.push_back(entry.first);
        if (!keys.empty() && !made.db->commit(keys, found.values, error))
            return keepInMemory(fmt::format("the kept entries could not be written ({})", error));
    }  // closed: its journal is folded into the file
    std::optional<fs::path> aside = source;
    if (sourceIsTheSave) aside = moveAside(path_, error);
    if (!aside) return keepInMemory(fmt::format("it could not be moved aside ({})", error));
    std::error_code ec;
    if (fs::exists(fresh.string() + "-wal", ec)) fs::rename(fresh.string() + "-wal", path_.string() + "-wal", ec);
    fs::rename(fresh, path_, ec);
    if (ec) return keepInMemory(fmt::format("the fresh store could not take its place ({})", ec.message()));
    syncFolder(path_.parent_path());
    movedAside_ = aside;

    // The hold went with the damaged file; the fresh file needs one of its own.
    if (holdFd_ >= 0) ::close(holdFd_);
    holdFd_ = takeHold(path_);
    SaveDatabase::OpenResult opened = SaveDatabase::open(path_);
    if (opened.status != SaveDatabase::Status::Ok)
        return keepInMemory(fmt::format("the fresh store cannot be opened ({})", opened.detail));
    db_ = std::move(opened.db);
    db_->load(values_, unusable_);
    for (auto& [key, what] : found.unusable) unusable_.insert_or_assign(key, std::move(what));
    log::error(
        fmt::format("Save store {} is not a readable save store ({}); moved it to {} and kept {} entries in a "
                    "fresh store{}",
                    log::printable(path_.string(), 300), damage, log::printable(aside->string(), 300), kept,
                    found.readAll ? "" : " (reading stopped at the damage; later rows were lost)"));
    return std::nullopt;
}

// The order matters: flush needs db_, and the lock is released only after SQLite has closed the
// file, so another process cannot take the save while this one is still finishing with it.
SaveStore::~SaveStore() {
    flush();
    db_.reset();
    if (holdFd_ >= 0) ::close(holdFd_);
    if (activeStore == this) activeStore = nullptr;
}

// The pointer leads into values_, so a later write to the same key changes what it points at.
const SaveValue* SaveStore::find(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

template <class T>
const T* SaveStore::read(std::string_view key, SaveKind kind) const {
    const SaveValue* stored = find(key);
    const T* v = as<T>(stored);
    if (stored != nullptr && v == nullptr) warnKind(key, *stored, kind);
    return v;
}

void SaveStore::warnKind(std::string_view key, const SaveValue& stored, SaveKind wanted) const {
    // Once per key, whether it was read or asked after: a reader asks every frame.
    if (warnedKind_.contains(key)) return;
    warnedKind_.emplace(key);
    log::warning(
        fmt::format("Save store: '{}' holds {}, not {}; it reads as absent and the row is kept until "
                    "the game writes that key",
                    log::printable(key, 80), describe(stored), kindName(wanted)));
}

std::int32_t SaveStore::getInt(std::string_view key, std::int32_t def) const {
    const auto* v = read<std::int32_t>(key, SaveKind::Integer);
    return v ? *v : def;
}

float SaveStore::getFloat(std::string_view key, float def) const {
    const auto* v = read<float>(key, SaveKind::Float);
    return v ? *v : def;
}

std::string SaveStore::getString(std::string_view key, std::string_view def) const {
    const auto* v = read<std::string>(key, SaveKind::Text);
    return v ? *v : std::string(def);
}

bool SaveStore::hasKey(std::string_view key) const { return find(key) != nullptr; }

bool SaveStore::hasKey(std::string_view key, SaveKind kind) const {
    const SaveValue* v = find(key);
    if (v != nullptr && static_cast<SaveKind>(v->index()) != kind) warnKind(key, *v, kind);
    return v != nullptr && static_cast<SaveKind>(v->index()) == kind;
}

void SaveStore::setInt(std::string_view key, std::int32_t value) { write(key, value); }

void SaveStore::setFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        log::warning(fmt::format("Save store: refused to store NaN under '{}'; it keeps its previous value",
                                 log::printable(key, 80)));
        return;
    }
    write(key, value);
}

void SaveStore::setString(std::string_view key, std::string_view value) { write(key, std::string(value)); }

void SaveStore::write(std::string_view key, SaveValue value) {
    // The next commit overwrites the unusable row, so the key stops being listed as one.
    if (const auto it = unusable_.find(key); it != unusable_.end()) unusable_.erase(it);
    if (const auto it = values_.find(key); it != values_.end())
        it->second = std::move(value);
    else
        values_.emplace(std::string(key), std::move(value));

    // Without a database nothing would ever empty the queue.
    if (!db_) return;
    // pending_ stays sorted and free of duplicates. With "a" and "c" queued, "b" goes between
    // them, while a second write to "a" adds nothing, because commit takes the newest value from
    // values_.
    const auto at = std::lower_bound(pending_.begin(), pending_.end(), key);
    if (at != pending_.end() && *at == key) return;
    // Only the first key of a batch sets the time, so a steady stream of writes cannot keep
    // putting the commit off.
    if (pending_.empty()) oldestPending_ = clock_();
    pending_.emplace(at, key);
}

bool SaveStore::flush() {
    // False here means that nothing can reach the disk, even when no key is waiting.
    if (!db_) return false;
    return pending_.empty() || commit();
}

// Blocks the calling thread between tries and takes no notice of retryAfter_, which only pump
// heeds. It gives up at once without a database, since waiting cannot bring one.
bool SaveStore::flushWithRetry(int attempts, std::chrono::milliseconds pause) {
    for (int i = 0; i < attempts; ++i) {
        if (flush()) return true;
        if (!db_) return false;
        std::this_thread::sleep_for(pause);
    }
    return false;
}

void SaveStore::pump() {
    if (pending_.empty()) return;
    const auto now = clock_();
    // Two waits apply: the batch must reach batchAge, and after a failed commit retryAfter_ must
    // have passed. Without the second, an old batch would be tried again on every call.
    if (now - oldestPending_ < batchAge || now < retryAfter_) return;
    commit();
}

// Takes no lock and leaves db_ null, so the file at path is not changed and writes to this store
// stay in memory.
std::unique_ptr<SaveStore> SaveStore::openCopy(const std::filesystem::path& path, std::string_view why) {
    std::error_code ec;
    std::unique_ptr<SaveStore> store(new SaveStore(std::filesystem::absolute(path, ec), {}));
    // pathProblem accepts a missing file, and readCopy would log a warning about one, hence the
    // separate test.
    if (!pathProblem(path) && std::filesystem::exists(path, ec)) store->readCopy(path);
    store->cannotSave_ = std::string(why);
    return store;
}

// Needs db_ to be set. The observer hears of a successful commit twice, first with the entries and
// then with none, under the same number: with commits_ at 4, both calls carry 5. A failure brings
// no second call, and the next try uses that number again.
bool SaveStore::commit() {
    std::string error;
    if (observer_) {
        std::vector<SaveEntry> written;
        for (const std::string& key : pending_)
            if (const SaveValue* v = find(key)) written.push_back({key, static_cast<SaveKind>(v->index()), *v});
        observer_(false, commits_ + 1, written);
    }
    if (db_->commit(pending_, values_, error)) {
        // Asked for only once the transaction has ended, so the browser's copy includes it.
        browser_storage::persist();
        ++commits_;
        if (observer_) observer_(true, commits_, {});
        if (failing_) log::info(fmt::format("Save store {}: writing works again", path_.string()));
        failing_ = false;
        pending_.clear();
        return true;
    }
    // Every failed attempt is told, so a save that stays broken is not mistaken for one that
    // recovered; pump tries only every retryDelay, which keeps the log short.
    log::error(fmt::format("Save store {}: could not write {} changed entries ({}){}", path_.string(), pending_.size(),
                           error, failing_ ? "; still failing" : "; they stay in memory and will be written again"));
    failing_ = true;
    retryAfter_ = clock_() + retryDelay;
    return false;
}

// Copies the entries in key order, as values_ is a sorted map; rows listed in unusable_ are not
// among them.
std::vector<SaveEntry> SaveStore::entries() const {
    std::vector<SaveEntry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) out.push_back({key, static_cast<SaveKind>(value.index()), value});
    return out;
}

SaveStore* SaveStore::active() { return activeStore; }
void SaveStore::setActive(SaveStore* store) { activeStore = store; }

}  // namespace bl
