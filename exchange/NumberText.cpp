/*
 * Formats doubles as text through std::to_chars, which ignores the locale; output that does not
 * fit its buffer gives an empty string.
 */
#include "exchange/NumberText.h"

#include <charconv>

namespace exchange {

std::string fixedNumber(double value, int decimals)
{
    char buffer[400];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

std::string shortestNumber(double value)
{
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

} // namespace exchange
