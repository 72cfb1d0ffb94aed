// The same seeded traffic run and circuit race, each played twice by the game program in
// processes of their own: the reports, all but their wall-clock time, hash the same. The hashes
// are also written beside the build, where CI compares those of the g++ and clang builds.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/game_process.h"
#include "tests/support/temp_dir.h"

namespace bl::app {
namespace {

/// FNV-1a of the report with its one measured field taken out, and the run's folder (which the
/// log names with the save) written the same for every copy.
std::uint64_t reportHash(const std::filesystem::path& folder) {
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(testing::readWhole(folder / "report.json"));
    json.erase("wallClockSeconds");
    std::string text = json.dump();
    const std::string name = std::filesystem::canonical(folder).string();
    for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at))
        text.replace(at, name.size(), "<folder>");
    std::uint64_t h = 1469598103934665603ull;
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

TEST(DeterminismProcessTest, TheSameSeedGivesTheSameReportInAnotherProcess) {
    const struct {
        const char* name;
        std::vector<std::string> args;
    } runs[] = {
        {"run", {"--scene", "HighwayDay", "--seconds", "90"}},
        {"race", {"--scene", "OvalCircuit", "--seconds", "90"}},
    };
    std::ofstream hashes(std::filesystem::path(BUSLANE_BUILD_DIR) / "determinism-hashes.txt");
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        std::uint64_t first = 0;
        for (int copy = 0; copy < 2; ++copy) {
            testing::TempDir dir;
            std::vector<std::string> args{"--headless", "--autopilot", "--seed",   "5",
                                          "--save",     "save.db",     "--report", "report.json"};
            args.insert(args.end(), run.args.begin(), run.args.end());
            ASSERT_EQ(testing::runGameProgram(args, dir.path()), 0);
            const std::uint64_t h = reportHash(dir.path());
            if (copy == 0)
                first = h;
            else
                EXPECT_EQ(h, first) << "the second process's report differs";
        }
        hashes << run.name << ' ' << std::hex << first << std::dec << '\n';
    }
}

}  // namespace
}  // namespace bl::app
