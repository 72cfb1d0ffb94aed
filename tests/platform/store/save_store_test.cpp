/*
 * Tests the save store against real SQLite files in a temporary folder. A test writes through a
 * SaveStore, whose values wait in memory until a pump, a flush or the destructor commits them,
 * then looks at the disk through a separate RawDb connection or by opening the store again. Time
 * comes from the fixture's own clock and messages from its log capture, so commit delays and
 * warnings can be checked exactly. The damaged-file tests lay a file down before the store opens,
 * and expect it moved aside and a fresh store in its place. Order matters throughout: a store has
 * to close before another can take over the same path for writing.
 */
#include "platform/store/save_store.h"

#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <limits>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "tests/support/temp_dir.h"

namespace bl {
namespace {

using namespace std::chrono_literals;

// A second, plain connection: what is really on disk, seen the way another tool sees it.
class RawDb {
public:
    // sqlite3_open creates a missing database file but not its folders, so the folder has to be
    // there first.
    explicit RawDb(const std::filesystem::path& path) { sqlite3_open(path.c_str(), &db_); }
    ~RawDb() { sqlite3_close(db_); }
    // A copy would close the same handle a second time.
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    int exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
    // Gives the first column of the first row as text, or an empty string when the statement does
    // not compile, yields no row or yields NULL. The NULL test comes first because
    // sqlite3_column_text then returns a null pointer, which a std::string cannot take. The text
    // belongs to the statement, so it is copied before the finalize.
    std::string text(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW &&
            sqlite3_column_type(s, 0) != SQLITE_NULL)
            out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
        return out;
    }
    // Needs the entries table to exist: without it text() gives an empty string and std::stoi
    // throws.
    int rows() { return std::stoi(text("SELECT count(*) FROM entries")); }

private:
    sqlite3* db_ = nullptr;
};

class SaveStoreTest : public ::testing::Test {
protected:
    // Many tests provoke errors on purpose, so echoing is off while one runs and on again
    // afterwards.
    SaveStoreTest() { log::setEcho(false); }
    ~SaveStoreTest() override { log::setEcho(true); }

    std::unique_ptr<SaveStore> open() {
        // The store reads the time from the fixture's member, so it stands still until a test
        // moves it. The callback holds a pointer to the fixture, which outlives the stores local
        // to a test.
        return SaveStore::open(path, [this] { return now; });
    }

    /// Everything in the save's folder, for a test that makes one save after another.
    void removeAll() {
        std::error_code ec;
        std::filesystem::remove_all(path.parent_path(), ec);
    }

    testing::TempDir dir;
    // Built from dir, so it must be declared after it. The two folders do not exist at the start;
    // opening a store has to make them.
    std::filesystem::path path = dir / "nested" / "folders" / "save.db";
    std::chrono::steady_clock::time_point now{};
    LogCapture log;
};

TEST_F(SaveStoreTest, ValuesSurviveReopeningBitForBitInTheStorageClassOfTheirKind) {
    const float floats[] = {0.1f, -0.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity()};
    // Text that would break a statement built by pasting must be stored like any other.
    const std::string hostile = "x'); DROP TABLE entries; --";
    {
        auto store = open();
        store->setInt("min", std::numeric_limits<std::int32_t>::min());
        store->setInt("max", std::numeric_limits<std::int32_t>::max());
        for (int i = 0; i < 5; ++i) store->setFloat("f" + std::to_string(i), floats[i]);
        store->setString(hostile, hostile);
        store->setString("MusicON/OFF", "Grüße\n\"quoted\"");
        store->setString("empty", "");
    }
    // The first store has gone out of scope, which committed its batch and released the file, so
    // what follows is read back from disk.
    auto store = open();
    EXPECT_EQ(store->getInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store->getInt("max"), std::numeric_limits<std::int32_t>::max());
    // Bits are compared because == takes -0.0 and 0.0 as equal. The default 7.0 is none of the
    // stored values, so a lost key cannot pass as a match.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store->getFloat("f" + std::to_string(i), 7.0f)),
                  std::bit_cast<std::uint32_t>(floats[i]))
            << i;
    EXPECT_EQ(store->getString(hostile), hostile);
    EXPECT_EQ(store->getString("MusicON/OFF"), "Grüße\n\"quoted\"");
    EXPECT_TRUE(store->hasKey("empty"));

