#pragma once

#include <cstdint>
#include <string>

namespace sepa {

// The IBAN of a German account by the general rule: "DE", the check digits,
// the 8-digit bank code and the account number with leading zeros to 10
// digits. Empty for a bank code that is not 8 digits or an account number
// of 0 or more than 10 digits. Some banks deviate from the rule; their
// customers enter their IBAN themselves.
std::string germanIban(uint64_t bankCode, uint64_t accountNumber);

} // namespace sepa
