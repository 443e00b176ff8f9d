#include "sepa/SepaCountries.h"

#include <algorithm>

namespace sepa {
namespace {

// The countries and territories of the SEPA schemes, by the European Payments
// Council's "EPC List of Countries and Territories of the SEPA Schemes"
// (EPC409-09), as it stands after the EPC Board's decision of 22 May 2025
// that added Serbia (the latest change to it). Last checked 13 December 2026.
//
// Territories that use their country's IBAN code (the Azores and Madeira PT,
// the Canary Islands, Ceuta and Melilla ES) need no entry of their own; those
// with a code of their own are listed beside their country. Sorted, for the
// binary search.
constexpr std::string_view kSepaCountries[] = {
    "AD", // Andorra
    "AL", // Albania
    "AT", // Austria
    "AX", // Åland Islands (Finland)
    "BE", // Belgium
    "BG", // Bulgaria
    "BL", // Saint Barthélemy (France)
    "CH", // Switzerland
    "CY", // Cyprus
    "CZ", // Czechia
    "DE", // Germany
    "DK", // Denmark
    "EE", // Estonia
    "ES", // Spain
    "FI", // Finland
    "FR", // France
    "GB", // United Kingdom
    "GF", // French Guiana
    "GG", // Guernsey
    "GI", // Gibraltar
    "GP", // Guadeloupe
    "GR", // Greece
    "HR", // Croatia
    "HU", // Hungary
    "IE", // Ireland
    "IM", // Isle of Man
    "IS", // Iceland
    "IT", // Italy
    "JE", // Jersey
    "LI", // Liechtenstein
    "LT", // Lithuania
    "LU", // Luxembourg
    "LV", // Latvia
    "MC", // Monaco
    "MD", // Moldova
    "ME", // Montenegro
    "MF", // Saint Martin (France)
    "MK", // North Macedonia
    "MQ", // Martinique
    "MT", // Malta
    "NL", // Netherlands
    "NO", // Norway
    "PL", // Poland
    "PM", // Saint Pierre and Miquelon
    "PT", // Portugal
    "RE", // Réunion
    "RO", // Romania
    "RS", // Serbia
    "SE", // Sweden
    "SI", // Slovenia
    "SK", // Slovakia
    "SM", // San Marino
    "VA", // Vatican City State / Holy See
    "YT", // Mayotte
};
static_assert(std::ranges::is_sorted(kSepaCountries));

} // namespace

bool isSepaCountry(std::string_view code)
{
    return std::ranges::binary_search(kSepaCountries, code);
}

} // namespace sepa
