// A settings file is the one configuration a player may hand the game.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/settings.h"
#include "platform/engine/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (bl::log::setEcho(false), true);
    (void)quiet;
    const auto load = bl::parseSettings(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    (void)load;
    return 0;
}
