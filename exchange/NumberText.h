#pragma once

#include <string>

namespace exchange {

// Numbers as text with a decimal point, whatever the locale of the process:
// printf follows the locale, and Qt sets it from the environment, so a
// German desktop would get "1250,50" from "%.2f".
std::string fixedNumber(double value, int decimals); // "1250.50"
std::string shortestNumber(double value);            // like "%.15g": "1250.5", "1e+20"

} // namespace exchange
