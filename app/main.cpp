/*
 * Parses the command line, then either prints the parser's message and exits with its code, or
 * passes the options to runGame and returns its status.
 */
#include <cstdio>
#include <exception>

#include "app/game.h"
#include "app/options.h"
#ifndef __EMSCRIPTEN__
#include "app/allocation_count.h"
#endif

int main(int argc, char** argv) {
    bl::app::ParsedOptions parsed = bl::app::parseOptions(argc, argv);
    if (parsed.exitCode) {
        // An exit code of 0 sends the message to stdout, 2 to stderr.
        std::FILE* to = *parsed.exitCode == 0 ? stdout : stderr;
        std::fputs(parsed.message.c_str(), to);
        std::fputc('\n', to);
        return *parsed.exitCode;
    }
#ifndef __EMSCRIPTEN__
    // Each frame's allocations go into its line of the statistics.
    if (parsed.options.frameStatsPath) bl::app::startCountingAllocations();
#endif
    try {
        return bl::app::runGame(parsed.options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "buslane: internal failure: %s\n", e.what());
        return 1;
    }
}
