#pragma once

#include <string>
#include <string_view>

namespace sepa {

// A UTF-8 text in the character set the German banks accept in SEPA files:
// Latin letters, digits, space, ' : ? , - ( + . ) / , the German umlauts and
// ß, and & * $ %. Any other character becomes its closest letters (é as e,
// ø as o, Æ as AE); a character that has none becomes "." — never dropped and
// never "?". Blanks are collapsed and cut at both ends; the result is cut to
// `maxCharacters`.
std::string bankText(std::string_view utf8, std::size_t maxCharacters);

// The same for identifiers (message, payment and end-to-end ids), whose set
// lacks the umlauts and & * $ %: those are spelled out too.
std::string bankIdentifier(std::string_view utf8, std::size_t maxCharacters);

} // namespace sepa
