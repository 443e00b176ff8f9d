#include "exchange/WordTableReader.h"

#include "SpreadsheetCases.h"

namespace exchange::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using Names = std::vector<std::string>;

class WordTableReaderTest : public ReaderTest
{};

// zahlungen.docx and zahlungen.odt are one document saved by LibreOffice in
// both formats: an address block with a nested table, then the payments.
TEST_F(WordTableReaderTest, TablesOfWordAndOpenDocumentTexts)
{
    const struct
    {
        const char* file;
        Names tables;
        const char* iban;
    } cases[] = {
        // Named by the headings before them; Word keeps the IBAN's blanks.
        {"zahlungen.docx",
         {"Zahlungen Dezember 2026", "Überweisungen"},
         " DE89 3704 0044 0532 0130 00 "},
        // By their own names; a trailing blank in a paragraph does not count.
        {"zahlungen.odt", {"Absender", "Zahlungen"}, " DE89 3704 0044 0532 0130 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        WordTableReader reader;
        EXPECT_TRUE(reader.recognises(fixture(c.file)));
        Names tables;
        ASSERT_TRUE(reader.tables(fixture(c.file), tables)) << reader.lastError();
        EXPECT_EQ(tables, c.tables);

        // Paragraphs, line breaks and tabs, and the nested table, in the cells.
        reader.options.titleRow = false;
        EXPECT_EQ(readTable(reader, fixture(c.file), 0).cells,
                  (Rows{{"Kreditorenbuchhaltung\nMusterstraße 1\n50667 Köln",
                         "Tel.\t0221  12345\nStand\n11.12.2026"}}));

        reader.options.titleRow = true;
        reader.options.skipRows = 1; // the title merged over all columns
        Names titles;
        const RowsRead read = readTable(reader, fixture(c.file), 1, &titles);
        EXPECT_EQ(read.error, "");
        EXPECT_EQ(titles, kPaymentTitles);
        EXPECT_EQ(read.positions, (std::vector<int64_t>{3, 4, 5}));
        EXPECT_EQ(read.places.front(), "row 3");
        ASSERT_EQ(read.cells.size(), 3u);
        EXPECT_EQ(read.cells[0][2], c.iban);
        // The cell merged across BIC and Straße leaves both empty and Ort in
        // its column; the date merged down from the row above is not repeated.
        EXPECT_EQ(read.cells[2][5], "København DK");
        EXPECT_EQ(read.cells[2].size(), 6u);
    }

    WordTableReader reader;
    EXPECT_FALSE(reader.recognises(fixture("zahlungen.xlsx")));
    EXPECT_FALSE(reader.recognises(fixture("zahlungen.ods")));
}

TEST_F(WordTableReaderTest, WordCellsAreTextsOpenDocumentCellsKeepTheirValues)
{
    const struct
    {
        const char* file;
        Rows amountsAndDates;
    } cases[] = {
        {"zahlungen.docx", {{"1.250,50", "18.12.2026"}, {"99,99", "21.12.2026"}, {"12.500,00"}}},
        {"zahlungen.odt", {{"#1250.5", "@2026-12-18"}, {"#99.99", "@2026-12-21"}, {"#12500"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        WordTableReader reader;
        reader.options.skipRows = 1;
        const RowsRead read = readTable(reader, fixture(c.file), 1);
        Rows amountsAndDates;
        for (const auto& cells : read.cells) {
            amountsAndDates.push_back({cells[1]});
            if (cells.size() > 7)
                amountsAndDates.back().push_back(cells[7]);
        }
        EXPECT_EQ(amountsAndDates, c.amountsAndDates);
    }
}

TEST_F(WordTableReaderTest, ImportStoresEveryField)
{
    for (const char* file : {"zahlungen.docx", "zahlungen.odt"}) {
        SCOPED_TRACE(file);
        WordTableReader reader;
        reader.options.skipRows = 1;
        const ImportResult result = importFile(reader, fixture(file), 1, kPaymentMapping);
        ASSERT_EQ(result.status, ImportResult::Status::Imported) << result.message;
        EXPECT_EQ(stored(), kStoredPayments);
    }
}

TEST_F(WordTableReaderTest, DamagedOrForeignFilesAreRefusedWithTheReason)
{
    writeFirstHalf(fixture("zahlungen.docx"), dir / "cut.docx");
    const struct
    {
        std::string path;
        int table;
        const char* reason;
        bool listed; // the tables can still be named
    } cases[] = {
        {(dir / "fehlt.docx").string(), 0, "cannot be found", false},
        {write("text.docx", "Name;Betrag\r\n"), 0,
         "is not a Word document (DOCX) or OpenDocument text (ODT)", false},
        {write("locked.docx",
               std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0')),
         0, "protected by a password or is an older Word document", false},
        {(dir / "cut.docx").string(), 0, "is incomplete or damaged", false},
        {fixture("zahlungen.ods"), 0, "is not a Word document", false},
        {fixture("zahlungen.xlsx"), 0, "is not a Word document", false},
        {fixture("cut_document.docx"), 1, "stops short", false},
        {fixture("zahlungen.odt"), 2, "has no table 3, only 2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        WordTableReader reader;
        Names tables;
        EXPECT_EQ(reader.tables(c.path, tables), c.listed) << reader.lastError();
        const std::string failure = failureOf(reader, c.path, c.table);
        EXPECT_NE(failure.find(c.reason), std::string::npos) << failure;
    }
}

} // namespace
} // namespace exchange::test
