// Scripts are files a tester writes by hand; the parser must refuse, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/script.h"
#include "platform/engine/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (bl::log::setEcho(false), true);
    (void)quiet;
    const auto parsed = bl::app::parseScript(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed.ok() && parsed.error.size() > 4096) __builtin_trap();  // echoed text stays short
    return 0;
}
