#pragma once
// Whether this test program is built with AddressSanitizer (g++ says so by a macro, clang by a
// feature test), and how much slower such a build runs the game: tests that act on the wall
// clock (killing the game after a while) stretch their waits by it.

#if defined(__SANITIZE_ADDRESS__)
#define BL_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BL_LEAK_CHECKED 1
#endif
#endif

namespace bl::testing {

#if defined(BL_LEAK_CHECKED)
inline constexpr bool kSanitized = true;
/// A debug build under the sanitizers starts and plays the game about this many times slower.
inline constexpr int kSlowdown = 3;
#else
inline constexpr bool kSanitized = false;
inline constexpr int kSlowdown = 1;
#endif

}  // namespace bl::testing
