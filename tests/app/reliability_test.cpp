// The game under attack: broken command lines, a second copy on one save, signals, kills at
// random moments and long logs. Each case is one a player or a script really met.

#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/game.h"
#include "app/options.h"
#include "platform/engine/log.h"
#include "platform/store/save_store.h"
#include "tests/support/sanitizers.h"
#include "tests/support/temp_dir.h"

namespace bl::app {
namespace {

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ReliabilityTest, CommandLinesThatWouldRunNothingOrTheWrongThingAreRefused) {
    testing::TempDir dir;
    std::filesystem::create_directories(dir / "folder");
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--seconds", "1e99"}, "longer"},
        {{"--seconds", "1e-9"}, "shorter than one frame"},
        {{"--headless", "--screenshot", "x.png"}, "needs a window"},
        {{"--save", ""}, "empty"},
        {{"--save", (dir / "folder").string()}, "folder"},
        {{"--save", (dir / "pipe").string()}, "not a regular file"},
        {{"--if-save-in-use", "maybe"}, "--if-save-in-use"},
        {{"--window", "1600by720"}, "WIDTHxHEIGHT"},
        {{"--window", "10x10"}, "WIDTHxHEIGHT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        ParsedOptions p = parseOptions(c.args);
        ASSERT_TRUE(p.exitCode);
        EXPECT_EQ(*p.exitCode, 2);
        EXPECT_NE(p.message.find(c.says), std::string::npos) << p.message;
    }
}

TEST(ReliabilityTest, EchoedInputIsCappedAndCannotSteerTheTerminal) {
    const std::string verb = "\x1b[2J\x1b]0;owned\x07" + std::string(1 << 20, 'A');
    ParsedOptions p = parseOptions({"--frames", verb});
    ASSERT_TRUE(p.exitCode);
    EXPECT_LT(p.message.size(), 600u);
    EXPECT_EQ(p.message.find('\x1b'), std::string::npos);
    EXPECT_EQ(p.message.find('\x07'), std::string::npos);
    EXPECT_NE(p.message.find("\\x1b"), std::string::npos) << p.message;

    ParsedOptions unknown = parseOptions({"--" + verb});
    EXPECT_LT(unknown.message.size(), 600u);
    EXPECT_EQ(unknown.message.find('\x1b'), std::string::npos);
}

class GameRunTest : public ::testing::Test {
protected:
    GameRunTest() { log::setEcho(false); }
    ~GameRunTest() override { log::setEcho(true); }
    Options headless() const {
        Options o;
        o.headless = true;
        o.savePath = dir / "save.db";
        o.frames = 5;
        return o;
    }
    testing::TempDir dir;
};

TEST_F(GameRunTest, AnUnwritableReportIsFoundBeforeTheRun) {
    Options o = headless();
    o.reportPath = (dir / "no/such/folder/report.json").string();
    EXPECT_EQ(runGame(o), 2);
    EXPECT_FALSE(std::filesystem::exists(*o.savePath));
}

TEST_F(GameRunTest, ASecondCopyOnOneSaveEndsOrPlaysWithoutSaving) {
    auto first = SaveStore::open(dir / "save.db");
    first->setInt("Currency", 677);
    ASSERT_TRUE(first->flush());

    Options o = headless();
    EXPECT_EQ(runGame(o), 3);

    o.playWhenSaveInUse = true;
    o.reportPath = (dir / "report.json").string();
    EXPECT_EQ(runGame(o), 4);  // played, and said that nothing was saved
    const std::string report = readFile(dir / "report.json");
    EXPECT_NE(report.find("\"saved\": false"), std::string::npos);
    EXPECT_NE(report.find("677"), std::string::npos);  // the progress was shown
    first.reset();
    EXPECT_EQ(SaveStore::open(dir / "save.db")->getInt("Currency"), 677);
}

TEST_F(GameRunTest, AListingNeverWritesThePlayersSave) {
    Options o = headless();
    o.listButtons = true;
    o.frames = 30;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(runGame(o), 0);
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(std::filesystem::exists(*o.savePath));
}

TEST_F(GameRunTest, TextsThatAreNotUtf8StillGiveAReportAndANormalEnd) {
    const std::string bad = "\xff\xfe\xc3";
    std::filesystem::create_directories(dir / ("saves" + bad));
    std::ofstream(dir / "script.txt") << "0.05 press Button" << bad << "\n0.06 call Nobody" << bad << ".go\n";
    std::ofstream(dir / ("settings" + bad + ".toml")) << "";
    Options o = headless();
    o.savePath = dir / ("saves" + bad) / "save.db";
    o.settingsPath = dir / ("settings" + bad + ".toml");
    o.scriptPath = dir / "script.txt";
    o.storeSeeds = {{"Name" + bad, SaveKind::Text, "Bus" + bad}};
    o.reportPath = (dir / "report.json").string();
    ASSERT_EQ(runGame(o), 0);
    const std::string report = readFile(dir / "report.json");
    EXPECT_NE(report.find("\"saved\": true"), std::string::npos);
    EXPECT_NE(report.find("Bus\xef\xbf\xbd"), std::string::npos) << "a replacement character in its place";
}

TEST_F(GameRunTest, RunTimeEchoesOfOutsideTextAreCappedAndPrintable) {
    const std::string hostile = "\x1b]0;owned\x07" + std::string(1 << 20, 'B');
    std::ofstream(dir / "script.txt") << "0.02 press " << hostile << "\n0.03 tap " << hostile << "\n0.04 call "
                                      << hostile << ".go\n0.05 call Quelm_MainMenuHandler.SelectMode " << hostile
                                      << "\n";
    Options o = headless();
    o.scene = "MainMenu";
    o.scriptPath = dir / "script.txt";
    o.storeSeeds = {{hostile, SaveKind::Text, hostile}};
    o.reportPath = (dir / "report.json").string();
    LogCapture log;
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(runGame(o), 0);
    o.scene = hostile;
    EXPECT_EQ(runGame(o), 2);
    o.scene = "MainMenu";
    o.reportPath = (dir / std::string(300, 'r') / "report.json").string();
    EXPECT_EQ(runGame(o), 2) << "a path the file system cannot hold is a bad command line";
    o.reportPath.reset();
    o.scriptPath = dir / hostile.substr(0, 200);
    EXPECT_EQ(runGame(o), 2);
    const std::string terminal = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(terminal.find("cannot write the report"), std::string::npos) << terminal.substr(0, 400);
    EXPECT_LT(terminal.size(), 4000u);
    EXPECT_EQ(terminal.find('\x1b'), std::string::npos);
    std::size_t quoted = 0;
    for (const LogLine& line : log.lines()) {
        EXPECT_LT(line.text.size(), 1000u) << line.text.substr(0, 200);
        EXPECT_EQ(line.text.find('\x1b'), std::string::npos) << line.text.substr(0, 200);
        quoted += line.text.find("\\x1b]0;owned") != std::string::npos ? 1 : 0;
    }
    EXPECT_GE(quoted, 4u) << "each failed action still says what it was given";
}

// The child runs the game; the parent is free to signal or kill it. fork keeps the test in
// one program, with no path to a binary to find. With `readyWhen`, the child writes a byte to
// `*ready` when it first logs a line holding that text.
pid_t startGame(const Options& o, const char* readyWhen = nullptr, int* ready = nullptr) {
    int fds[2] = {-1, -1};
    if (readyWhen != nullptr && pipe(fds) != 0) return -1;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        log::setEcho(false);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        if (readyWhen != nullptr) {
            close(fds[0]);
            log::addSink([fd = fds[1], readyWhen, told = false](LogLevel, std::string_view line) mutable {
                if (told || line.find(readyWhen) == std::string_view::npos) return;
                told = true;
                [[maybe_unused]] const auto n = write(fd, "r", 1);
            });
        }
        _exit(runGame(o));
    }
    if (readyWhen != nullptr) {
        close(fds[1]);
        *ready = fds[0];
    }
    return pid;
}

