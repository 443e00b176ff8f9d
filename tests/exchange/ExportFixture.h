#pragma once

#include "ImportFixture.h"
#include "exchange/export/ExportFormats.h"
#include "exchange/export/ExportRun.h"

#include <fstream>
#include <iterator>

namespace exchange::test {

// Tables with three transfers of every kind of value, and exports of them
// into the data directory. The transfers, in stored order:
//   1 "Müller & Söhne GmbH", 1250.50, IBAN with blanks, 18.12.2026, marked,
//     remark "Betrag > 12.500 EUR", purpose lines 1 and 2, currency EUR
//   2 "Établissements Dupont et Fils" (Name2 "Paris"), 0.00, no date, a purpose
//     line holding a tab and a line break, KTONUM 1234567890
//   3 "Ørsted ApS", 99999.99, 01.01.2027, nothing else
class ExportFixture : public ImportFixture
{
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        store::Cursor& z = data.Zahlung_tt;
        z.append();
        z.field("Name").setString("Müller & Söhne GmbH");
        z.field("BETRAG").setFloat(1250.5);
        z.field("IBAN").setString("DE89 3704 0044 0532 0130 00");
        z.field("BIC").setString("COBADEFFXXX");
        z.field("Ausfuehrungsdatum").setDate(dtazv::encodeDate(2026, 12, 18));
        z.field("PRUEFEN").setBoolean(true);
        z.field("Hinweis").setString("Betrag > 12.500 EUR");
        z.field("Verwendungszweck1").setString("Rechnung 4711");
        z.field("Verwendungszweck2").setString("Kunde \"A&B\" <17>");
        z.field("Waehrung").setString("EUR");
        z.post();
        z.append();
        z.field("Name").setString("Établissements Dupont et Fils");
        z.field("Name2").setString("Paris");
        z.field("BETRAG").setFloat(0);
        z.field("Verwendungszweck1").setString("Zeile 1\tSpalte\r\nZeile 2");
        z.field("KTONUM").setFloat(1234567890);
        z.post();
        z.append();
        z.field("Name").setString("Ørsted ApS");
        z.field("BETRAG").setFloat(99999.99);
        z.field("Ausfuehrungsdatum").setDate(dtazv::encodeDate(2027, 1, 1));
        z.post();
    }

    std::string target(const std::string& name) const { return (dir / name).string(); }

    // Exports every transfer with `columns` (the German set if empty).
    ExportResult exportAs(ExportFormat format, const std::string& path,
                          const ExportOptions& options = {}, std::vector<ExportColumn> columns = {})
    {
        if (columns.empty())
            columns = germanColumns(data.Zahlung_tt);
        std::unique_ptr<TableWriter> writer = makeWriter(format, options);
        return ExportRun(data.Zahlung_tt, std::move(columns))
            .toFile(*writer, path, dir.string() + "/");
    }

    static std::string bytesOf(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
};

} // namespace exchange::test
