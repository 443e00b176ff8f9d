#pragma once

#include "ImportFixture.h"

#include <string>
#include <vector>

namespace exchange::test {

// The payments of the database fixtures (ZAHLUNG.DB, zahlungen_jet4.mdb,
// zahlungen_ace.accdb): the columns the import takes from them and what it
// stores (the name cut to 27 characters).
inline const std::vector<MappedColumn> kPaymentTableMapping = {{"Name", "Empfänger"},
                                                               {"Betrag", "Betrag"},
                                                               {"IBAN", "IBAN"},
                                                               {"Ausfuehrungsdatum", "Ausführung"}};

inline const std::vector<std::vector<std::string>> kStoredPaymentTable = {
    {"1250.5000", "", "DE89 3704 0044 0532 0130 00", "Müller & Söhne GmbH", "", "", "", "", "", "",
     "", "2026-12-18"},
    {"99.9900", "", "FR14 2004 1010 0505 0001 3M02 606", "Établissements Dupont et Fi", "", "", "",
     "", "", "", "", "2026-12-21"},
    {"12500.0000", "", "DK50 0040 0440 1162 43", "Ørsted Nordic ApS", "", "", "", "", "", "", "",
     ""},
};

} // namespace exchange::test