// Waits until the child says it is ready (or has ended); false after a minute.
bool waitUntilReady(int ready) {
    pollfd p{ready, POLLIN, 0};
    const bool told = poll(&p, 1, 60'000) == 1;
    close(ready);
    return told;
}

int waitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// "No worries" is the highway's line of every frame: the run is under way.
constexpr const char* kPlaying = "No worries";

TEST_F(GameRunTest, StopSignalsSaveWriteTheReportAndSaySoInTheStatus) {
    struct Case {
        int signal;
        bool anotherCopyHoldsTheSave;
        int status;
    } cases[] = {
        {SIGINT, false, 130},
        {SIGTERM, false, 143},
        {SIGHUP, false, 129},  // the terminal closed
        {SIGTERM, true, 4},    // nothing could be saved: that is what the status says
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        std::unique_ptr<SaveStore> other;
        if (c.anotherCopyHoldsTheSave) other = SaveStore::open(dir / "save.db");
        Options o = headless();
        o.frames.reset();  // until stopped
        o.scene = "HighwayDay";
        o.autopilot = true;
        o.playWhenSaveInUse = true;
        o.storeSeeds = {{"Currency", SaveKind::Integer, 900 + c.signal}};
        o.reportPath = (dir / "report.json").string();
        std::filesystem::remove(*o.reportPath);
        int ready = -1;
        const pid_t pid = startGame(o, kPlaying, &ready);
        ASSERT_TRUE(waitUntilReady(ready));
        kill(pid, c.signal);
        EXPECT_EQ(waitFor(pid), c.status);
        const std::string report = readFile(dir / "report.json");
        EXPECT_NE(report.find("\"trafficRuns\""), std::string::npos);
        EXPECT_NE(report.find(c.anotherCopyHoldsTheSave ? "\"saved\": false" : "\"saved\": true"), std::string::npos);
        other.reset();
        if (!c.anotherCopyHoldsTheSave) {
            EXPECT_EQ(SaveStore::open(dir / "save.db")->getInt("Currency"), 900 + c.signal);
        }
    }
}

TEST_F(GameRunTest, AStopSignalEndsAWindowRunWithItsStatusAndItsProgressSaved) {
    Options o = headless();
    o.headless = false;
    o.frames.reset();
    o.scene = "HighwayDay";
    o.autopilot = true;
    o.storeSeeds = {{"Currency", SaveKind::Integer, 321}};
    o.reportPath = (dir / "report.json").string();
    int ready = -1;
    const pid_t pid = startGame(o, kPlaying, &ready);
    ASSERT_TRUE(waitUntilReady(ready));
    kill(pid, SIGTERM);
    EXPECT_EQ(waitFor(pid), 143);
    const std::string report = readFile(dir / "report.json");
    EXPECT_NE(report.find("\"saved\": true"), std::string::npos);
    EXPECT_EQ(SaveStore::open(dir / "save.db")->getInt("Currency"), 321);
}

// What the trace says was on disk at the moment of the kill, against what is on disk.
struct TraceCheck {
    std::map<std::string, std::string> done;     // every key's value as of the last finished commit
    std::map<std::string, std::string> pending;  // the commit begun after it, if any
};

TraceCheck readTrace(const std::filesystem::path& trace) {
    TraceCheck out;
    std::ifstream in(trace);
    std::string line;
    std::map<std::string, std::string> begun;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string what, sequence, pair;
        words >> what >> sequence;
        if (what == "begin") {
            begun.clear();
            while (words >> pair) {
                const auto eq = pair.find('=');
                begun[pair.substr(0, eq)] = pair.substr(eq + 1);
            }
            out.pending = begun;
        } else if (what == "done") {
            for (const auto& [k, v] : begun) out.done[k] = v;
            out.pending.clear();
        }
    }
    return out;
}

