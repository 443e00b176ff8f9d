/*
 * Checks OdsReader on a spreadsheet saved by LibreOffice and on a handmade one. It lists sheet
 * names and tells spreadsheets from other zip packages and text. It reads typed cells with their
 * sheet positions, including repeated and long empty row runs, and imports into the store. The
 * last test feeds it missing, foreign, truncated and malformed files. For each it expects a
 * message naming the reason, and it checks whether the sheet list can still be read.
 */
#include "exchange/OdsReader.h"

#include "SpreadsheetCases.h"
#include "language/CurrentLanguage.h"

namespace exchange::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Adds nothing to ReaderTest; it gives the ODS tests their own suite name under TEST_F.
class OdsReaderTest : public ReaderTest
{};

TEST_F(OdsReaderTest, SheetsOfLibreOfficeAndHandmadeSpreadsheets)
{
    OdsReader reader;
    std::vector<std::string> sheets;
    ASSERT_TRUE(reader.tables(fixture("zahlungen.ods"), sheets)) << reader.lastError();
    EXPECT_EQ(sheets, (std::vector<std::string>{"Hinweise", "Zahlungen Dezember", "Summen"}));
    ASSERT_TRUE(reader.tables(fixture("handmade.ods"), sheets)) << reader.lastError();
    EXPECT_EQ(sheets, (std::vector<std::string>{"Daten", "Zweites Blatt"}));
    // With the title row switched off, the single row of the second sheet comes back as data
    // instead of being taken as titles.
    reader.options.titleRow = false;
    EXPECT_EQ(readTable(reader, fixture("handmade.ods"), 1).cells, (Rows{{"zwei"}}));

    EXPECT_TRUE(reader.recognises(fixture("zahlungen.ods")));
    EXPECT_TRUE(reader.recognises(fixture("handmade.ods")));
    EXPECT_FALSE(reader.recognises(fixture("not_spreadsheet.ods"))) << "its type says text";
    // An XLSX file, though also a zip package, is not taken for OpenDocument.
    EXPECT_FALSE(reader.recognises(fixture("zahlungen.xlsx")));
}

TEST_F(OdsReaderTest, PaymentsSheet)
{
    OdsReader reader;
    reader.options.skipRows = 1; // the merged title; row 2 is empty
    std::vector<std::string> titles;
    // Index 1 opens "Zahlungen Dezember", the second sheet in the list checked above.
    const RowsRead read = readTable(reader, fixture("zahlungen.ods"), 1, &titles);
    EXPECT_EQ(titles, kPaymentTitles);
    // Row 1 is skipped, row 2 is empty and row 3 gives the titles, so the data begins at row 4.
    EXPECT_EQ(read.positions, (std::vector<int64_t>{4, 5, 6}));
    // The IBAN's leading blank is a <text:s/>; its trailing one is white
    // space at the paragraph's end, which does not count.
    EXPECT_EQ(
        read.cells,
        (Rows{{"Müller & Söhne GmbH", "#1250.5", " DE89 3704 0044 0532 0130 00", "COBADEFFXXX",
               "Hauptstraße 5", "50667 Köln DE", "Rechnung 4711", "@2026-12-18"},
              {"Établissements Dupont et Fils SARL", "#99.99", "FR14 2004 1010 0505 0001 3M02 606",
               "PSSTFRPPXXX", "12 rue de la Paix", "75002 Paris FR", "Facture 2026-118",
               "@2026-12-21"},
              {"Ørsted Nordic ApS", "#12500", "DK50 0040 0440 1162 43", "", "", "København DK"}}));
}

TEST_F(OdsReaderTest, HandmadeSpreadsheetOfEveryCellKindAndRepeat)
{
    OdsReader reader;
    std::vector<std::string> titles;
    const RowsRead read = readTable(reader, fixture("handmade.ods"), 0, &titles);
    EXPECT_EQ(titles, (std::vector<std::string>{"Name", "Betrag", "Datum", "Hinweis"}));
    // Row 3 stands twice; 99,994 empty rows come before the last one.
    EXPECT_EQ(read.positions, (std::vector<int64_t>{2, 3, 4, 5, 100000}));
    // The repeated row yields positions 3 and 4 with equal cells. The empty rows 6 to 99,999,
    // 99,994 of them, produce no entries, so the last row reports position 100000. Numbers carry
    // "#" and dates "@", and rows end after their last filled cell.
    EXPECT_EQ(
        read.cells,
        (Rows{// Two paragraphs, without the comment and the footnote.
              {"Müller  &\tCo\nzweite Zeile Link\nEnde", "#1250.5", "@2026-12-18 12:00", "#1"},
              {"Wiederholt", "#7", "#7"},
              {"Wiederholt", "#7", "#7"},
              // A covered cell is empty; a time is kept as shown.
              {"verbunden", "", "#0.15", "12:30", "#0", "ohne Typ"},
              {"", "", "", "letzte Zeile"}}));
}

TEST_F(OdsReaderTest, ImportStoresEveryField)
{
    OdsReader reader;
    reader.options.skipRows = 1;
    // The import reads the same sheet index as the test above with the title skipped, and stores
    // the columns named by kPaymentMapping.
    const ImportResult result = importFile(reader, fixture("zahlungen.ods"), 1, kPaymentMapping);
    ASSERT_EQ(result.status, ImportResult::Status::Imported) << result.message;
    EXPECT_EQ(stored(), kStoredPayments);
}

TEST_F(OdsReaderTest, DamagedOrForeignFilesAreRefusedWithTheReason)
{
    // A truncated copy of a real package and a text file with an .ods name stand for damaged and
    // foreign input.
    writeFirstHalf(fixture("zahlungen.ods"), dir / "cut.ods");
    std::ofstream(dir / "text.ods") << "Name;Betrag\r\nMüller;12,50\r\n";
    // Each case names the file, the sheet index to open, a part of the expected message and
    // whether tables() still succeeds.
    const struct
    {
        std::string path;
        int sheet;
        const char* reason;
        bool listed; // the sheets can still be named
    } cases[] = {
        {(dir / "fehlt.ods").string(), 0, "cannot be found", false},
        {(dir / "text.ods").string(), 0, "is not an OpenDocument spreadsheet", false},
        {(dir / "cut.ods").string(), 0, "is incomplete or damaged", false},
        {fixture("not_spreadsheet.ods"), 0, "is not an OpenDocument spreadsheet", false},
        {fixture("zahlungen.xlsx"), 0, "is not an OpenDocument spreadsheet", false},
        {fixture("zahlungen.ods"), 3, "has no sheet 4, only 3", true},
        {fixture("bad_content.ods"), 0, "The sheet \"Daten\" is damaged (malformed XML", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        OdsReader reader;
        std::vector<std::string> sheets;
        // Listing fails for every case except the out-of-range index, so even the file whose
        // content XML is malformed cannot name its sheets.
        EXPECT_EQ(reader.tables(c.path, sheets), c.listed) << reader.lastError();
        const std::string failure = failureOf(reader, c.path, c.sheet);
        EXPECT_NE(failure.find(c.reason), std::string::npos) << failure;
    }
}

} // namespace
} // namespace exchange::test
