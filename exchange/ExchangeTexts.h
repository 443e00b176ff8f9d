#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace exchange {

// The import's own messages are German when the current language is
// "Deutsch" and English for every other value.
bool germanTexts();

// `german` or `english` as the current language asks, with "%1", "%2", ...
// replaced by `arguments` in order.
std::string choose(std::string_view german, std::string_view english,
                   std::initializer_list<std::string_view> arguments = {});

// A text quoted for a message: „Köln“ in German, "Köln" in English.
std::string inQuotes(std::string_view text);

} // namespace exchange
