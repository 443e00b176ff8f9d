/*
 * Builds the import's messages in German or English and fills in numbered placeholders.
 */
#include "exchange/ExchangeTexts.h"

#include "language/CurrentLanguage.h"

namespace exchange {

bool germanTexts()
{
    return language::isGermanForExchange();
}

std::string choose(std::string_view german, std::string_view english,
                   std::initializer_list<std::string_view> arguments)
{
    const std::string_view pattern = germanTexts() ? german : english;
    std::string text;
    text.reserve(pattern.size() + 32);
    // Only %1 to %9 with a matching argument are replaced, and inserted arguments are not scanned
    // again. Example: "%1 of %3" with {"2","5"} gives "2 of %3", and "%12" gives the first
    // argument followed by 2.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (pattern[i] == '%' && next >= '1' && next <= '9' &&
            static_cast<std::size_t>(next - '1') < arguments.size()) {
            text += *(arguments.begin() + (next - '1'));
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

std::string inQuotes(std::string_view text)
{
    if (germanTexts())
        return "\xE2\x80\x9E" + std::string(text) + "\xE2\x80\x9C";
    return "\"" + std::string(text) + "\"";
}

} // namespace exchange
