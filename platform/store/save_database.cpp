#include "platform/store/save_database.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <string_view>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "platform/engine/log.h"

namespace bl {
namespace {

#ifdef __EMSCRIPTEN__
// A page's file system has no shared memory for WAL's index, and the browser's storage copies
// whole files: the rollback journal leaves the one file behind after every commit.
constexpr std::string_view kJournalMode = "delete";
constexpr const char* kJournalModePragma = "PRAGMA journal_mode=DELETE";
constexpr const char* kJournalModeName = "DELETE";
#else
constexpr std::string_view kJournalMode = "wal";
constexpr const char* kJournalModePragma = "PRAGMA journal_mode=WAL";
constexpr const char* kJournalModeName = "WAL";
#endif

constexpr const char* createTable = "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT";

// A failure that says the bytes themselves are wrong, as opposed to a file we may not touch.
bool meansUnreadable(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// Runs a read-only query row by row; returns the SQLite result code of the whole run.
template <class OnRow>
int query(sqlite3* db, const char* sql, OnRow onRow) {
    Statement s;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s.stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) onRow(s.stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (text == nullptr) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

SaveDatabase::OpenResult fail(SaveDatabase::Status status, std::string detail) {
    return {nullptr, status, std::move(detail)};
}

SaveDatabase::OpenResult failFrom(sqlite3* db, int rc, std::string_view what) {
    return fail(meansUnreadable(rc) ? SaveDatabase::Status::Unreadable : SaveDatabase::Status::Unavailable,
                fmt::format("{}: {}", what, sqlite3_errmsg(db)));
}

// Accepts exactly the table this store writes: anything else is someone else's data.
bool hasOurTable(sqlite3* db, std::string& detail) {
    struct Column {
        std::string name, type;
        int notNull, pk;
    };
    std::vector<Column> columns;
    query(db, "PRAGMA table_info(entries)", [&](sqlite3_stmt* s) {
        columns.push_back({columnText(s, 1), columnText(s, 2), sqlite3_column_int(s, 3), sqlite3_column_int(s, 5)});
    });
    int strict = 0;
    query(db, "PRAGMA table_list(entries)", [&](sqlite3_stmt* s) { strict = sqlite3_column_int(s, 5); });
    const bool ok = columns.size() == 2 && columns[0].name == "key" && columns[0].type == "TEXT" &&
                    columns[0].notNull == 1 && columns[0].pk == 1 && columns[1].name == "value" &&
                    columns[1].type == "ANY" && columns[1].notNull == 1 && columns[1].pk == 0 && strict == 1;
    if (!ok) detail = columns.empty() ? "it has tables but no entries table" : "its entries table has another shape";
    return ok;
}

// Nothing but the entries table and the index of its key: no trigger, view or other table.
bool onlyOurSchema(sqlite3* db, std::string& extra) {
    query(db, "SELECT type, name FROM sqlite_schema", [&](sqlite3_stmt* s) {
        const std::string type = columnText(s, 0), name = columnText(s, 1);
        if ((type == "table" && name == "entries") || (type == "index" && name == "sqlite_autoindex_entries_1")) return;
        if (extra.empty()) extra = fmt::format("the {} '{}'", type, log::printable(name, 60));
    });
    return extra.empty();
}

// Read before SQLite sees the file: opening a foreign file would let SQLite take up, replay and
// delete a -wal lying next to it, changing the evidence we are about to move aside.
bool looksLikeSqlite(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return true;  // absent or unreadable: SQLite reports which
    char header[16] = {};
    file.read(header, sizeof header);
    return file.gcount() == 0 || (file.gcount() == sizeof header && std::memcmp(header, "SQLite format 3", 16) == 0);
}

}  // namespace

SaveDatabase::OpenResult SaveDatabase::open(const std::filesystem::path& path) {
    if (!looksLikeSqlite(path)) return fail(Status::Unreadable, "not an SQLite database");
    sqlite3* raw = nullptr;
    const int openRc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<SaveDatabase> db(new SaveDatabase(raw));
    if (openRc != SQLITE_OK) return failFrom(raw, openRc, "cannot open");
    sqlite3_extended_result_codes(raw, 1);
    // Another copy of the game may hold the write lock for a moment; never stall a frame long.
    sqlite3_busy_timeout(raw, 50);
    // Until the file proves to be ours, closing must not fold its journal into it.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    std::vector<std::string> problems;
    int rc = query(raw, "PRAGMA integrity_check", [&](sqlite3_stmt* s) { problems.push_back(columnText(s, 0)); });
    if (rc != SQLITE_OK) return failFrom(raw, rc, "integrity check failed");
    if (problems.size() != 1 || problems[0] != "ok") {
        std::string first = problems.empty() ? std::string("no answer") : problems[0];
        std::replace(first.begin(), first.end(), '\n', ' ');  // one log line per event
        return fail(Status::Unreadable, "integrity check: " + first);
    }

    int tables = 0;
    rc = query(raw, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'",
               [&](sqlite3_stmt* s) { tables = sqlite3_column_int(s, 0); });
    if (rc != SQLITE_OK) return failFrom(raw, rc, "cannot read the schema");
    if (tables == 0) {
        // A new store goes over to its journal before its first table, and unsynced: it holds
        // nothing a power loss could take (a half-made file fails the check above next time and
        // is set aside for a fresh one). Made the other way round and synced, the table and the
        // change of journal were two rollback transactions, eight syncs on the path to the
        // first frame of a first start.
        sqlite3_exec(raw, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        sqlite3_exec(raw, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        rc = sqlite3_exec(raw, createTable, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failFrom(raw, rc, "cannot create the entries table");
    } else if (std::string detail; !hasOurTable(raw, detail)) {
        return fail(Status::Unreadable, detail);
    } else if (std::string extra; !onlyOurSchema(raw, extra)) {
        // A trigger or a view would change what is written or read behind the store's back.
        return fail(Status::Unreadable, "it holds " + extra + " besides the entries table");
    }

    std::string mode;
    query(raw, kJournalModePragma, [&](sqlite3_stmt* s) { mode = columnText(s, 0); });
    if (mode != kJournalMode)
        log::warning(fmt::format("Save store {}: journal mode is '{}', not {}", path.string(), mode, kJournalModeName));
    // Every commit is meant to survive a power loss, not only a crash of the game.
    rc = sqlite3_exec(raw, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failFrom(raw, rc, "cannot set synchronous mode");

    if (!db->prepare()) return failFrom(raw, sqlite3_errcode(raw), "cannot prepare statements");
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return {std::move(db), Status::Ok, {}};
}

SaveDatabase::~SaveDatabase() {
    for (sqlite3_stmt* s : {upsert_, begin_, commit_, rollback_}) sqlite3_finalize(s);
    sqlite3_close(db_);
}

bool SaveDatabase::prepare() {
    const auto make = [&](const char* sql, sqlite3_stmt*& out) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &out, nullptr) == SQLITE_OK;
    };
    return make(
               "INSERT INTO entries(key, value) VALUES(?1, ?2) "
               "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
               upsert_) &&
           make("BEGIN IMMEDIATE", begin_) && make("COMMIT", commit_) && make("ROLLBACK", rollback_);
}

namespace {

// One row into the copy in memory, or into the list of values no reader can use.
void readRow(sqlite3_stmt* s, std::map<std::string, SaveValue, std::less<>>& out,
             std::map<std::string, std::string, std::less<>>& unusable) {
    std::string key = columnText(s, 0);
    switch (sqlite3_column_type(s, 1)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(s, 1);
            if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
                unusable.insert_or_assign(std::move(key), fmt::format("integer {}", v));
                return;
            }
            out.insert_or_assign(std::move(key), static_cast<std::int32_t>(v));
            return;
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_column_double(s, 1);
            if (std::isfinite(v) && std::fabs(v) > FLT_MAX) {
                unusable.insert_or_assign(std::move(key), fmt::format("real {}", v));
                return;
            }
            out.insert_or_assign(std::move(key), static_cast<float>(v));
            return;
        }
        case SQLITE_TEXT: out.insert_or_assign(std::move(key), columnText(s, 1)); return;
        case SQLITE_BLOB:
            unusable.insert_or_assign(std::move(key), fmt::format("a blob of {} bytes", sqlite3_column_bytes(s, 1)));
            return;
        default: unusable.insert_or_assign(std::move(key), "null"); return;
    }
}

}  // namespace

void SaveDatabase::load(std::map<std::string, SaveValue, std::less<>>& out,
                        std::map<std::string, std::string, std::less<>>& unusable) const {
    const int rc = query(db_, "SELECT key, value FROM entries", [&](sqlite3_stmt* s) { readRow(s, out, unusable); });
    if (rc != SQLITE_OK) log::error(fmt::format("Save store: reading entries stopped early: {}", sqlite3_errmsg(db_)));
}

SaveDatabase::Salvage SaveDatabase::salvage(const std::filesystem::path& path) {
    Salvage result;
    if (!looksLikeSqlite(path)) return result;
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(raw);
        return result;
    }
    // Around the key index: a damaged index must not hide rows the table still holds. Keys of
    // any type are taken as their text, values as whatever class they were stored in.
    const int rc = query(raw, "SELECT CAST(key AS TEXT), value FROM entries NOT INDEXED WHERE key IS NOT NULL",
                         [&](sqlite3_stmt* s) { readRow(s, result.values, result.unusable); });
    result.readAll = rc == SQLITE_OK;
    sqlite3_close(raw);
    return result;
}

bool SaveDatabase::run(sqlite3_stmt* statement, std::string& error) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (rc == SQLITE_DONE) return true;
    error = sqlite3_errmsg(db_);
    return false;
}

bool SaveDatabase::commit(const std::vector<std::string>& keys,
                          const std::map<std::string, SaveValue, std::less<>>& values, std::string& error) {
    if (!run(begin_, error)) return false;
    for (const std::string& key : keys) {
        const auto it = values.find(key);
        if (it == values.end()) continue;
        sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::int32_t>)
                    sqlite3_bind_int(upsert_, 2, v);
                else if constexpr (std::is_same_v<T, float>)
                    sqlite3_bind_double(upsert_, 2, static_cast<double>(v));
                else
                    sqlite3_bind_text64(upsert_, 2, v.data(), v.size(), SQLITE_STATIC, SQLITE_UTF8);
            },
            it->second);
        const bool ok = run(upsert_, error);
        sqlite3_clear_bindings(upsert_);
        if (!ok) {
            std::string ignored;
            if (sqlite3_get_autocommit(db_) == 0) run(rollback_, ignored);
            return false;
        }
    }
    if (run(commit_, error)) return true;
    std::string ignored;
    if (sqlite3_get_autocommit(db_) == 0) run(rollback_, ignored);
    return false;
}

std::optional<std::filesystem::path> copyToTemporary(const std::filesystem::path& path, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "buslane-save-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    const fs::path copy = fs::path(pattern) / "save.db";
    fs::copy_file(path, copy, ec);
    if (ec) {
        error = ec.message();
        fs::remove_all(pattern, ec);
        return std::nullopt;
    }
    // The journal holds commits not yet folded into the file; without it the copy is old.
    if (fs::exists(path.string() + "-wal", ec)) fs::copy_file(path.string() + "-wal", copy.string() + "-wal", ec);
    return copy;
}

std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path, std::string& error) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);

    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path aside = path.string() + ".corrupt-" + stamp;
    // Two bad files within one second must not overwrite each other's evidence.
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside.string() + "-wal", ec); ++n)
        aside = fmt::format("{}.corrupt-{}-{}", path.string(), stamp, n);

    fs::rename(path, aside, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    for (const char* companion : {"-wal", "-shm"}) {
        const fs::path from = path.string() + companion;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, aside.string() + companion, ec);
        // A stale companion left behind would be read as the fresh store's journal.
        if (ec) fs::remove(from, ec);
    }
    return aside;
}

}  // namespace bl