    RawDb raw(path);
    // An ANY column in a STRICT table keeps a value's storage class as bound, so typeof shows how
    // the store bound it, not what a column type turned it into.
    EXPECT_EQ(raw.text("SELECT typeof(value) FROM entries WHERE key = 'max'"), "integer");
    EXPECT_EQ(raw.text("SELECT typeof(value) FROM entries WHERE key = 'f0'"), "real");
    EXPECT_EQ(raw.text("SELECT typeof(value) FROM entries WHERE key = 'empty'"), "text");
    // SQLite keeps the CREATE statement's text, so this also pins its spacing and spelling.
    EXPECT_EQ(raw.text("SELECT sql FROM sqlite_schema WHERE name = 'entries'"),
              "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT");
    // WAL mode is recorded in the file itself, which is why a separate connection reports it too.
    EXPECT_EQ(raw.text("PRAGMA journal_mode"), "wal");
}

TEST_F(SaveStoreTest, AbsentKeysAndKeysOfAnotherKindReadTheReadersDefault) {
    auto store = open();
    store->setString("Currency", "1000");
    store->setFloat("MilliSave", 0.5f);
    store->setInt("Lap", 3);

    // No conversion takes place between kinds: the text \"1000\" is not parsed, 0.5 is not cut to
    // 0, and the integer 3 is not widened to 3.0. The reader gets its own default instead.
    EXPECT_EQ(store->getInt("Currency", 5), 5);
    EXPECT_EQ(store->getInt("MilliSave"), 0);
    EXPECT_EQ(store->getFloat("Lap", 1.5f), 1.5f);
    EXPECT_EQ(store->getString("Lap", "none"), "none");
    EXPECT_EQ(store->getInt("absent"), 0);
    EXPECT_EQ(store->getString("absent"), "");
    EXPECT_FALSE(store->hasKey("absent"));
    EXPECT_FALSE(store->hasKey("lap"));  // keys are case-sensitive

    store->setInt("Currency", 7);  // a write of another kind replaces the value and its kind
    EXPECT_EQ(store->getInt("Currency"), 7);
    EXPECT_EQ(store->getString("Currency", "gone"), "gone");
}

TEST_F(SaveStoreTest, PumpCommitsOnceTheOldestPendingWriteIsOneSecondOld) {
    auto store = open();
    RawDb raw(path);

    // Traced on the clock: a is set at 0 ms and b at 600, and the pump at 999 ms writes nothing.
    // The pump at 1000 ms finds the oldest write one second old and commits both keys, two rows
    // since the second write of a replaced the first. Were the clock restarted by b, nothing would
    // reach the disk before 1600 ms.
    store->setInt("a", 1);
    now += 600ms;
    store->setInt("b", 2);
    store->setInt("a", 3);  // rewrites join the batch, they do not restart its clock
    now += 399ms;
    store->pump();
    EXPECT_EQ(raw.rows(), 0);
    EXPECT_EQ(store->getInt("a"), 3);  // reads never wait for the disk

    now += 1ms;
    store->pump();
    EXPECT_EQ(raw.rows(), 2);
    EXPECT_EQ(raw.text("SELECT value FROM entries WHERE key = 'a'"), "3");
    EXPECT_EQ(store->pendingCount(), 0u);

    store->setInt("c", 4);  // a new batch starts its own second
    now += 999ms;
    store->pump();
    EXPECT_EQ(raw.rows(), 2);
    now += 1ms;
    store->pump();
    EXPECT_EQ(raw.rows(), 3);
}

TEST_F(SaveStoreTest, FlushAndTheDestructorCommitAtOnce) {
    auto store = open();
    // The clock does not move in this test, so no commit here can come from a write's age.
    RawDb raw(path);
    store->setInt("MusicON/OFF", 0);
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(raw.text("SELECT value FROM entries WHERE key = 'MusicON/OFF'"), "0");

    store->setInt("Currency", 1500);
    store.reset();
    EXPECT_EQ(raw.text("SELECT value FROM entries WHERE key = 'Currency'"), "1500");
}

