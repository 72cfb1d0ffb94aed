#include <cstdio>

#include "app/game.h"
#include "app/options.h"

int main(int argc, char** argv) {
    bl::app::ParsedOptions parsed = bl::app::parseOptions(argc, argv);
    if (parsed.exitCode) {
        std::fputs(parsed.message.c_str(), *parsed.exitCode == 0 ? stdout : stderr);
        std::fputc('\n', *parsed.exitCode == 0 ? stdout : stderr);
        return *parsed.exitCode;
    }
    return bl::app::runGame(parsed.options);
}
