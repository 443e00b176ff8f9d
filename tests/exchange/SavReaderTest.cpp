/*
 * Tests the SPSS .sav reader on the fixture zahlungen.sav: its variables as titled columns, its
 * typed cells, the import of mapped fields, and the refusal of missing, foreign and cut files.
 * readTable and failureOf from the shared helpers open table 0 and describe each cell. In the
 * results, '#' values are numbers, '@' values are dates and empty strings are system-missing
 * values.
 */
#include "exchange/SavReader.h"

#include "SpreadsheetCases.h"

#include <fstream>
#include <sstream>

namespace exchange::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Reads the file whole in binary mode, so the tests can cut it or store it under another name.
std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

using SavReaderTest = ReaderTest;

TEST_F(SavReaderTest, VariablesAsColumnsWithDatesAndMissingValues)
{
    SavReader reader;
    std::vector<std::string> tables;
    ASSERT_TRUE(reader.tables(fixture("zahlungen.sav"), tables)) << reader.lastError();
    // A .sav file lists one table, and that table carries the file's own name.
    EXPECT_EQ(tables, (std::vector<std::string>{"zahlungen.sav"}));

    std::vector<std::string> titles;
    const RowsRead read = readTable(reader, fixture("zahlungen.sav"), 0, &titles);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(titles, (std::vector<std::string>{"Empfänger", "IBAN", "Betrag", "Fällig", "Gebucht",
                                                "Anzahl"}));
    EXPECT_EQ(read.positions, (std::vector<int64_t>{1, 2, 3}));
    // Places name records from 1, as the positions do.
    EXPECT_EQ(read.places.front(), "record 1");
    // EDATE10 and DATETIME20 values are dates; system-missing values empty.
    EXPECT_EQ(read.cells,
              (Rows{{"Müller & Söhne GmbH", "DE89 3704 0044 0532 0130 00", "#1250.5", "@2026-12-18",
                     "@2026-12-17 14:30", "#3"},
                    {"Ørsted Nordic ApS", "DK50 0040 0440 1162 43", "#12500", "", "", ""},
                    {"Société Générale", "FR14 2004 1010 0505 0001 3M02 606", "#-7.25",
                     "@2027-01-05", "@2027-01-04 09:15", "#1"}}));
}

TEST_F(SavReaderTest, ImportStoresTheMappedFields)
{
    SavReader reader;
    // Each pair maps a stored field to a column title. Fällig feeds Ausfuehrungsdatum, so the row
    // whose date is missing stores an empty date.
    const ImportResult result = importFile(reader, fixture("zahlungen.sav"), 0,
                                           {{"Name", "Empfänger"},
                                            {"IBAN", "IBAN"},
                                            {"Betrag", "Betrag"},
                                            {"Ausfuehrungsdatum", "Fällig"}});
    ASSERT_EQ(result.status, ImportResult::Status::Imported) << result.message;
    // Rows keep their file order, amounts are stored with four decimals (1250.5 becomes
    // 1250.5000), and fields that are not mapped stay empty.
    EXPECT_EQ(stored(), (Rows{{"1250.5000", "", "DE89 3704 0044 0532 0130 00",
                               "Müller & Söhne GmbH", "", "", "", "", "", "", "", "2026-12-18"},
                              {"12500.0000", "", "DK50 0040 0440 1162 43", "Ørsted Nordic ApS", "",
                               "", "", "", "", "", "", ""},
                              {"-7.2500", "", "FR14 2004 1010 0505 0001 3M02 606",
                               "Société Générale", "", "", "", "", "", "", "", "2027-01-05"}}));
}

TEST_F(SavReaderTest, BrokenFilesAreRefusedWithTheReason)
{
    const std::string sav = fileBytes(fixture("zahlungen.sav"));
    // recognised is true for the two cut copies and the whole fixture, and false for the missing
    // file, the text file and the renamed workbook.
    const struct
    {
        std::string path;
        int table;
        const char* reason;
        bool recognised;
    } cases[] = {
        {(dir / "fehlt.sav").string(), 0, "cannot be found", false},
        {write("text.sav", "Name;Betrag\r\nMüller;12,50\r\n"), 0, "is not an SPSS data file",
         false},
        {write("mappe.sav", fileBytes(fixture("zahlungen.xls"))), 0, "is not an SPSS data file",
         false},
        {write("halb.sav", sav.substr(0, sav.size() / 2)), 0, "is damaged or incomplete", true},
        {write("kurz.sav", sav.substr(0, sav.size() - 8)), 0, "is damaged or incomplete", true},
        {fixture("zahlungen.sav"), 1, "has no table 2, only 1", true},
    };
    // fehlt.sav is never written, so it reaches the "cannot be found" path. kurz.sav loses only
    // its last 8 bytes and is still refused as damaged. The last case asks for index 1 when the
    // file has one table.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        SavReader reader;
        EXPECT_EQ(reader.recognises(c.path), c.recognised);
        // The reason comes from open() or from the stream's error after its last row, whichever
        // one fails.
        EXPECT_NE(failureOf(reader, c.path, c.table).find(c.reason), std::string::npos)
            << failureOf(reader, c.path, c.table);
    }
}

} // namespace
} // namespace exchange::test