struct BadFile {
    // Becomes part of the test's name, which GoogleTest limits to letters, digits and underscores
    // and requires to be unique.
    const char* name;
    void (*make)(const std::filesystem::path&);
    // A piece of the error message the store must log, so that a file refused on other grounds
    // fails the test.
    const char* reason;
};

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the bytes are written
    // out before a store opens the path. Existing content is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
}

// ASSERT_EQ returns from the function it stands in, hence the void return type. The connection
// closes on return, leaving the file free for a case to overwrite its bytes.
void makeSqlite(const std::filesystem::path& path, const char* sql) {
    std::filesystem::create_directories(path.parent_path());
    RawDb raw(path);
    ASSERT_EQ(raw.exec(sql), SQLITE_OK);
}

const BadFile badFiles[] = {
    {"Garbage", [](const auto& p) { writeBytes(p, std::string(5000, '\x5a') + "not a database"); },
     "not an SQLite database"},
    {"DamagedHeader",
     [](const auto& p) {
         makeSqlite(p,
                    "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT;"
                    "INSERT INTO entries VALUES('Currency', 5)");
         // Opening for both reading and writing keeps the existing content; output alone would
         // empty the file. The 15 characters written change just the last digit of the header
         // string, 3 to 2.
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(0);
         f << "SQLite format 2";  // the magic string of the header, broken
     },
     "not an SQLite database"},
    {"DamagedPage",
     [](const auto& p) {
         makeSqlite(p,
                    "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT;"
                    "INSERT INTO entries VALUES('Currency', 5)");
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         // With 4096-byte pages the second page starts at byte 4096 and holds the table's rows.
         // The 2000 bytes end at 6104, short of the page's end at 8192, so the file header and the
         // schema on the first page stay readable and it takes an integrity check to notice the
         // damage.
         f.seekp(4096 + 8);  // inside the table's page, past its header
         f << std::string(2000, '\x7f');
     },
     "integrity check"},
    {"ForeignTable", [](const auto& p) { makeSqlite(p, "CREATE TABLE scores(name TEXT, points INT)"); },
     "no entries table"},
    {"LooseEntriesTable", [](const auto& p) { makeSqlite(p, "CREATE TABLE entries(key TEXT PRIMARY KEY, value)"); },
     "another shape"},
};

// GoogleTest finds this by argument-dependent lookup and shows the name; otherwise it would print
// the struct's raw bytes.
void PrintTo(const BadFile& f, std::ostream* os) { *os << f.name; }

class SaveStoreBadFileTest : public SaveStoreTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(SaveStoreBadFileTest, IsMovedAsideWithItsJournalAndAFreshStoreTakesOver) {
    GetParam().make(path);
    // SQLite finds a journal by the database's name plus -wal. Left behind, this one would sit
    // beside the fresh save under the name that save's own journal uses.
    writeBytes(path.string() + "-wal", "journal of the bad file");
    // Measured before the open, since afterwards the path names the fresh store.
    const auto size = std::filesystem::file_size(path);

    auto store = open();
    ASSERT_TRUE(store->movedAside().has_value());
    const std::filesystem::path aside = *store->movedAside();
    EXPECT_EQ(aside.parent_path(), path.parent_path());
    EXPECT_TRUE(aside.filename().string().starts_with("save.db.corrupt-")) << aside;
    EXPECT_EQ(std::filesystem::file_size(aside), size);  // kept as it was, not repaired
    EXPECT_TRUE(std::filesystem::exists(aside.string() + "-wal"));
    EXPECT_TRUE(log.contains(path.string(), LogLevel::Error));
    EXPECT_TRUE(log.contains(aside.string(), LogLevel::Error));
    EXPECT_TRUE(log.contains(GetParam().reason, LogLevel::Error));

