#pragma once

#include <string_view>

namespace sepa {

// An IBAN without blanks, in capitals: two letters, two check digits, up to
// 30 letters and digits, 5 to 34 characters in all.
bool hasIbanShape(std::string_view iban);
// Its shape and its check digits (ISO 7064 MOD 97-10 remainder 1).
bool isIban(std::string_view iban);

} // namespace sepa
