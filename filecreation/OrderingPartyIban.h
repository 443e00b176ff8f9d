#pragma once

#include <string>

namespace store {
class Cursor;
}

// The IBAN of the ordering party. German IBANs follow from the bank code and
// the account number; for the few banks whose IBANs do not, the user enters
// the party's IBAN. That entry lives in VIZUZAR.INI (section
// "AuftraggeberIBAN", the party's Zaehler as key), since the table files
// keep their shape.
namespace filecreation {

// The IBAN of the current row of `orderer`: the one entered for it, else
// the one its bank code and account number give; empty when neither.
std::string orderingPartyIban(store::Cursor& orderer, const std::string& iniPath);
// The IBAN its bank code and account number give, or empty.
std::string builtOrderingPartyIban(store::Cursor& orderer);
// Whether the IBAN of the current row was entered rather than built.
bool hasEnteredIban(store::Cursor& orderer, const std::string& iniPath);

// Stores the IBAN the user entered for the current row (blanks allowed),
// or forgets it when `iban` is empty or what the rule gives anyway. False,
// with the reason (German or English), for an IBAN that is not one or a
// file that cannot be written.
bool enterOrderingPartyIban(store::Cursor& orderer, const std::string& iniPath,
                            const std::string& iban, bool english, std::string& error);

// `iban` without blanks, in capitals, when it has an IBAN's shape and check
// digits; else empty.
std::string checkedIban(const std::string& iban);

} // namespace filecreation
