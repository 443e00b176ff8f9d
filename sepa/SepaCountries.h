#pragma once

#include <string_view>

namespace sepa {

// Whether an IBAN of the country `code` (ISO 3166, two capital letters)
// reaches the SEPA area. The list, with its source, is in SepaCountries.cpp.
bool isSepaCountry(std::string_view code);

} // namespace sepa
