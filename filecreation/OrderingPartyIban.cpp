/*
 * Finds the ordering party's IBAN for SEPA files. One entered by the user is kept in an INI file,
 * section AuftraggeberIBAN, under the orderer record's Zaehler, and used when it passes the IBAN
 * check; otherwise one is built from the stored BLZ and KontoNr. Entries are compacted to capitals
 * without blanks before checking, and an entry equal to the built IBAN is stored empty.
 */
#include "filecreation/OrderingPartyIban.h"

#include "language/IniFile.h"
#include "sepa/GermanIban.h"
#include "sepa/Iban.h"
#include "store/Cursor.h"
#include "store/Value.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace filecreation {

namespace {

constexpr const char* kSection = "AuftraggeberIBAN";

std::string keyOf(store::Cursor& orderer)
{
    return std::to_string(orderer.field("Zaehler").asLargeInt());
}

// A stored number that is a whole number in range, else 0.
uint64_t wholeNumber(store::Cursor& orderer, const char* name)
{
    const store::Field field = orderer.field(name);
    if (field.isNull() || !store::isReadableAs(field.value(), field.type()))
        return 0;
    const double value = field.asFloat();
    // NaN fails the comparison, so it gives 0 like a fraction or a negative: 12345678.0 gives
    // 12345678, 1234.5 gives 0.
    if (!(value > 0 && value < 1e15) || std::trunc(value) != value)
        return 0;
    return static_cast<uint64_t>(value);
}

std::string compactIban(const std::string& iban)
{
    // Only spaces are dropped: "de89 3704" becomes "DE893704".
    std::string compact;
    for (char c : iban) {
        if (c != ' ')
            compact += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return compact;
}

} // namespace

std::string checkedIban(const std::string& iban)
{
    const std::string compact = compactIban(iban);
    return sepa::isIban(compact) ? compact : std::string();
}

std::string builtOrderingPartyIban(store::Cursor& orderer)
{
    // A closed or empty orderer table gives no IBAN, here, in hasEnteredIban and in
    // orderingPartyIban.
    if (!orderer.isOpen() || orderer.recordCount() == 0)
        return {};
    return sepa::germanIban(wholeNumber(orderer, "BLZ"), wholeNumber(orderer, "KontoNr"));
}

bool hasEnteredIban(store::Cursor& orderer, const std::string& iniPath)
{
    if (!orderer.isOpen() || orderer.recordCount() == 0)
        return false;
    language::IniFile ini;
    ini.load(iniPath);
    return !checkedIban(ini.value(kSection, keyOf(orderer), "")).empty();
}

std::string orderingPartyIban(store::Cursor& orderer, const std::string& iniPath)
{
    if (!orderer.isOpen() || orderer.recordCount() == 0)
        return {};
    language::IniFile ini;
    ini.load(iniPath);
    const std::string entered = checkedIban(ini.value(kSection, keyOf(orderer), ""));
    return entered.empty() ? builtOrderingPartyIban(orderer) : entered;
}

bool enterOrderingPartyIban(store::Cursor& orderer, const std::string& iniPath,
                            const std::string& iban, bool english, std::string& error)
{
    const std::string checked = checkedIban(iban);
    // A blank or empty input is accepted and clears the entry, since checked is then empty.
    const bool blank = std::all_of(iban.begin(), iban.end(), [](char c) { return c == ' '; });
    if (!blank && checked.empty()) {
        // The message tells wrong check digits apart from text not shaped like an IBAN at all.
        const bool shaped = sepa::hasIbanShape(compactIban(iban));
        error = english ? "\"" + iban + "\" is not an IBAN" +
                              (shaped ? ": its check digits do not match." : ".")
                        : "„" + iban + "“ ist keine IBAN" +
                              (shaped ? ": die Prüfziffern stimmen nicht." : ".");
        return false;
    }
    language::IniFile ini;
    ini.load(iniPath);
    // Equal to the built IBAN it is stored empty, so the built one is used and follows later
    // changes of bank code or account number.
    ini.setValue(kSection, keyOf(orderer),
                 checked == builtOrderingPartyIban(orderer) ? std::string() : checked);
    if (!ini.save(iniPath)) {
        error = english ? "The IBAN cannot be stored in " + iniPath + "."
                        : "Die IBAN kann nicht in " + iniPath + " gespeichert werden.";
        return false;
    }
    return true;
}

} // namespace filecreation
