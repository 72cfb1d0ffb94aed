// Every walkthrough in docs/scripts played as its own first lines say, headless, with every
// action required to find its target: a renamed or moved button fails here, not in a reader's
// hands.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/game_process.h"
#include "tests/support/temp_dir.h"

namespace bl::app {
namespace {

std::vector<std::filesystem::path> walkthroughs() {
    std::vector<std::filesystem::path> found;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(BUSLANE_SOURCE_DIR) / "docs/scripts"))
        if (entry.path().extension() == ".txt") found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

/// The command line a walkthrough's comment gives ("#   buslane ..."), made headless, with its
/// report in `report`: a window's frame statistics are for measuring, not for this check.
std::vector<std::string> commandLine(const std::filesystem::path& script, const std::filesystem::path& report) {
    std::ifstream in(script);
    std::string line;
    std::vector<std::string> args;
    while (std::getline(in, line)) {
        const auto at = line.find("#   buslane ");
        if (at != 0) continue;
        std::istringstream words(line.substr(12));
        for (std::string w; words >> w;) args.push_back(w);
        break;
    }
    std::vector<std::string> out{"--headless", "--save", "save.db"};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") continue;
        if (a == "--frame-stats" || a == "--report") {
            ++i;
            continue;
        }
        out.push_back(a);
        if (a == "--script" && i + 1 < args.size())
            out.push_back((std::filesystem::path(BUSLANE_SOURCE_DIR) / args[++i]).string());
    }
    out.push_back("--report");
    out.push_back(report.string());
    return out;
}

class WalkthroughTest : public ::testing::TestWithParam<std::filesystem::path> {};

TEST_P(WalkthroughTest, EveryActionFindsItsTarget) {
    testing::TempDir dir;
    const std::vector<std::string> args = commandLine(GetParam(), dir / "report.json");
    ASSERT_NE(std::find(args.begin(), args.end(), "--script"), args.end())
        << "the walkthrough's first lines give no '#   buslane ... --script ...' command";
    ASSERT_EQ(testing::runGameProgram(args, dir.path()), 0);
    const auto report = nlohmann::json::parse(testing::readWhole(dir / "report.json"));
    // Every action ran (the run did not end first), and each found what it acts on.
    std::size_t actions = 0;
    std::ifstream in(GetParam());
    for (std::string line; std::getline(in, line);) {
        const auto first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line[first] != '#') ++actions;
    }
    ASSERT_GT(actions, 0u);
    EXPECT_EQ(report["script"].size(), actions);
    for (const auto& action : report["script"]) EXPECT_TRUE(action["found"].get<bool>()) << action.dump();
}

INSTANTIATE_TEST_SUITE_P(Docs, WalkthroughTest, ::testing::ValuesIn(walkthroughs()),
                         [](const ::testing::TestParamInfo<std::filesystem::path>& p) {
                             std::string name = p.param.stem().string();
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
}  // namespace bl::app
