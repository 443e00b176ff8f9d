#include "sepa/GermanIban.h"

#include "dtazv/Iban.h"

namespace sepa {

std::string germanIban(uint64_t bankCode, uint64_t accountNumber)
{
    if (bankCode < 10000000 || bankCode > 99999999 || accountNumber == 0 ||
        accountNumber > 9999999999)
        return {};
    const std::string account = std::to_string(accountNumber);
    const std::string bban =
        std::to_string(bankCode) + std::string(10 - account.size(), '0') + account;
    // With the check digits 00 the remainder r asks for the digits 98 - r.
    const int check = 98 - dtazv::IBANRemainder("DE00" + bban);
    return "DE" + std::string(1, static_cast<char>('0' + check / 10)) +
           static_cast<char>('0' + check % 10) + bban;
}

} // namespace sepa
