// libFuzzer entry for the web lookups' reply readers: any bytes a service might send.
//   cmake -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DBUSLANE_BUILD_FUZZ=ON && cmake --build build/fuzz --target fuzz_lookup_replies

#include <cstddef>
#include <cstdint>

#include "online/lookup_replies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return bl::readLookupReplies(data, size);
}
