/*
 * Tests the dBase reader, covering typed cells of kept records and how the code page is chosen.
 * That choice comes from a .cpg file beside the table, then the header, then Windows-1252 as a
 * fallback. The file also tests import of mapped fields and refusal of broken tables with a
 * reason. copyTable puts fixture copies in the test's data directory so that a .cpg file can be
 * placed beside them.
 */
#include "exchange/DbfReader.h"

#include "SpreadsheetCases.h"

#include <filesystem>

namespace exchange::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class DbfReaderTest : public ReaderTest
{
protected:
    // A copy of a fixture in the data directory under `name`, with a .cpg
    // file of `codePage` beside it unless that is empty.
    std::string copyTable(const char* fixtureName, const std::string& name,
                          const std::string& codePage = {})
    {
        // The .cpg name is the table's name with its extension replaced, so "liste.tab" gets
        // "liste.cpg" beside it in the same directory.
        const std::filesystem::path target = dir / name;
        std::filesystem::copy_file(fixture(fixtureName), target);
        if (!codePage.empty())
            write(std::filesystem::path(name).replace_extension(".cpg").string(), codePage);
        return target.string();
    }
};

TEST_F(DbfReaderTest, WindowsTableGivesTypedCellsOfKeptRecords)
{
    DbfReader reader;
    std::vector<std::string> tables;
    ASSERT_TRUE(reader.tables(fixture("kreditoren_cp1252.dbf"), tables)) << reader.lastError();
    // A dBase file holds one table, listed under its file name.
    EXPECT_EQ(tables, (std::vector<std::string>{"kreditoren_cp1252.dbf"}));

    std::vector<std::string> titles;
    const RowsRead read = readTable(reader, fixture("kreditoren_cp1252.dbf"), 0, &titles);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(titles,
              (std::vector<std::string>{"NAME", "IBAN", "BETRAG", "FAELLIG", "BEZAHLT", "NOTIZ"}));
    // Record 2 is deleted; the memo field stays empty without its .dbt file.
    EXPECT_EQ(read.positions, (std::vector<int64_t>{1, 3, 4}));
    // Positions are record numbers that count deleted records too, so the third kept row is record
    // 4.
    EXPECT_EQ(read.places.back(), "record 4");
    // The third record's BEZAHLT is empty while the other two read as numbers.
    EXPECT_EQ(read.cells,
              (Rows{{"Müller & Söhne GmbH", "DE89 3704 0044 0532 0130 00", "#1250.5", "@2026-12-18",
                     "#1", ""},
                    {"Ørsted Nordic ApS", "DK50 0040 0440 1162 43", "#12500", "", "#0", ""},
                    {"Société Générale – Paris", "FR14 2004 1010 0505 0001 3M02 606", "#-7.25",
                     "@2027-01-05", "", ""}}));
}

TEST_F(DbfReaderTest, CodePageFileBesideTheTableDecidesTheTexts)
{
    // These are the correct texts of the code page 850 fixture, and each way of naming that code
    // page below must yield them.
    const Rows dos = {{"Bäckerei Größe", "AT61 1904 3002 3457 3201", "#99.95", "@2026-12-24", "#1"},
                      {"Ñúñez Óptica Ça", "ES91 2100 0418 4502 0005 1332", "", "", ""}};
    DbfReader reader;
    EXPECT_EQ(readTable(reader, fixture("kreditoren_cp850.dbf"), 0).cells, dos);
    // Under any extension, with the .cpg file named after it.
    EXPECT_EQ(readTable(reader, copyTable("kreditoren_cp850.dbf", "liste.tab", "OEM 850"), 0).cells,
              dos);
    // Without the .cpg file the table, which names no code page, is read as
    // Windows-1252.
    EXPECT_EQ(readTable(reader, copyTable("kreditoren_cp850.dbf", "ohne.dbf"), 0).cells.front()[0],
              "B„ckerei Gr”áe");
    // The .cpg file wins over the header's language driver.
    const RowsRead utf8 =
        readTable(reader, copyTable("kreditoren_cp1252.dbf", "ansi.dbf", "UTF-8"), 0);
    // The first record that fails to decode as UTF-8 leaves no cells at all. The error names both
    // the record and the code page.
    EXPECT_TRUE(utf8.cells.empty());
    EXPECT_NE(utf8.error.find("Record 1 of the dBase table"), std::string::npos) << utf8.error;
    EXPECT_NE(utf8.error.find("code page UTF-8"), std::string::npos) << utf8.error;
}

// Only four columns are mapped, so NOTIZ and BEZAHLT are not imported.
TEST_F(DbfReaderTest, ImportStoresTheMappedFields)
{
    DbfReader reader;
    const ImportResult result = importFile(reader, fixture("kreditoren_cp1252.dbf"), 0,
                                           {{"Name", "NAME"},
                                            {"IBAN", "IBAN"},
                                            {"Betrag", "BETRAG"},
                                            {"Ausfuehrungsdatum", "FAELLIG"}});
    ASSERT_EQ(result.status, ImportResult::Status::Imported) << result.message;
    // The amount -7.25 is stored as "-7.2500", and the deleted record 2 gives no stored row.
    EXPECT_EQ(stored(),
              (Rows{{"1250.5000", "", "DE89 3704 0044 0532 0130 00", "Müller & Söhne GmbH", "", "",
                     "", "", "", "", "", "2026-12-18"},
                    {"12500.0000", "", "DK50 0040 0440 1162 43", "Ørsted Nordic ApS", "", "", "",
                     "", "", "", "", ""},
                    {"-7.2500", "", "FR14 2004 1010 0505 0001 3M02 606", "Société Générale – Paris",
                     "", "", "", "", "", "", "", "2027-01-05"}}));
}

TEST_F(DbfReaderTest, BrokenTablesAreRefusedWithTheReason)
{
    writeFirstHalf(fixture("kreditoren_cp1252.dbf"), dir / "cut.dbf");
    // fremd.dbf names an unknown code page in its .cpg file. It is still recognised, and the error
    // names that code page.
    const struct
    {
        std::string path;
        int table;
        const char* reason;
        bool recognised;
    } cases[] = {
        {(dir / "fehlt.dbf").string(), 0, "cannot be found", false},
        {write("text.dbf", "Name;Betrag\r\nMüller;12,50\r\n"), 0, "is not a dBase table", false},
        {write("leer.dbf", ""), 0, "is not a dBase table", false},
        {(dir / "cut.dbf").string(), 0, "is damaged or incomplete", true},
        {copyTable("kreditoren_cp1252.dbf", "fremd.dbf", "KLINGON-9"), 0,
         "code page KLINGON-9 of the dBase table", true},
        {fixture("kreditoren_cp1252.dbf"), 1, "has no table 2, only 1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        DbfReader reader;
        // recognises() is checked apart from reading: a cut-short table, or one with an unknown
        // code page, is recognised yet still refused.
        EXPECT_EQ(reader.recognises(c.path), c.recognised);
        EXPECT_NE(failureOf(reader, c.path, c.table).find(c.reason), std::string::npos)
            << failureOf(reader, c.path, c.table);
    }
}

} // namespace
} // namespace exchange::test
