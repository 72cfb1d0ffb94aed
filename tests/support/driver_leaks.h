#pragma once
// The GL drivers (Mesa's llvmpipe, EGL) keep a few allocations until the process ends, some
// from code they unload again, which no suppression can name. Code that opens a GL context
// under LeakSanitizer runs inside this scope so those are not reported as ours.

// g++ says it builds with AddressSanitizer by a macro, clang by a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define BL_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BL_LEAK_CHECKED 1
#endif
#endif

#if defined(BL_LEAK_CHECKED)
#include <sanitizer/lsan_interface.h>
#endif

namespace bl::testing {

class DriverAllocations {
public:
#if defined(BL_LEAK_CHECKED)
    DriverAllocations() { __lsan_disable(); }
    ~DriverAllocations() { __lsan_enable(); }
#else
    DriverAllocations() {}  // not trivial, so a scope that holds one is not an unused variable
#endif
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
};

}  // namespace bl::testing
