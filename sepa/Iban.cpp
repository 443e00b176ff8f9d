/*
 * Checks an IBAN in two stages: hasIbanShape tests length, letter and digit positions with the
 * local ASCII helpers, then isIban also requires dtazv::IBANRemainder of the string to be 1.
 */
#include "sepa/Iban.h"

#include "dtazv/Iban.h"

#include <algorithm>

namespace sepa {
namespace {

bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool hasIbanShape(std::string_view iban)
{
    return iban.size() >= 5 && iban.size() <= 34 && isUpper(iban[0]) && isUpper(iban[1]) &&
           isDigit(iban[2]) && isDigit(iban[3]) &&
           std::all_of(iban.begin(), iban.end(), [](char c) { return isUpper(c) || isDigit(c); });
}

bool isIban(std::string_view iban)
{
    return hasIbanShape(iban) && dtazv::IBANRemainder(iban) == 1;
}

} // namespace sepa
