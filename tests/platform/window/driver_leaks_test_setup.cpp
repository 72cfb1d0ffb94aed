// Every test of this program opens GL contexts: see tests/support/driver_leaks.h.
#include "tests/support/driver_leaks.h"

namespace {
const bl::testing::DriverAllocations driverAllocations;
}  // namespace