    EXPECT_TRUE(store->persistent());
    EXPECT_TRUE(store->entries().empty());
    store->setInt("Currency", 1000);
    // Closing commits the value and gives up the file. Opened while this store still held it, the
    // next one would be a copy that cannot save.
    store.reset();
    EXPECT_EQ(open()->getInt("Currency"), 1000);
}

INSTANTIATE_TEST_SUITE_P(Files, SaveStoreBadFileTest, ::testing::ValuesIn(badFiles),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SaveStoreTest, TwoBadFilesInOneSecondKeepSeparateCopies) {
    writeBytes(path, std::string(4096, 'a'));
    // The temporary store closes at the end of this statement, so the fresh save it made can be
    // removed and replaced with a second bad file. Both moves normally fall within one second,
    // where a time stamp alone would give both copies the same name.
    const auto first = *open()->movedAside();
    std::filesystem::remove(path);
    writeBytes(path, std::string(4096, 'b'));
    const auto second = *open()->movedAside();
    EXPECT_NE(first, second);
    EXPECT_TRUE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(second));
}

TEST_F(SaveStoreTest, RowsOfAnUnexpectedStorageClassAreSkippedWithAWarning) {
    open()->setInt("Currency", 250);
    {
        RawDb raw(path);
        // The ANY column accepts these rows, so the table's shape is right and just the values are
        // out of reach: a blob has no matching kind, 4294967296 is 2^32 and exceeds a 32-bit
        // integer, and 1e300 exceeds the largest float, about 3.4e38.
        ASSERT_EQ(raw.exec("INSERT INTO entries VALUES('blob', x'00ff'), ('huge', 4294967296),"
                           "('farAway', 1e300)"),
                  SQLITE_OK);
    }
    auto store = open();
    EXPECT_EQ(store->getInt("Currency"), 250);
    for (const char* key : {"blob", "huge", "farAway"}) {
        EXPECT_FALSE(store->hasKey(key)) << key;
        EXPECT_TRUE(log.contains(key, LogLevel::Warning)) << key;
    }
}

TEST_F(SaveStoreTest, AFailedWriteIsLoggedEachTimeKeptInMemoryAndWrittenLater) {
    auto store = open();
    store->setInt("Currency", 100);
    ASSERT_TRUE(store->flush());

    auto locker = std::make_unique<RawDb>(path);
    // The open transaction holds the write lock, so the store's commits fail until locker closes,
    // which also rolls the transaction back.
    ASSERT_EQ(locker->exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    store->setInt("Currency", 900);
    EXPECT_FALSE(store->flush());
    EXPECT_FALSE(store->flush());
    // A save that stays broken keeps saying so.
    EXPECT_EQ(log.count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.contains("still failing", LogLevel::Error));
    EXPECT_EQ(store->getInt("Currency"), 900);

    locker.reset();
    // The clock has stood still since the failed flushes, so the delay counts from this moment: a
    // pump one millisecond short of it leaves the write pending, and the next one commits it.
    now += SaveStore::retryDelay - 1ms;
    store->pump();  // waits out the retry delay rather than hammering a full disk
    EXPECT_EQ(store->pendingCount(), 1u);
    now += 1ms;
    store->pump();
    EXPECT_EQ(store->pendingCount(), 0u);
    store.reset();
    EXPECT_EQ(open()->getInt("Currency"), 900);
}

TEST_F(SaveStoreTest, AnUnusableLocationLeavesAStoreInMemory) {
    // A regular file where the save's folder should be means that the folder cannot be created,
    // whatever rights the process has.
    writeBytes(dir / "blocker", "a file where a folder should be");
    auto store = SaveStore::open(dir / "blocker" / "save.db");
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->persistent());
    EXPECT_TRUE(log.contains("blocker", LogLevel::Error));
    store->setInt("Currency", 10);
    store->pump();
    EXPECT_EQ(store->getInt("Currency"), 10);
    // Values still work in memory, but flush reports false because nothing reached a disk.
    EXPECT_FALSE(store->flush());
}

