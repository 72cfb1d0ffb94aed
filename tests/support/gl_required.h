#pragma once
// A test that needs a window or a GL ES 3 context skips where the machine has none, except
// where the run says one must be there (CI sets BUSLANE_REQUIRE_GL=1): there a missing context
// is a failure, so a broken driver set-up cannot pass as a row of skipped tests.

#include <cstdlib>
#include <string_view>

#include <gtest/gtest.h>

namespace bl::testing {

inline bool glRequired() {
    const char* v = std::getenv("BUSLANE_REQUIRE_GL");
    return v != nullptr && std::string_view(v) == "1";
}

}  // namespace bl::testing

#define BL_SKIP_WITHOUT_GL(why)                                                                                   \
    do {                                                                                                          \
        if (::bl::testing::glRequired()) GTEST_FAIL() << (why) << ", and BUSLANE_REQUIRE_GL=1 says there is one"; \
        GTEST_SKIP() << (why);                                                                                    \
    } while (0)