std::map<std::string, std::string> onDisk(const std::filesystem::path& save, std::string& integrity) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    sqlite3_open_v2(save.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
    if (sqlite3_step(s) == SQLITE_ROW) integrity = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db, "SELECT key, value FROM entries", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        rows[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
}

TEST_F(GameRunTest, KilledAtRandomMomentsTheGameLosesNoCommittedProgress) {
    // A garage visit that spends and a run that earns, killed over and over on one save.
    std::ofstream(dir / "script.txt") << "3.5 tap PrivacyAccept\n4 tap Garage\n5 tap UpgradeCarButton\n"
                                         "6 tap UpgradeTab\n7 tap BrakeUpgrade\n8 tap BodyPaintTab\n"
                                         "9 tap PaintRed\n10 tap ShopBack\n11 tap SelectCarButton\n"
                                         "12 tap TimeAttackMode\n13 tap HighwayDayButton\n126 tap MainMenu\n";
    std::mt19937 random(7);
    // 50 in the suite; BUSLANE_KILL_ROUNDS=1000 for the long version by hand.
    const char* asked = std::getenv("BUSLANE_KILL_ROUNDS");
    const int rounds = asked ? std::max(1, std::atoi(asked)) : 50;
    int roundsWithCommits = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        Options o = headless();
        o.frames.reset();
        o.autopilot = true;
        o.scriptPath = dir / "script.txt";
        o.commitTracePath = dir / "trace.txt";
        std::filesystem::remove(dir / "trace.txt");
        const pid_t pid = startGame(o);
        // A moment after the first commit, while the garage spends and the run earns: early
        // enough to land inside later commits, however fast this build starts.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (readFile(dir / "trace.txt").find("done") == std::string::npos &&
               std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 400)(random)));
        kill(pid, SIGKILL);
        waitFor(pid);

        std::string integrity;
        const auto disk = onDisk(dir / "save.db", integrity);
        if (!std::filesystem::exists(dir / "save.db")) continue;  // killed before the first open
        ASSERT_EQ(integrity, "ok");
        const TraceCheck trace = readTrace(dir / "trace.txt");
        roundsWithCommits += trace.done.empty() ? 0 : 1;
        for (const auto& [key, value] : trace.done) {
            const auto it = disk.find(key);
            ASSERT_NE(it, disk.end()) << key << " was committed and is gone";
            const auto later = trace.pending.find(key);
            const bool fromLaterCommit = later != trace.pending.end() && later->second == it->second;
            EXPECT_TRUE(it->second == value || fromLaterCommit)
                << key << ": committed " << value << ", on disk " << it->second;
        }
    }
    // A machine loaded past a minute to the first commit kills early now and then; that round
    // still proves the file survives, but most rounds must test what was committed.
    EXPECT_GE(roundsWithCommits, rounds * 3 / 4) << "most kills come after something was saved";
}

