/*
 * Tests the HTML table reader: listing a page's tables, reading one table's rows through the
 * shared readTable helper, importing mapped columns into the store, choosing a text encoding, and
 * refusing pages that lack the requested table. Cell texts are compared in the helper's form,
 * where a "#" or "@" prefix marks a number or date cell and unprefixed text is plain text. Tests
 * that switch the language leave it set to English.
 */
#include "exchange/HtmlReader.h"

#include "SpreadsheetCases.h"
#include "language/CurrentLanguage.h"

#include <fstream>

namespace exchange::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using Names = std::vector<std::string>;

class HtmlReaderTest : public ReaderTest
{};

TEST_F(HtmlReaderTest, LibreOfficePageGivesTypedCellsFromItsAttributes)
{
    HtmlReader reader;
    Names tables;
    // Table names come from the page's own sheet captions when it has them.
    ASSERT_TRUE(reader.tables(fixture("zahlungen.html"), tables)) << reader.lastError();
    EXPECT_EQ(tables,
              (Names{"Sheet 1: Hinweise", "Sheet 2: Zahlungen Dezember", "Sheet 3: Summen"}));

    // With two rows skipped, row 3 becomes the title row, so the data rows carry positions 4, 5
    // and 6.
    reader.options.skipRows = 2;
    Names titles;
    const RowsRead read = readTable(reader, fixture("zahlungen.html"), 1, &titles);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(titles, kPaymentTitles);
    EXPECT_EQ(read.positions, (std::vector<int64_t>{4, 5, 6}));
    // Typed values come from the cells' attributes: amounts and dates arrive as numbers and dates.
    // The third row stops after six cells, so a row is not padded to the number of titles.
    EXPECT_EQ(
        read.cells,
        (Rows{{"Müller & Söhne GmbH", "#1250.5", "DE89 3704 0044 0532 0130 00", "COBADEFFXXX",
               "Hauptstraße 5", "50667 Köln DE", "Rechnung 4711", "@2026-12-18"},
              {"Établissements Dupont et Fils SARL", "#99.99", "FR14 2004 1010 0505 0001 3M02 606",
               "PSSTFRPPXXX", "12 rue de la Paix", "75002 Paris FR", "Facture 2026-118",
               "@2026-12-21"},
              {"Ørsted Nordic ApS", "#12500", "DK50 0040 0440 1162 43", "", "", "København DK"}}));
}

TEST_F(HtmlReaderTest, HandWrittenPageInWindows1252)
{
    const std::string page = fixture("kreditoren_cp1252.html");
    HtmlReader reader;
    EXPECT_TRUE(reader.recognises(page));
    Names tables;
    ASSERT_TRUE(reader.tables(page, tables)) << reader.lastError();
    // The layout table, the one nested in it, the caption, the heading; the
    // "<table>" inside the script is no table.
    EXPECT_EQ(tables,
              (Names{"Table 1", "Table 2", "Offene Posten Kreditoren", "Summe je Fälligkeit"}));
    language::setCurrentLanguage(language::kGerman);
    ASSERT_TRUE(reader.tables(page, tables)) << reader.lastError();
    EXPECT_EQ(tables.front(), "Tabelle 1");
    language::setCurrentLanguage(language::kEnglish);

    Names titles;
    // Table 2 is the third name in the list, "Offene Posten Kreditoren"; its first row holds the
    // titles, so data starts at position 2.
    const RowsRead read = readTable(reader, page, 2, &titles);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(titles, (Names{"Empfänger", "Zusatz", "IBAN", "BIC", "Betrag", "Fällig",
                             "Verwendungszweck"}));
    // The rowspan leaves the date in the first row only, the colspan an empty
    // "Zusatz"; &nbsp; stays a non-breaking space.
    EXPECT_EQ(read.cells,
              (Rows{{"Müller & Söhne GmbH", "Werk Köln", "DE89 3704 0044 0532 0130 00\u00a0",
                     "COBADEFFXXX", "1.234,56\u00a0€", "18.12.2026", "Rechnung 4711\nTeil 1"},
                    {"Bäckerei Größe", "", "AT61 1904 3002 3457 3201", "BKAUATWW", "99,95 €", "",
                     "Gutschrift Lieferung 12"},
                    {"Société Générale", "", "FR76 3000 6000 0112 3456 7890 189", "SOGEFRPP",
                     "50,00 €", "21.12.2026", "Miete Januar"}}));
    EXPECT_EQ(read.positions, (std::vector<int64_t>{2, 3, 4}));
    // Each place names the row within the table and the source line it starts on, for messages
    // about a bad cell.
    EXPECT_EQ(read.places, (Names{"row 2 of the table (line 33)", "row 3 of the table (line 42)",
                                  "row 4 of the table (line 50)"}));

    // A table's own rows only: the nested table's text stays in its cell.
    reader.options.titleRow = false;
    // With no title row, table 0 yields its single row. The third cell holds the nested table's
    // text flattened, while table 1 returns that nested table's own two cells.
    EXPECT_EQ(readTable(reader, page, 0).cells,
              (Rows{{"", "Kreditoren | Berichte", "Angemeldet: Buchhaltung"}}));
    EXPECT_EQ(readTable(reader, page, 1).cells, (Rows{{"Angemeldet:", "Buchhaltung"}}));
}

