/*
 * Creates a uniquely named folder under the system's temporary directory and deletes it with its
 * contents on destruction.
 */
#include "tests/support/temp_dir.h"

#include <atomic>
#include <random>
#include <string>
#include <system_error>

namespace bl::testing {

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto candidate = base / ("buslane-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
        std::error_code ec;
        // False for a name already taken, so another is tried.
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing.
    std::filesystem::remove_all(path_, ec);
}

}  // namespace bl::testing
