#pragma once
// The wheel table made one row longer than a whole number of the shop's pages, for a test of a
// tab that grows: wheels of the test's own are added (at least one) until the last page holds a
// single one, whatever the game's table holds, and the table is put back at the end of the
// scope. Their templates are empty: a wheel the shop shows need not be fitted.

#include <string>

#include "garage/wheel_catalog.h"
#include "platform/engine/templates.h"

namespace bl::testing {

struct ExtraWheels {
    /// The wheels a shop page holds (three by two).
    static constexpr int kPerPage = 6;
    /// The price of each wheel added.
    static constexpr int kPrice = 700;

    ExtraWheels() {
        auto& wheels = WheelCatalog::instance().wheels;
        do {
            last = "TestWheel" + std::to_string(wheels.size() + 1);
            wheels.push_back({last, false, kPrice});
            Templates::add(last, [](GameObject&) {});
        } while (wheels.size() % kPerPage != 1);
        lastIndex = static_cast<int>(wheels.size()) - 1;
        pages = static_cast<int>(wheels.size() + kPerPage - 1) / kPerPage;
    }
    ~ExtraWheels() { WheelCatalog::instance() = before; }
    ExtraWheels(const ExtraWheels&) = delete;
    ExtraWheels& operator=(const ExtraWheels&) = delete;

    WheelCatalog before = WheelCatalog::instance();
    /// The template of the last wheel, alone on the last page, its index and the pages there are.
    std::string last;
    int lastIndex = 0;
    int pages = 0;
};

}  // namespace bl::testing