TEST_F(SaveStoreTest, NaNIsRefusedAndDoesNotSpoilTheBatch) {
    auto store = open();
    store->setFloat("MilliSave", 0.25f);
    // SQLite turns a bound NaN into NULL, which the NOT NULL column rejects. Let into the batch,
    // it would make the commit fail and hold back Lap as well. Refusing it leaves the earlier 0.25
    // as the value to write.
    store->setFloat("MilliSave", std::nanf(""));
    store->setInt("Lap", 2);
    EXPECT_TRUE(store->flush());
    EXPECT_TRUE(log.contains("MilliSave", LogLevel::Warning));
    store.reset();
    auto again = open();
    EXPECT_EQ(again->getFloat("MilliSave"), 0.25f);
    EXPECT_EQ(again->getInt("Lap"), 2);
}

TEST_F(SaveStoreTest, EntriesReportEveryKeyInOrderWithItsKind) {
    auto store = open();
    // Set out of order, so that the sorted result cannot come from the order of writing.
    store->setString("b", "text");
    store->setFloat("c", 1.5f);
    store->setInt("a", 3);
    const auto entries = store->entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "a");
    EXPECT_EQ(entries[0].kind, SaveKind::Integer);
    EXPECT_EQ(std::get<std::int32_t>(entries[0].value), 3);
    EXPECT_EQ(entries[1].kind, SaveKind::Text);
    EXPECT_EQ(entries[2].kind, SaveKind::Float);
    EXPECT_EQ(std::get<float>(entries[2].value), 1.5f);
}

TEST_F(SaveStoreTest, TheActiveStoreIsForgottenWhenItCloses) {
    auto store = open();
    SaveStore::setActive(store.get());
    EXPECT_EQ(SaveStore::active(), store.get());
    // The active store is a plain pointer that owns nothing; the closing store has to clear it, or
    // later callers would reach a destroyed object.
    store.reset();
    EXPECT_EQ(SaveStore::active(), nullptr);
}

// Files a salvage can read: the rows are there even though the file is refused as it is.
struct DamagedSave {
    const char* name;
    void (*make)(const std::filesystem::path&);
};

// Overwrites the first page of the key index: the table's rows are intact, the index is not.
void breakKeyIndex(const std::filesystem::path& p) {
    int root = 0;
    {
        // A scope of its own, so that the connection is closed before the file's bytes are changed
        // under it.
        RawDb raw(p);
        root = std::stoi(raw.text("SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_entries_1'"));
    }
    std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(root - 1) * 4096 + 8);
    f << std::string(64, '\x13');
}

