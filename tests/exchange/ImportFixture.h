/*
 * Provides a store fixture for import tests: a fresh data directory whose settings are filled and
 * whose tables are opened before each test. importFile opens one table of a source file and runs
 * ImportRun over its rows with the given column mapping. stored then reads every transfer back as
 * rows of text, one entry per target field, so whole tables can be compared at once.
 */
#pragma once

#include "StoreFixture.h"
#include "exchange/ImportRun.h"
#include "exchange/TargetFields.h"
#include "store/Money.h"
#include "store/Value.h"

#include <cstdio>

namespace exchange::test {

inline std::string fixture(const char* name)
{
    // The name is appended directly to the data prefix, so that prefix must end in a path
    // separator.
    return std::string(TARVION_EXCHANGE_DATA) + name;
}

// A data directory with empty transfers, ready for imports, and the stored
// transfers read back as text: the twelve import fields in their order,
// amounts with four decimals ("1250.5000"), dates as yyyy-mm-dd, empty
// fields as "".
class ImportFixture : public store::test::StoreFixture
{
protected:
    using Row = std::vector<std::string>;

    void SetUp() override
    {
        // The base SetUp runs first, so that the settings file can be written into its directory
        // before openAll opens the tables.
        StoreFixture::SetUp();
        tablegen::fillDefaultSettings((dir / "stamm.ADT").string());
        data.openAll();
    }

    // Imports table `table` of `path` through `reader` in copy mode.
    ImportResult importFile(SourceReader& reader, const std::string& path, int table,
                            std::vector<MappedColumn> mapping, ImportMode mode = ImportMode::Copy)
    {
        std::unique_ptr<RowStream> rows = reader.open(path, table);
        // When the reader cannot open the table, nothing is imported; the Failed result carries
        // the reader's own error.
        if (!rows) {
            ImportResult failed;
            failed.status = ImportResult::Status::Failed;
            failed.message = reader.lastError();
            return failed;
        }
        ImportSettings settings;
        settings.mode = mode;
        settings.mapping = std::move(mapping);
        return ImportRun(data, settings).run(*rows);
    }

    std::vector<Row> stored()
    {
        std::vector<Row> rows;
        store::Cursor& z = data.Zahlung_tt;
        for (z.first(); !z.eof(); z.next()) {
            Row row;
            for (const TargetField& target : targetFields()) {
                // The target field named "Betrag" is read from the cursor field BETRAG; every
                // other target is looked up under its own name.
                const std::string name =
                    target.name == std::string("Betrag") ? "BETRAG" : target.name;
                const store::Field field = z.field(name.c_str());
                // A null field becomes "" whatever its type, so the money and date branches below
                // only ever see set values.
                if (field.isNull())
                    row.emplace_back();
                else if (name == "BETRAG")
                    row.push_back(amountText(field.asMoney()));
                else if (name == "Ausfuehrungsdatum")
                    row.push_back(store::formatIsoDate(field.asDate()));
                else
                    row.push_back(field.asString());
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    static std::string amountText(store::Money money)
    {
        // Money is held as whole ten-thousandths, so for example -125000 units print as
        // "-12.5000".
        const long long units = money.units();
        char buffer[40];
        // The sign is written once and both parts use the absolute value; otherwise -5000 units
        // would print a negative remainder instead of "-0.5000".
        std::snprintf(buffer, sizeof buffer, "%s%lld.%04lld", units < 0 ? "-" : "",
                      (units < 0 ? -units : units) / 10000, (units < 0 ? -units : units) % 10000);
        return buffer;
    }
};

} // namespace exchange::test
