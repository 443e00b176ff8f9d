/*
 * Checks XlsxReader against workbook fixtures: listing sheet names with tables(), telling a
 * workbook by its content with recognises(), reading one sheet's titles, row positions and cell
 * texts, importing a sheet into the store, and refusing broken or foreign files with a stated
 * reason. Cell texts come back typed, as the expectations show: "#" before numbers and booleans,
 * "@" before dates in ISO form, and plain text otherwise. Each test builds its own reader, and
 * options set on a reader hold for every later call on it.
 */
#include "exchange/XlsxReader.h"

#include "SpreadsheetCases.h"
#include "language/CurrentLanguage.h"

namespace exchange::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class XlsxReaderTest : public ReaderTest
{};

TEST_F(XlsxReaderTest, SheetsOfLibreOfficeAndHandmadeWorkbooks)
{
    XlsxReader reader;
    std::vector<std::string> sheets;
    ASSERT_TRUE(reader.tables(fixture("zahlungen.xlsx"), sheets)) << reader.lastError();
    EXPECT_EQ(sheets, (std::vector<std::string>{"Hinweise", "Zahlungen Dezember", "Summen"}));
    // The second sheet's part is named from the package root ("/xl/...").
    ASSERT_TRUE(reader.tables(fixture("handmade.xlsx"), sheets)) << reader.lastError();
    EXPECT_EQ(sheets, (std::vector<std::string>{"Daten", "Zweites Blatt"}));
    // With titleRow off, the sheet's first row comes back as data; index 1 selects the second
    // sheet.
    reader.options.titleRow = false;
    EXPECT_EQ(readTable(reader, fixture("handmade.xlsx"), 1).cells, (Rows{{"zweites Blatt"}}));

    EXPECT_TRUE(reader.recognises(fixture("zahlungen.xlsx")));
    // recognises() must refuse the other spreadsheet fixtures holding the same payments.
    EXPECT_FALSE(reader.recognises(fixture("zahlungen.ods"))) << "not by its name";
    EXPECT_FALSE(reader.recognises(fixture("zahlungen.fods")));
}

TEST_F(XlsxReaderTest, PaymentsSheetInBothDateSystems)
{
    // Both files must give identical dates, so the reader has to apply the workbook's own date
    // system.
    for (const char* file : {"zahlungen.xlsx", "zahlungen_1904.xlsx"}) {
        SCOPED_TRACE(file);
        XlsxReader reader;
        reader.options.skipRows = 1; // the merged title; row 2 is empty
        std::vector<std::string> titles;
        // Positions are 1-based sheet rows: row 1 is skipped, row 2 is empty and row 3 holds the
        // titles, so the data rows are 4 to 6.
        const RowsRead read = readTable(reader, fixture(file), 1, &titles);
        EXPECT_EQ(titles, kPaymentTitles);
        EXPECT_EQ(read.positions, (std::vector<int64_t>{4, 5, 6}));
        // Cell texts are not trimmed (the IBAN keeps its spaces), inner empty cells stay as "",
        // and the last row ends after its last filled cell instead of being padded to eight
        // columns.
        EXPECT_EQ(
            read.cells,
            (Rows{{"Müller & Söhne GmbH", "#1250.5", " DE89 3704 0044 0532 0130 00 ", "COBADEFFXXX",
                   "Hauptstraße 5", "50667 Köln DE", "Rechnung 4711", "@2026-12-18"},
                  {"Établissements Dupont et Fils SARL", "#99.99",
                   "FR14 2004 1010 0505 0001 3M02 606", "PSSTFRPPXXX", "12 rue de la Paix",
                   "75002 Paris FR", "Facture 2026-118", "@2026-12-21"},
                  {"Ørsted Nordic ApS", "#12500", "DK50 0040 0440 1162 43", "", "",
                   "København DK"}}));
    }
}