// The first file is damaged in its bytes; the other two are sound databases whose table merely
// differs from the shape the store makes. In the INTEGER column 'Bus' stays text, since a
// non-STRICT table converts just what looks like a number.
const DamagedSave damagedSaves[] = {
    {"DamagedKeyIndex",
     [](const auto& p) {
         makeSqlite(p,
                    "PRAGMA page_size=4096; CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) "
                    "STRICT; INSERT INTO entries VALUES('Currency', 677), ('x', 2), ('Name', 'Bus');");
         breakKeyIndex(p);
     }},
    {"NotStrict",
     [](const auto& p) {
         makeSqlite(p,
                    "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL);"
                    "INSERT INTO entries VALUES('Currency', 677), ('x', 2), ('Name', 'Bus');");
     }},
    {"IntegerValueColumn",
     [](const auto& p) {
         makeSqlite(p,
                    "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                    "INSERT INTO entries VALUES('Currency', 677), ('x', 2), ('Name', 'Bus');");
     }},
};

void PrintTo(const DamagedSave& f, std::ostream* os) { *os << f.name; }

class SaveStoreSalvageTest : public SaveStoreTest, public ::testing::WithParamInterface<DamagedSave> {};

TEST_P(SaveStoreSalvageTest, KeepsEveryReadableRowInAFreshStoreAndTheOriginalAside) {
    GetParam().make(path);
    const auto size = std::filesystem::file_size(path);
    auto store = open();
    ASSERT_TRUE(store->movedAside().has_value());
    EXPECT_EQ(std::filesystem::file_size(*store->movedAside()), size);
    EXPECT_EQ(store->getInt("Currency"), 677);
    EXPECT_EQ(store->getInt("x"), 2);
    EXPECT_EQ(store->getString("Name"), "Bus");
    EXPECT_TRUE(log.contains("kept 3 entries", LogLevel::Error));
    store.reset();
    // On disk in a store of the right shape: it opens cleanly the next time.
    log.clear();
    auto again = open();
    EXPECT_FALSE(again->movedAside().has_value());
    EXPECT_EQ(again->getInt("Currency"), 677);
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, SaveStoreSalvageTest, ::testing::ValuesIn(damagedSaves),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SaveStoreTest, RowsWhoseKeysAreNotTextAreSalvagedUnderTheirText) {
    makeSqlite(path,
               "CREATE TABLE entries(key, value); INSERT INTO entries VALUES(42, 7), (x'4c6170', 3), ('Currency', 9),"
               "(NULL, 1)");
    auto store = open();
    ASSERT_TRUE(store->movedAside().has_value());
    EXPECT_EQ(store->getInt("42"), 7);
    EXPECT_EQ(store->getInt("Lap"), 3);
    EXPECT_EQ(store->getInt("Currency"), 9);
    EXPECT_EQ(store->entries().size(), 3u);
}

TEST_F(SaveStoreTest, ASaveWithATriggerOrAnotherObjectIsSalvagedIntoAPlainStore) {
    const char* table =
        "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT;"
        "INSERT INTO entries VALUES('Currency', 677);";
    for (const std::string extra : {
             "CREATE TRIGGER zero AFTER UPDATE ON entries BEGIN UPDATE entries SET value = 0 WHERE key = "
             "'Currency'; END;",
             "CREATE VIEW money AS SELECT value FROM entries;",
             "CREATE TABLE other(a);",
             "CREATE INDEX byValue ON entries(value);",
         }) {
        SCOPED_TRACE(extra);
        // Clears the previous case's save and its copy aside, so each extra object meets a folder
        // with nothing else in it.
        removeAll();
        makeSqlite(path, (table + extra).c_str());
        auto store = open();
        ASSERT_TRUE(store->movedAside().has_value());
        EXPECT_EQ(store->getInt("Currency"), 677);
        // An update of an existing row is what would fire the trigger: had it come along into the
        // fresh store, the value read below would be 0 instead of 4568.
        store->setInt("Currency", 4568);
        store.reset();
        RawDb raw(path);
        EXPECT_EQ(raw.text("SELECT value FROM entries WHERE key = 'Currency'"), "4568");
        EXPECT_EQ(raw.text("SELECT count(*) FROM sqlite_schema"), "2") << "only the table and its key index";
    }
}

TEST_F(SaveStoreTest, ASalvageStoppedBeforeItsFreshStoreTookOverIsDoneAgainAtTheNextStart) {
    // What a stop leaves: the damaged save aside (newest by stamp, then number) and no save, or
    // the empty file the hold creates.
    for (const bool emptyFileLeft : {false, true}) {
        SCOPED_TRACE(emptyFileLeft);
        removeAll();
        const std::string stem = path.string() + ".corrupt-20260101-120000";
        makeSqlite(stem, "CREATE TABLE entries(key, value); INSERT INTO entries VALUES('Currency', 1)");
        // The numbers 9 and 10 tell numeric order from text order, where \"-10\" sorts before
        // \"-9\". Each copy holds a different value, so the 3 read below proves that the one
        // numbered 10 was chosen.
        makeSqlite(stem + "-9", "CREATE TABLE entries(key, value); INSERT INTO entries VALUES('Currency', 2)");
        makeSqlite(stem + "-10", "CREATE TABLE entries(key, value); INSERT INTO entries VALUES('Currency', 3)");
        if (emptyFileLeft) writeBytes(path, "");
        auto store = open();
        EXPECT_TRUE(store->persistent());
        EXPECT_EQ(store->getInt("Currency"), 3);
        EXPECT_EQ(store->movedAside(), std::filesystem::path(stem + "-10"));
        store.reset();
        // The salvaged row must now be in the save itself, so a further start reads it there.
        EXPECT_EQ(open()->getInt("Currency"), 3);
        EXPECT_EQ(RawDb(stem + "-10").text("SELECT value FROM entries"), "3") << "the copy aside stays as it was";
    }
}

TEST_F(SaveStoreTest, ALinkToTheSaveMeetsTheSameHoldAsTheSaveItself) {
    std::filesystem::create_directories(path.parent_path());
    // The link points at a file that does not exist yet, and the second link leads to the save's
    // folder, so the same save is reachable by three spellings of its path.
    std::filesystem::create_symlink(path, dir / "link.db");
    std::filesystem::create_directory_symlink(path.parent_path(), dir / "folderLink");
    auto first = SaveStore::open(dir / "link.db");
    ASSERT_TRUE(first->persistent()) << "a link to a save not made yet makes it where the link points";
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    first->setInt("Currency", 515);
    ASSERT_TRUE(first->flush());
    // The first store is still open, so its hold has to be found through the plain path and
    // through the linked folder alike. That requires the hold to follow the file a path leads to,
    // not the path as written.
    for (const std::filesystem::path& other : {path, dir / "folderLink" / "save.db"}) {
        SCOPED_TRACE(other);
        auto second = SaveStore::open(other);
        EXPECT_TRUE(second->inUseElsewhere());
        EXPECT_FALSE(second->persistent());
    }
    first.reset();
    EXPECT_EQ(SaveStore::open(path)->getInt("Currency"), 515);
}

TEST_F(SaveStoreTest, AValueOfAnotherKindIsNamedOnceWhetherItIsReadOrAskedAfter) {
    open()->setString("Currency", "1500");
    auto store = open();
    // Drops what opening may have logged, so the count below covers the two questions alone.
    // hasKey and getInt share one warning between them.
    log.clear();
    EXPECT_FALSE(store->hasKey("Currency", SaveKind::Integer)) << "the garage's question";
    EXPECT_TRUE(log.contains("'Currency' holds text '1500', not an integer", LogLevel::Warning));
    EXPECT_EQ(store->getInt("Currency"), 0) << "a run's read";
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    store->flush();
    // Reading a value as the wrong kind must not alter it: the text is still on disk after a
    // flush.
    EXPECT_EQ(RawDb(path).text("SELECT value FROM entries WHERE key = 'Currency'"), "1500");
}

TEST_F(SaveStoreTest, WarningsQuoteKeysAndValuesCappedAndPrintable) {
    // An escape character and over a million letters (1 << 20 is 1048576); the value starts with
    // bytes that cannot occur in UTF-8. Copied raw into a message, either would flood the log or
    // upset a terminal.
    const std::string key = "K\x1b[2J" + std::string(1 << 20, 'k');
    auto store = open();
    store->setString(key, "\xff\xfe" + std::string(1 << 20, 'v'));
    log.clear();
    // Two different warnings quote this key: a read of the wrong kind, which quotes the value too,
    // and a refused NaN. Both must respect the cap.
    store->getInt(key);
    store->setFloat(key, std::nanf(""));
    ASSERT_EQ(log.count(LogLevel::Warning), 2u);
    for (const LogLine& line : log.lines()) {
        EXPECT_LT(line.text.size(), 600u);
        EXPECT_EQ(line.text.find('\x1b'), std::string::npos);
        EXPECT_EQ(line.text.find('\xff'), std::string::npos);
    }
}

TEST_F(SaveStoreTest, AValueNoReaderCanUseReadsAsAbsentIsNamedOnceAndKeptUntilWritten) {
    struct Case {
        const char* sql;
        const char* shown;
    };
    // None of these fits a 32-bit integer: a fraction, text that merely looks like a number, a
    // literal too large for a double that SQLite reads as infinity, an integer above 2147483647,
    // and a blob. The second string is how the warning must show it.
    for (const Case c : {Case{"677.5", "real 677.5"}, Case{"'677'", "text '677'"}, Case{"9e999", "real inf"},
                         Case{"9999999999", "integer 9999999999"}, Case{"x'00ff'", "blob"}}) {
        SCOPED_TRACE(c.sql);
        std::filesystem::remove(path);
        open()->setInt("Lap", 1);
        {
            RawDb raw(path);
            ASSERT_EQ(raw.exec(std::string("INSERT INTO entries VALUES('Currency', ") + c.sql + ")"), SQLITE_OK);
        }
        log.clear();
        auto store = open();
        EXPECT_FALSE(store->hasKey("Currency", SaveKind::Integer));
        EXPECT_EQ(store->getInt("Currency", -1), -1);
        EXPECT_EQ(store->getInt("Currency", -1), -1);
        EXPECT_EQ(log.count(LogLevel::Warning), 1u);
        EXPECT_TRUE(log.contains("'Currency'", LogLevel::Warning));
        EXPECT_TRUE(log.contains(c.shown, LogLevel::Warning));
        // Writing another key and flushing must leave the unusable row alone. text() gives an
        // empty string when there is no row, so a non-empty type shows that it is still there; the
        // write to Currency itself then replaces it.
        store->setInt("Lap", 2);
        store->flush();
        EXPECT_NE(RawDb(path).text("SELECT typeof(value) FROM entries WHERE key = 'Currency'"), "");
        store->setInt("Currency", 50);
        store.reset();
        EXPECT_EQ(RawDb(path).text("SELECT value FROM entries WHERE key = 'Currency'"), "50");
    }
}

TEST_F(SaveStoreTest, ASecondCopyOfTheGameShowsTheSaveButCannotWriteOverIt) {
    auto first = open();
    first->setInt("Currency", 677);
    ASSERT_TRUE(first->flush());

    auto second = open();
    EXPECT_TRUE(second->inUseElsewhere());
    EXPECT_FALSE(second->persistent());
    EXPECT_TRUE(second->cannotSave().has_value());
    EXPECT_EQ(second->getInt("Currency"), 677);
    // Changes the second store's memory alone. Closing it must not commit the 5, or the first
    // copy's 677 would be lost.
    second->setInt("Currency", 5);
    second.reset();

    first->setInt("Lap", 3);
    first.reset();
    auto after = open();
    EXPECT_FALSE(after->inUseElsewhere());
    EXPECT_EQ(after->getInt("Currency"), 677);
    EXPECT_EQ(after->getInt("Lap"), 3);
}

TEST_F(SaveStoreTest, ASaveLockedByAnotherProgramIsStillShown) {
    open()->setInt("Currency", 677);
    RawDb locker(path);
    // In this locking mode the connection keeps its lock after the INSERT has committed, until it
    // closes. The store therefore cannot write, yet it has to show the row just added as well as
    // the older one.
    ASSERT_EQ(locker.exec("PRAGMA locking_mode=EXCLUSIVE; INSERT INTO entries VALUES('Lap', 2)"), SQLITE_OK);
    auto store = open();
    EXPECT_FALSE(store->persistent());
    EXPECT_TRUE(store->cannotSave().has_value());
    EXPECT_EQ(store->getInt("Currency"), 677);
    EXPECT_EQ(store->getInt("Lap"), 2);
}

TEST_F(SaveStoreTest, OnlyARegularFileOrANewPathCanHoldASave) {
    std::filesystem::create_directories(dir / "folder");
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    writeBytes(dir / "file.db", "");
    // The returned value is the problem, so an empty optional means the path can hold a save. An
    // empty regular file passes, as SQLite treats a file of no bytes as a new database.
    EXPECT_TRUE(SaveStore::pathProblem("").has_value());
    EXPECT_TRUE(SaveStore::pathProblem(dir / "folder").has_value());
    EXPECT_TRUE(SaveStore::pathProblem(dir / "pipe").has_value());
    EXPECT_FALSE(SaveStore::pathProblem(dir / "file.db").has_value());
    EXPECT_FALSE(SaveStore::pathProblem(dir / "new.db").has_value());
    // Opening a pipe must not wait for a writer that never comes.
    auto store = SaveStore::open(dir / "pipe");
    EXPECT_FALSE(store->persistent());
}

}  // namespace
}  // namespace bl
