#pragma once

#include "ImportFixture.h"
#include "ReadRows.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace exchange::test {

// The error a broken source gives: from open(), or after its last row.
inline std::string failureOf(SourceReader& reader, const std::string& path, int table)
{
    std::unique_ptr<RowStream> rows = reader.open(path, table);
    return rows ? readAll(*rows).error : reader.lastError();
}

// The first half of `source`, as a download or a copy that broke off.
inline void writeFirstHalf(const std::string& source, const std::filesystem::path& target)
{
    std::ifstream in(source, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::ofstream(target, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
}

// The sheet "Zahlungen Dezember" of zahlungen.xlsx, .xls, .ods and .html (row 1
// a title, row 3 the column titles) and what the import stores from it.
inline const std::vector<std::string> kPaymentTitles = {
    "Empfänger", "Betrag", "IBAN", "BIC", "Straße", "Ort", "Verwendungszweck", "Ausführung"};

inline const std::vector<MappedColumn> kPaymentMapping = {{"Name", "Empfänger"},
                                                          {"Betrag", "Betrag"},
                                                          {"IBAN", "IBAN"},
                                                          {"BIC", "BIC"},
                                                          {"Strasse", "Straße"},
                                                          {"OrtLand", "Ort"},
                                                          {"Verwendungszweck1", "Verwendungszweck"},
                                                          {"Ausfuehrungsdatum", "Ausführung"}};

// Betrag, BIC, IBAN, Name, Name2, Strasse, OrtLand, Verwendungszweck 1-4,
// Ausfuehrungsdatum: the IBAN without its outer blanks, the name cut to 27
// characters.
inline const std::vector<std::vector<std::string>> kStoredPayments = {
    {"1250.5000", "COBADEFFXXX", "DE89 3704 0044 0532 0130 00", "Müller & Söhne GmbH", "",
     "Hauptstraße 5", "50667 Köln DE", "Rechnung 4711", "", "", "", "2026-12-18"},
    {"99.9900", "PSSTFRPPXXX", "FR14 2004 1010 0505 0001 3M02 606", "Établissements Dupont et Fi",
     "", "12 rue de la Paix", "75002 Paris FR", "Facture 2026-118", "", "", "", "2026-12-21"},
    {"12500.0000", "", "DK50 0040 0440 1162 43", "Ørsted Nordic ApS", "", "", "København DK", "",
     "", "", "", ""},
};

} // namespace exchange::test
