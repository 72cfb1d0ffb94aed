// The two web lookups' replies come from servers we do not run.
#include <cstddef>
#include <cstdint>

#include "online/lookup_replies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return bl::readLookupReplies(data, size);
}
