#pragma once
// The SQLite side of the save store: opening and checking the file, reading every row, and
// committing a batch of writes in one transaction. Kept apart from SaveStore so the store's
// batching and in-memory copy read without SQL in the way.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/store/save_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace bl {

class SaveDatabase {
public:
    enum class Status {
        Ok,
        /// The file is there but is not a store of ours (not SQLite, damaged, foreign tables).
        Unreadable,
        /// The file could not be used for another reason (no permission, locked, I/O error);
        /// it must be left as it is.
        Unavailable,
    };

    struct OpenResult {
        std::unique_ptr<SaveDatabase> db;
        Status status = Status::Unavailable;
        std::string detail;
    };

    /// Opens the file (creating it when absent), checks it and sets up the table.
    static OpenResult open(const std::filesystem::path& path);
    ~SaveDatabase();
    SaveDatabase(const SaveDatabase&) = delete;
    SaveDatabase& operator=(const SaveDatabase&) = delete;

    /// Reads every row into `out`. A row whose value no reader can use (a blob, an integer
    /// beyond 32 bits, a real beyond a float) goes to `unusable` with a description of what is
    /// stored; the row itself stays in the file.
    void load(std::map<std::string, SaveValue, std::less<>>& out,
              std::map<std::string, std::string, std::less<>>& unusable) const;

    /// What could be read from a damaged file: every row of its entries table that SQLite can
    /// still hand back, read around the key index.
    struct Salvage {
        std::map<std::string, SaveValue, std::less<>> values;
        std::map<std::string, std::string, std::less<>> unusable;
        bool readAll = false;  // false when reading stopped at damage
    };
    /// Reads a file that open() refused, read-only, without changing it or its journal.
    static Salvage salvage(const std::filesystem::path& path);

    /// Writes the listed keys' values in one transaction. On failure nothing is written and
    /// `error` says why.
    bool commit(const std::vector<std::string>& keys, const std::map<std::string, SaveValue, std::less<>>& values,
                std::string& error);

private:
    explicit SaveDatabase(sqlite3* db) : db_(db) {}
    bool prepare();
    bool run(sqlite3_stmt* statement, std::string& error);

    sqlite3* db_;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
};

/// Copies a store file with its -wal journal into a fresh temporary folder, so it can be
/// opened (and its journal replayed) without touching the original. Returns the copy's path.
std::optional<std::filesystem::path> copyToTemporary(const std::filesystem::path& path, std::string& error);

/// Moves an unreadable store file, with its -wal and -shm companions, to a name that carries
/// the current local time. Returns the new path of the main file, or nothing (and `error`)
/// when it could not be moved.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path, std::string& error);

}  // namespace bl
