/*
 * Tests the table export end to end: it builds the German or English column lists, exports the
 * fixture's transfers through exportAs or ExportRun, and compares the written bytes or reads them
 * back through the delimited import. Options decide the delimiter, titles, encoding and fixed
 * widths, and the cursor's index decides the row order. Failure cases check that the target keeps
 * its old content and that no stray file remains in the data directory. The last test forces a
 * German C locale to show that amounts keep a decimal point whatever the process locale is.
 */
#include "ExportFixture.h"
#include "exchange/DelimitedTextReader.h"
#include "exchange/ValueConverter.h"
#include "exchange/export/ValueText.h"
#include "language/CurrentLanguage.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>

namespace exchange::test {
namespace {

class ExportTest : public ExportFixture
{};

std::vector<std::string> titlesOf(const std::vector<ExportColumn>& columns)
{
    std::vector<std::string> titles;
    for (const ExportColumn& column : columns)
        titles.push_back(column.title);
    return titles;
}

TEST_F(ExportTest, GermanColumnsAreEveryFieldOfTheCursorEnglishTheElevenFixedOnes)
{
    // The German list is every field of the transfer cursor, in the cursor's own field order and
    // under the field names.
    EXPECT_EQ(titlesOf(germanColumns(data.Zahlung_tt)),
              (std::vector<std::string>{"Zaehler",
                                        "BLZNUM",
                                        "BETRAG",
                                        "KTO",
                                        "TYP",
                                        "KTONUM",
                                        "PRUEFEN",
                                        "Infofeld",
                                        "BLZ",
                                        "Name",
                                        "Name2",
                                        "Strasse",
                                        "OrtLand",
                                        "Hinweis",
                                        "Verwendungszweck1",
                                        "Verwendungszweck2",
                                        "Verwendungszweck3",
                                        "Verwendungszweck4",
                                        "Ausfuehrungsdatum",
                                        "IBAN_IMPORT",
                                        "BIC_IMPORT",
                                        "BIC",
                                        "IBAN",
                                        "Waehrung"}));
    const std::vector<ExportColumn> english = englishColumns(data.Zahlung_tt);
    EXPECT_EQ(titlesOf(english),
              (std::vector<std::string>{"BIC", "IBAN", "Amount", "Name", "Name2", "City State",
                                        "Street", "reason 1", "reason 2", "reason 3", "reason 4"}));
    // Column titles and field names differ in the English list: the "Amount" column reads field
    // BETRAG and is typed as currency, which later gives two decimals.
    EXPECT_EQ(english[2].field, "BETRAG");
    EXPECT_EQ(english[2].type, store::FieldType::Currency);
}

TEST_F(ExportTest, TextByDefaultIsTabSeparatedWindows1252WithoutTitlesOrQuotes)
{
    ExportOptions options;
    // Default options mean a tab delimiter, no title row, Windows-1252 bytes and CR LF line ends.
    // The fixture has three transfers, so result.rows is 3.
    const ExportResult result = exportAs(ExportFormat::Text, target("SMExport.TXT"), options,
                                         englishColumns(data.Zahlung_tt));
    ASSERT_TRUE(result.written) << result.message;
    EXPECT_EQ(result.rows, 3);
    // Only the purpose holding a tab and a line break is wrapped in quotes, and its line break is
    // written as CR LF. The quotes in the second purpose field are left as they are, unquoted and
    // not doubled.
    EXPECT_EQ(bytesOf(target("SMExport.TXT")),
              "COBADEFFXXX\tDE89 3704 0044 0532 0130 00\t1250.50\tM\xFCller & S\xF6hne GmbH\t\t\t\t"
              "Rechnung 4711\tKunde \"A&B\" <17>\t\t\r\n"
              "\t\t0.00\t\xC9tablissements Dupont et Fils\tParis\t\t\t"
              "\"Zeile 1\tSpalte\r\nZeile 2\"\t\t\t\r\n"
              "\t\t99999.99\t\xD8rsted ApS\t\t\t\t\t\t\t\r\n");
}

TEST_F(ExportTest, TitlesMarksDatesAndRowNumbersOfTheGermanColumns)
{
    ExportOptions options;
    options.titles = true;
    options.delimiter = ';';
    options.encoding = "UTF-8";
    ASSERT_TRUE(exportAs(ExportFormat::Text, target("alle.txt"), options).written);
    const std::string text = bytesOf(target("alle.txt"));
    // The title line ends at the first CR LF. The first data row is cut out from just after it up
    // to the next CR LF, hence the +2 and -2 for the two-byte line end.
    const std::size_t firstEnd = text.find("\r\n");
    EXPECT_EQ(text.substr(0, firstEnd),
              "Zaehler;BLZNUM;BETRAG;KTO;TYP;KTONUM;PRUEFEN;Infofeld;BLZ;Name;Name2;Strasse;"
              "OrtLand;Hinweis;Verwendungszweck1;Verwendungszweck2;Verwendungszweck3;"
              "Verwendungszweck4;Ausfuehrungsdatum;IBAN_IMPORT;BIC_IMPORT;BIC;IBAN;Waehrung");
    const std::string first =
        text.substr(firstEnd + 2, text.find("\r\n", firstEnd + 2) - firstEnd - 2);
    // In the German columns Zaehler is the row number starting at 1, PRUEFEN is written as the
    // word "Wahr" or "Falsch", and the date is dd.mm.yyyy.
    EXPECT_EQ(first, "1;;1250.50;;;;Wahr;;;Müller & Söhne GmbH;;;;Betrag > 12.500 EUR;"
                     "Rechnung 4711;Kunde \"A&B\" <17>;;;18.12.2026;;;COBADEFFXXX;"
                     "DE89 3704 0044 0532 0130 00;EUR");
    // A zero amount and an unmarked transfer are written, not left blank.
    EXPECT_NE(text.find("2;;0.00;;;1234567890;Falsch;"), std::string::npos) << text;
}

TEST_F(ExportTest, FixedWidthColumnsAreTheFieldsWidths)
{
    ExportOptions options;
    options.fixedWidth = true;
    options.titles = true;
    std::vector<ExportColumn> columns = englishColumns(data.Zahlung_tt);
    // Cutting the list to its first four columns keeps the expected line short; widths come from
    // the fields, not from the values.
    columns.resize(4); // BIC 20, IBAN 50, Amount 20, Name 35
    ASSERT_TRUE(exportAs(ExportFormat::Text, target("fest.txt"), options, columns).written);
    const std::string text = bytesOf(target("fest.txt"));
    // Skips the title line and takes exactly one row's width: 20 + 50 + 20 + 35 = 125 bytes.
    const std::string second = text.substr(text.find("\r\n") + 2, 20 + 50 + 20 + 35);
    // Texts are padded on the right and the amount on the left: 11 + 9 = 20 for the BIC, 27 + 23 =
    // 50 for the IBAN, 13 + 7 = 20 for "1250.50", and the name's 19 bytes plus 16 spaces fill 35.
    EXPECT_EQ(second, std::string("COBADEFFXXX         ") + "DE89 3704 0044 0532 0130 00" +
                          std::string(23, ' ') + std::string(13, ' ') + "1250.50" +
                          "M\xFCller & S\xF6hne GmbH" + std::string(16, ' '));
}

TEST_F(ExportTest, CsvQuotesWhereNeededAndReadsBackThroughTheImport)
{
    ExportOptions options;
    options.titles = true;
    options.encoding = "UTF-8";
    ASSERT_TRUE(exportAs(ExportFormat::Csv, target("z.csv"), options).written);
    DelimitedTextReader reader;
    reader.options.delimiter = ',';
    reader.options.encoding = "UTF-8";
    // Table 0 is the only table of a delimited file. A null stream means the reader could not open
    // or decode the file, and its lastError explains why.
    std::unique_ptr<RowStream> rows = reader.open(target("z.csv"), 0);
    ASSERT_TRUE(rows) << reader.lastError();
    SourceRow row;
    std::vector<std::string> purposes;
    while (rows->next(row))
        purposes.push_back(row.cells[14].text);
    // The reader gives a line break inside a quoted field as "\n".
    EXPECT_EQ(purposes,
              (std::vector<std::string>{"Rechnung 4711", "Zeile 1\tSpalte\nZeile 2", ""}));
}

TEST_F(ExportTest, TheCursorsOrderDecidesAndAnEmptyTableWritesNoDataRows)
{
    // Switching the index reorders the export; no explicit sort is passed to exportAs.
    data.Zahlung_tt.setIndexName("IBETRAG"); // by amount: 0.00, 1250.50, 99999.99
    ExportOptions options;
    // Column 3 of the English list is "Name", so each line holds just one name, in amount order.
    std::vector<ExportColumn> names{englishColumns(data.Zahlung_tt)[3]};
    ASSERT_TRUE(exportAs(ExportFormat::Text, target("n.txt"), options, names).written);
    EXPECT_EQ(bytesOf(target("n.txt")), "\xC9tablissements Dupont et Fils\r\nM\xFC"
                                        "ller & S\xF6hne GmbH\r\n\xD8rsted ApS\r\n");

    // Removing the first record until none remain empties the table through the same cursor the
    // export will read.
    while (data.Zahlung_tt.recordCount() > 0) {
        data.Zahlung_tt.first();
        data.Zahlung_tt.remove();
    }
    options.titles = true;
    const ExportResult empty = exportAs(ExportFormat::Text, target("leer.txt"), options, names);
    EXPECT_TRUE(empty.written);
    EXPECT_EQ(empty.rows, 0);
    // An empty table still writes the title row, and reports zero data rows as a success.
    EXPECT_EQ(bytesOf(target("leer.txt")), "Name\r\n");
}

TEST_F(ExportTest, AFailedExportLeavesTheTargetAsItWasAndNoOtherFile)
{
    language::setCurrentLanguage(language::kGerman);
    // The target already exists with known content, so each failure below can be checked for
    // leaving it untouched.
    std::ofstream(target("alt.txt")) << "alter Inhalt";
    // An encoding the system does not know fails at the start.
    ExportOptions options;
    // An unknown encoding name must fail before anything is written, and the message must name the
    // encoding.
    options.encoding = "KEINE";
    ExportResult result = exportAs(ExportFormat::Text, target("alt.txt"), options);
    EXPECT_FALSE(result.written);
    EXPECT_NE(result.message.find("KEINE"), std::string::npos) << result.message;
    EXPECT_EQ(bytesOf(target("alt.txt")), "alter Inhalt");

    // A writer that fails half-way.
    class FailingWriter final : public TableWriter
    {
    public:
        bool begin(const std::string& path, const std::vector<ExportColumn>&) override
        {
            // Writes into whatever path begin receives. Since alt.txt still holds its old text
            // afterwards, that path is not the target itself, and the final directory listing
            // shows the file does not survive either.
            std::ofstream(path) << "halb";
            return true;
        }
        // The first row succeeds; on the second call the condition is false, so the result of fail
        // is returned, and its message is what ExportRun reports.
        bool writeRow(const ExportRow&) override { return ++m_rows < 2 || fail("Platte voll"); }
        bool finish() override { return true; }

    private:
        int m_rows = 0;
    } failing;
    result = ExportRun(data.Zahlung_tt, germanColumns(data.Zahlung_tt))
                 .toFile(failing, target("alt.txt"), dir.string() + "/");
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.message, "Platte voll");
    EXPECT_EQ(bytesOf(target("alt.txt")), "alter Inhalt");