TEST_F(XlsxReaderTest, HandmadeWorkbookOfEveryCellKind)
{
    XlsxReader reader;
    std::vector<std::string> titles;
    const RowsRead read = readTable(reader, fixture("handmade.xlsx"), 0, &titles);
    EXPECT_EQ(titles, (std::vector<std::string>{"Name", "Betrag", "Datum", "Hinweis"}));
    // Row 2 has no number, row 5 follows a gap; the 1904 system throughout.
    EXPECT_EQ(read.positions, (std::vector<int64_t>{2, 5, 6}));
    // The size is asserted first so that indexing cells[0] to cells[2] below cannot go out of
    // range.
    ASSERT_EQ(read.cells.size(), 3u);
    // Rich text without its phonetic reading; built-in date format 14; a boolean.
    EXPECT_EQ(read.cells[0],
              (std::vector<std::string>{"Fett und normal", "#1250.5", "@2026-12-18", "#1"}));
    // Inline rich text, a formula's text, an error; elapsed hours and "md" in
    // quotes are no dates, a locale bracket before a date format is.
    EXPECT_EQ(read.cells[1], (std::vector<std::string>{"Inline reich", "Formel", "#DIV/0!", "",
                                                       "#1.5", "#3", "@2026-12-18 18:00"}));
    // An escaped carriage return; a date written out; a cell with a format only.
    EXPECT_EQ(read.cells[2], (std::vector<std::string>{"Zeile 1\r\nZeile 2", "@2027-01-15", "#0"}));
}

TEST_F(XlsxReaderTest, ImportStoresEveryField)
{
    XlsxReader reader;
    reader.options.skipRows = 1;
    // Sheet index 1 is read with the first row skipped and mapped to store fields by
    // kPaymentMapping; stored() then returns what was saved.
    const ImportResult result = importFile(reader, fixture("zahlungen.xlsx"), 1, kPaymentMapping);
    ASSERT_EQ(result.status, ImportResult::Status::Imported) << result.message;
    EXPECT_EQ(stored(), kStoredPayments);
}

TEST_F(XlsxReaderTest, DamagedOrForeignFilesAreRefusedWithTheReason)
{
    // writeFirstHalf copies only the start of a valid workbook, giving a cut archive.
    writeFirstHalf(fixture("zahlungen.xlsx"), dir / "cut.xlsx");
    // Semicolon-separated text under an .xlsx name, so that only the content can give it away.
    std::ofstream(dir / "text.xlsx") << "Name;Betrag\r\nMüller;12,50\r\n";
    // An 8-byte header followed by 504 zero bytes, 512 bytes in all, which the reader must report
    // as password-protected.
    std::ofstream(dir / "locked.xlsx", std::ios::binary)
        << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << std::string(504, '\0');
    const struct
    {
        std::string path;
        int sheet;
        const char* reason;
        bool listed; // the sheets can still be named
    } cases[] = {
        {(dir / "fehlt.xlsx").string(), 0, "cannot be found", false},
        {(dir / "text.xlsx").string(), 0, "is not an Excel workbook (XLSX)", false},
        {(dir / "locked.xlsx").string(), 0, "protected by a password", false},
        {(dir / "cut.xlsx").string(), 0, "is incomplete or damaged", false},
        {fixture("no_workbook.xlsx"), 0, "it holds no workbook", false},
        {fixture("zahlungen.xlsx"), 3, "has no sheet 4, only 3", true},
        {fixture("bad_sheet_xml.xlsx"), 0, "The sheet \"Daten\" is damaged (malformed XML", true},
        {fixture("cut_sheet_xml.xlsx"), 0, "The sheet \"Daten\" stops short", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        XlsxReader reader;
        std::vector<std::string> sheets;
        // Only the last three cases open the package far enough to name the sheets; the others
        // must fail in tables() too.
        EXPECT_EQ(reader.tables(c.path, sheets), c.listed) << reader.lastError();
        const std::string failure = failureOf(reader, c.path, c.sheet);
        // The reason is matched as a substring, so the rest of the message may name the file or
        // add details.
        EXPECT_NE(failure.find(c.reason), std::string::npos) << failure;
    }
}

} // namespace
} // namespace exchange::test