// A save the game refuses as it is but can read row by row (a table of another shape), with
// enough rows that moving it aside and building the fresh store takes a while.
void makeDamagedSave(const std::filesystem::path& save, int rows) {
    sqlite3* db = nullptr;
    sqlite3_open(save.c_str(), &db);
    std::string sql =
        "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL); BEGIN;"
        "INSERT INTO entries VALUES('Currency', 4568), ('Privacy', 1);";
    for (int i = 0; i < rows; ++i)
        sql += "INSERT INTO entries VALUES('row" + std::to_string(i) + "', " + std::to_string(i) + ");";
    sql += "COMMIT;";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

TEST_F(GameRunTest, KilledWhileADamagedSaveIsSalvagedTheGameLosesNothing) {
    constexpr int kRows = 400;
    std::mt19937 random(11);
    const char* asked = std::getenv("BUSLANE_KILL_ROUNDS");
    const int rounds = asked ? std::max(1, std::atoi(asked)) : 50;
    int keptAside = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        std::filesystem::remove_all(dir / "saves");
        std::filesystem::create_directories(dir / "saves");
        Options o = headless();
        o.savePath = dir / "saves" / "save.db";
        o.frames = 1;
        makeDamagedSave(*o.savePath, kRows);
        const pid_t pid = startGame(o);
        // The first 40 ms of a start, however slow the build: the damaged file is read, the fresh
        // store built, set in place and opened in them.
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40'000 * testing::kSlowdown)(random)));
        kill(pid, SIGKILL);
        waitFor(pid);
        for (const auto& entry : std::filesystem::directory_iterator(dir / "saves"))
            keptAside += entry.path().filename().string().find(".corrupt-") != std::string::npos ? 1 : 0;

        // The next start finds every row, whatever moment the kill came at.
        auto store = SaveStore::open(*o.savePath);
        ASSERT_TRUE(store->persistent());
        ASSERT_EQ(store->getInt("Currency"), 4568);
        ASSERT_EQ(store->getInt("Privacy"), 1);
        ASSERT_EQ(store->entries().size(), static_cast<std::size_t>(kRows + 2));
        ASSERT_EQ(store->getInt("row" + std::to_string(kRows - 1)), kRows - 1);
    }
    // Many kills must come during or after the salvage, or the test tests only the damaged file.
    std::printf("%d of %d kills came once the damaged save was set aside\n", keptAside, rounds);
    EXPECT_GE(keptAside, rounds / 10);
}

TEST(ReliabilityLogTest, ABoundedLogFoldsRepeatsKeepsTheEndAndCountsWhatItLetGo) {
    log::setEcho(false);
    LogCapture capture(10);
    for (int i = 0; i < 1000; ++i) log::info("No worries");
    for (int i = 0; i < 100; ++i) log::info("line " + std::to_string(i));
    const auto lines = capture.lines();
    EXPECT_LE(lines.size(), 10u);
    EXPECT_EQ(lines.back().text, "line 99");
    EXPECT_EQ(
        capture.dropped(), 1000u + 100u - [&] {
            std::uint64_t kept = 0;
            for (const LogLine& l : lines) kept += l.repeats;
            return kept;
        }());
    log::setEcho(true);
}

}  // namespace
}  // namespace bl::app