TEST_F(HtmlReaderTest, ImportStoresEveryField)
{
    HtmlReader reader;
    // Each pair maps a target field to a source column title, and table 2 is the creditor table
    // read above.
    const ImportResult result = importFile(reader, fixture("kreditoren_cp1252.html"), 2,
                                           {{"Name", "Empfänger"},
                                            {"Name2", "Zusatz"},
                                            {"IBAN", "IBAN"},
                                            {"BIC", "BIC"},
                                            {"Betrag", "Betrag"},
                                            {"Ausfuehrungsdatum", "Fällig"},
                                            {"Verwendungszweck1", "Verwendungszweck"}});
    ASSERT_EQ(result.status, ImportResult::Status::Imported) << result.message;
    // The import turns "1.234,56 €" into 1234.5600 and the dotted date into ISO order. It also
    // drops the trailing non-breaking space from the first IBAN, and leaves unmapped fields empty
    // in the twelve-field order.
    EXPECT_EQ(stored(),
              (std::vector<Row>{
                  {"1234.5600", "COBADEFFXXX", "DE89 3704 0044 0532 0130 00", "Müller & Söhne GmbH",
                   "Werk Köln", "", "", "Rechnung 4711\nTeil 1", "", "", "", "2026-12-18"},
                  {"99.9500", "BKAUATWW", "AT61 1904 3002 3457 3201", "Bäckerei Größe", "", "", "",
                   "Gutschrift Lieferung 12", "", "", "", ""},
                  {"50.0000", "SOGEFRPP", "FR76 3000 6000 0112 3456 7890 189", "Société Générale",
                   "", "", "", "Miete Januar", "", "", "", "2026-12-21"}}));
}

TEST_F(HtmlReaderTest, EncodingByMarkElseAsGivenElseAsDeclaredElseGuessed)
{
    // Each case writes a one-cell page. head is placed before the html element, and option is the
    // encoding the user gives, where "" means none.
    const struct
    {
        const char* head;
        const char* body; // the cell's bytes
        const char* option;
        const char* cell;
    } cases[] = {
        {"", "K\xC3\xB6ln", "", "Köln"},
        {"", "K\xF6ln \x80", "", "Köln €"},
        {"", "K\x94ln", "CP850", "Köln"},
        // A page that declares the wrong encoding is read as the user says.
        {"<meta charset=\"utf-8\">", "K\x94ln", "CP850", "Köln"},
        {"<meta charset=\"utf-8\">", "K\xC3\xB6ln", "", "Köln"},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">",
         "K\xF6ln \x80", "", "Köln €"},
        {"\xEF\xBB\xBF", "K\xC3\xB6ln", "Windows-1252", "Köln"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell + std::string(" ") + c.option + " " + c.head);
        HtmlReader reader;
        reader.options.encoding = c.option;
        reader.options.titleRow = false;
        const std::string path =
            write("seite.html", std::string(c.head) + "<html><body><table><tr><td>" + c.body +
                                    "</td></tr></table></body></html>");
        // titleRow is off, so the single cell is the only data row and is compared as text.
        EXPECT_EQ(readTable(reader, path, 0).cells, (Rows{{c.cell}}));
    }
}

TEST_F(HtmlReaderTest, PagesWithoutTheTableAreRefused)
{
    const struct
    {
        const char* page;
        int table;
        const char* reason;
    } cases[] = {
        {"<html><body><p>Keine Daten</p></body></html>", 0, "holds no table"},
        {"", 0, "holds no table"},
        {"<table><tr><td>a</td></tr></table>", 1, "holds no table 2, only 1"},
        // 0x81 is no character of Windows-1252.
        {"<meta charset=\"windows-1252\"><table><tr><td>\x81</td></tr></table>", 0,
         "not windows-1252 text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const std::string path = write("seite.html", c.page);
        HtmlReader reader;
        // open returns null on any of these failures, and lastError must then contain the case's
        // reason text.
        EXPECT_EQ(reader.open(path, c.table), nullptr);
        EXPECT_NE(reader.lastError().find(c.reason), std::string::npos) << reader.lastError();
    }
    HtmlReader reader;
    Names tables;
    // tables fails the same way as open when the page has no table, and also when the file does
    // not exist.
    EXPECT_FALSE(reader.tables(write("seite.html", "<p>Text</p>"), tables));
    EXPECT_NE(reader.lastError().find("holds no table"), std::string::npos);
    EXPECT_FALSE(reader.tables((dir / "fehlt.html").string(), tables));
    EXPECT_NE(reader.lastError().find("cannot be opened"), std::string::npos);
}

} // namespace
} // namespace exchange::test
