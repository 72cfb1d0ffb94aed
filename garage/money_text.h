#pragma once
// A sum of money as the garage writes it wherever it is a price or a prize: one sign, the
// thousands grouped ("$3,000"), as the race screens write what they pay.

#include <string>

#include "platform/engine/number_format.h"

namespace bl {

inline std::string moneyText(int amount) { return "$" + formatN0(amount); }

}  // namespace bl