    // The program's own tables and a missing folder are refused.
    result = exportAs(ExportFormat::Text, target("ZAHLUNG.ADT"));
    EXPECT_FALSE(result.written);
    result = exportAs(ExportFormat::Text, target("fehlt/z.txt"));
    EXPECT_FALSE(result.written);
    EXPECT_FALSE(result.message.empty());

    std::vector<std::string> files;
    // Names ending in -wal or -shm are left out of the comparison; everything else must be a store
    // file or alt.txt.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with("-wal") && !name.ends_with("-shm"))
            files.push_back(name);
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"BLZ.ADT", "ZAHLUNG.ADT", "alt.txt",
                                               "auftraggeber.adt", "stamm.ADT", "waehrung.adt"}))
        << "no file left behind";
    language::setCurrentLanguage("");
}

// Qt sets the process's locale from the environment, and printf follows
// it: under German settings "%.2f" writes a decimal comma.
TEST_F(ExportTest, NumbersKeepTheirDecimalPointUnderAGermanLocale)
{
    const std::filesystem::path locales = dir / "locales";
    std::filesystem::create_directories(locales);
    // Compiles a German UTF-8 locale into the test's own directory, because the system may not
    // have one installed. If localedef fails, the test is skipped rather than failed.
    const std::string compile =
        "localedef -i de_DE -f UTF-8 '" + (locales / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(compile.c_str()) != 0)
        GTEST_SKIP() << "localedef cannot build de_DE here";
    // The setlocale result is copied into a string because a later setlocale call may overwrite
    // the buffer it points to; the copy is restored at the end.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // LOCPATH makes the C library look up locales in the private directory, so the next setlocale
    // can find de_DE.UTF-8.
    setenv("LOCPATH", locales.c_str(), 1);
    ASSERT_TRUE(std::setlocale(LC_ALL, "de_DE.UTF-8"));
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.2f", 1.5);
    // Proves the locale is really in effect: printf itself now writes a decimal comma, so the
    // point in the checks below comes from valueText and not from the locale.
    EXPECT_STREQ(probe, "1,50") << "the locale is in effect";

    ExportValue amount;
    amount.kind = ExportValue::Kind::Number;
    amount.number = 1250.5;
    // Currency is fixed at two decimals, while Float drops the trailing zero and gives "1250.5".
    EXPECT_EQ(valueText(amount, store::FieldType::Currency, ExportOptions()), "1250.50");
    EXPECT_EQ(valueText(amount, store::FieldType::Float, ExportOptions()), "1250.5");
    ValueFormats formats;
    // Here the comma is asked for explicitly through formats.decimal, and the conversion must use
    // it as given.
    formats.decimal = ",";
    Cell text;
    std::string reason;
    // The arguments after the field type are the target field's width, 35, the converted cell and
    // a reason string for a failed conversion.
    ASSERT_TRUE(ValueConverter(formats).convert(Cell::fromNumber(12.25), store::FieldType::Text, 35,
                                                text, reason));
    EXPECT_EQ(text.text, "12,25");

    unsetenv("LOCPATH");
    std::setlocale(LC_ALL, before.c_str());
}

} // namespace
} // namespace exchange::test
