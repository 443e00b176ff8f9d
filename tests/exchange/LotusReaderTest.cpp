/*
 * Checks LotusReader against the same payments sheet saved as a Lotus 1-2-3 file and as a Quattro
 * Pro file. The tests cover recognition, sheet names, titles, row positions and the described
 * cells, then an import compared with the shared stored records. The last test builds damaged
 * inputs from the fixture: a truncated copy and a copy with a password record inserted. For each
 * refused file it checks the message carries the reason, and it checks whether the sheets can
 * still be listed.
 */
#include "exchange/LotusReader.h"

#include "SpreadsheetCases.h"

namespace exchange::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Adds nothing to ReaderTest; TEST_F needs a fixture class, and this one gives the Lotus tests
// their own suite name.
class LotusReaderTest : public ReaderTest
{};

// Both fixtures hold the same sheet: a currency and a general number, an
// integer, dates in two date formats, texts in Windows-1252.
TEST_F(LotusReaderTest, PaymentsSheetOfLotusAndQuattroPro)
{
    // Each pass repeats every check for one fixture, and SCOPED_TRACE tags a failure with the file
    // that caused it.
    for (const char* file : {"zahlungen.wk1", "zahlungen.wq1"}) {
        SCOPED_TRACE(file);
        LotusReader reader;
        EXPECT_TRUE(reader.recognises(fixture(file)));
        std::vector<std::string> sheets;
        ASSERT_TRUE(reader.tables(fixture(file), sheets)) << reader.lastError();
        EXPECT_EQ(sheets, (std::vector<std::string>{"Sheet1"}));

        reader.options.skipRows = 1; // the title; row 2 is empty
        std::vector<std::string> titles;
        const RowsRead read = readTable(reader, fixture(file), 0, &titles);
        EXPECT_EQ(read.error, "");
        EXPECT_EQ(titles, kPaymentTitles);
        // Row 1 is skipped as the title and row 2 is empty, so the titles come from row 3 and the
        // data rows report sheet positions 4, 5 and 6.
        EXPECT_EQ(read.positions, (std::vector<int64_t>{4, 5, 6}));
        EXPECT_EQ(read.places.front(), "row 4");
        // Numbers come back prefixed with "#" and dates with "@", the IBAN keeps its surrounding
        // blanks, and the third row ends after its last filled cell, so it has six cells rather
        // than eight.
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

    LotusReader reader;
    // A .wk1 name is not enough: an XLS fixture and a text file with that extension are both
    // turned down.
    EXPECT_FALSE(reader.recognises(fixture("zahlungen.xls")));
    EXPECT_FALSE(reader.recognises(write("text.wk1", "Name;Betrag\r\n")));
}

TEST_F(LotusReaderTest, ImportStoresEveryField)
{
    LotusReader reader;
    reader.options.skipRows = 1;
    const ImportResult result = importFile(reader, fixture("zahlungen.wq1"), 0, kPaymentMapping);
    ASSERT_EQ(result.status, ImportResult::Status::Imported) << result.message;
    EXPECT_EQ(stored(), kStoredPayments);
}

TEST_F(LotusReaderTest, DamagedOrForeignFilesAreRefusedWithTheReason)
{
    // The truncated copy stands for an incomplete file.
    writeFirstHalf(fixture("zahlungen.wk1"), dir / "cut.wk1");
    // A password record after BOF: type 0x4B, two bytes of key.
    std::ifstream in(fixture("zahlungen.wk1"), std::ios::binary);
    const std::string sheet{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The length argument keeps all six inserted bytes, since the literal holds NUL bytes that
    // would otherwise end the string; they go in right after the first six bytes of the sheet.
    write("locked.wk1",
          sheet.substr(0, 6) + std::string("\x4B\0\2\0\x34\x12", 6) + sheet.substr(6));
    const struct
    {
        std::string path;
        int sheet;
        const char* reason;
        bool listed; // the sheets can still be named
    } cases[] = {
        {(dir / "fehlt.wk1").string(), 0, "cannot be found", false},
        {write("text.wk1", "Name;Betrag\r\nMüller;12,50\r\n"), 0,
         "is not a Lotus 1-2-3 or Quattro Pro worksheet", false},
        {fixture("zahlungen.ods"), 0, "is not a Lotus 1-2-3 or Quattro Pro worksheet", false},
        {(dir / "cut.wk1").string(), 0, "is incomplete or damaged", false},
        {(dir / "locked.wk1").string(), 0, "protected by a password", false},
        {fixture("zahlungen.wk1"), 1, "has no sheet 2, only 1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        LotusReader reader;
        std::vector<std::string> sheets;
        // Only the last case can list its sheets, because that file is sound and only the sheet
        // index is out of range.
        EXPECT_EQ(reader.tables(c.path, sheets), c.listed) << reader.lastError();
        const std::string failure = failureOf(reader, c.path, c.sheet);
        // Only part of the message is matched, so the wording around the reason can change without
        // breaking the test.
        EXPECT_NE(failure.find(c.reason), std::string::npos) << failure;
    }
}

} // namespace
} // namespace exchange::test
