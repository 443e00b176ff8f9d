/*
 * Checks the spreadsheet export formats by writing rows, either through exportAs or through a
 * writer from makeWriter, and reading the file back with that format's reader into a Table of cell
 * texts. One test runs the same four rows through each sheet format. Another probes the two
 * worksheet formats' label length, version field and row limit. The last searches the raw bytes
 * that the Sylk and Dif writers produce under a UTF-8 option. The test that switches the current
 * language sets it back to "" before it ends.
 */
#include "ExportReaders.h"

namespace exchange::test {
namespace {

class SheetWriterTest : public WriterTest
{
protected:
    // The nine column titles handed to columnsTitled; with options.titles set, they also come back
    // as the first row of every Table read in the first test.
    const std::vector<std::string> titles{"Zaehler",
                                          "BETRAG",
                                          "KTONUM",
                                          "PRUEFEN",
                                          "Name",
                                          "Name2",
                                          "Verwendungszweck1",
                                          "Verwendungszweck2",
                                          "Ausfuehrungsdatum"};
};

// Each format's reading of the same rows: how it carries the purpose with a
// tab and a line break, and whether a date is a date or a text.
TEST_F(SheetWriterTest, EveryKindOfValueLandsInItsCell)
{
    struct Case
    {
        ExportFormat format;
        // A plain function pointer. readLotus is wrapped in capture-less lambdas because it also
        // takes the version and longest-label out-parameters used further down, and default
        // arguments are not part of a function pointer's type.
        Table (*read)(const std::string&);
        // The purpose cell as each format hands it back: Sylk keeps both the tab and the line
        // break, Dif keeps the tab but turns the break into a space, and the two worksheet formats
        // turn both into spaces.
        const char* purpose;
        // True where the reader returns dates as typed cells with an "@" prefix and ISO order;
        // false where the date comes back as plain dd.mm.yyyy text.
        bool typedDates;
    };
    const Case cases[] = {
        {ExportFormat::Sylk, readSylk, "Zeile 1\tSpalte\nZeile 2", true},
        {ExportFormat::Dif, readDif, "Zeile 1\tSpalte Zeile 2", false},
        {ExportFormat::Wks, [](const std::string& path) { return readLotus(path); },
         "Zeile 1 Spalte Zeile 2", true},
        {ExportFormat::QuattroPro, [](const std::string& path) { return readLotus(path); },
         "Zeile 1 Spalte Zeile 2", true},
    };
    ExportOptions options;
    options.titles = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(exportFormatInfo(c.format).key);
        // Each format gets its own file, "z." plus the extension from exportFormatInfo, so a
        // failed case cannot be read back from a file written by an earlier one.
        const std::string path = target(std::string("z.") + exportFormatInfo(c.format).extension);
        ASSERT_TRUE(exportAs(c.format, path, options, columnsTitled(titles)).written);
        const std::string first = c.typedDates ? "@2026-12-18" : "18.12.2026";
        const std::string third = c.typedDates ? "@2027-01-01" : "01.01.2027";
        // Number cells read back with a "#" prefix. The stored account number in row 2 is
        // therefore a number, while an empty field is the empty string in every format.
        EXPECT_EQ(c.read(path),
                  (Table{titles,
                         {"#1", "#1250.5", "", "Wahr", "Müller & Söhne GmbH", "", "Rechnung 4711",
                          "Kunde \"A&B\" <17>", first},
                         {"#2", "#0", "#1234567890", "Falsch", "Établissements Dupont et Fils",
                          "Paris", c.purpose, "", ""},
                         {"#3", "#99999.99", "", "Falsch", "Ørsted ApS", "", "", "", third},
                         {"#4", "#-12.5", "", "Wahr", kAwkwardAnsi, "", "", "", ""}}));
    }
}

TEST_F(SheetWriterTest, WorksheetsKeepToTheirFormatsLimits)
{
    struct Case
    {
        ExportFormat format;
        // The version field that readLotus reports from the written file; it is compared as it
        // stands.
        uint16_t version;
        // The 300-character label must come back cut to this many characters, which differs
        // between the two formats.
        std::size_t longestLabel;
        // The number of data rows each format accepts before writeRow refuses the next one.
        long long rows;
    };
    const Case cases[] = {
        {ExportFormat::Wks, 0x0404, 238, 2048},
        {ExportFormat::QuattroPro, 0x5120, 254, 8192},
    };
    // English is set so that the writer's error text can be compared word for word at the end of
    // each case.
    language::setCurrentLanguage(language::kEnglish);
    const std::vector<ExportColumn> columns{{"Hinweis", "Hinweis", store::FieldType::Text, 300}};
    ExportValue longText;
    longText.kind = ExportValue::Kind::Text;
    longText.text = std::string(300, 'x');
    for (const Case& c : cases) {
        SCOPED_TRACE(exportFormatInfo(c.format).key);
        // Both cases write to the same path; begin is expected to replace what the previous case
        // left there.
        const std::string path = target("lang.wks");
        std::unique_ptr<TableWriter> writer = makeWriter(c.format, {});
        ASSERT_TRUE(writer->begin(path, columns));
        ASSERT_TRUE(writer->writeRow({longText}));
        ASSERT_TRUE(writer->finish());
        uint16_t version = 0;
        std::size_t longest = 0;
        // The single cell holds only the first longestLabel 'x's. With no titles option there is
        // no title row, so the Table has just this one row.
        EXPECT_EQ(readLotus(path, &version, &longest), (Table{{std::string(c.longestLabel, 'x')}}));
        EXPECT_EQ(version, c.version);
        EXPECT_EQ(longest, c.longestLabel);

        // The row after the sheet's last is refused, not lost without a word.
        writer = makeWriter(c.format, {});
        ASSERT_TRUE(writer->begin(path, columns));
        // One empty cell per row keeps the loop about row count only: for example 2048 rows are
        // accepted by the first format, and the 2049th call must return false.
        const ExportRow empty(1);
        for (long long row = 0; row < c.rows; ++row)
            ASSERT_TRUE(writer->writeRow(empty));
        EXPECT_FALSE(writer->writeRow(empty));
        EXPECT_EQ(writer->error(),
                  "The worksheet holds at most " + std::to_string(c.rows) + " rows.");
    }
    // The empty name restores the language that was current before the test changed it.
    language::setCurrentLanguage("");
}

TEST_F(SheetWriterTest, SylkAndDifAreWrittenInTheOptionsEncoding)
{
    ExportOptions options;
    options.encoding = "UTF-8";
    const std::vector<ExportColumn> names = columnsTitled({"Name"});
    ASSERT_TRUE(exportAs(ExportFormat::Sylk, target("u.slk"), options, names).written);
    ASSERT_TRUE(exportAs(ExportFormat::Dif, target("u.dif"), options, names).written);
    // The fourth row's name cell is at row 4, column 1, and is written as UTF-8; inside the quoted
    // Sylk text the semicolon is doubled while quotes and backslashes stay as they are.
    EXPECT_NE(bytesOf(target("u.slk")).find("C;Y4;X1;K\"Łódź;; {A\\B} \"x\" 'y' <z> & 😀\""),
              std::string::npos);
    // In Dif the "1,0" line introduces the string, and each quote inside it is doubled rather than
    // the semicolon.
    EXPECT_NE(bytesOf(target("u.dif")).find("1,0\r\n\"Łódź; {A\\B} \"\"x\"\" 'y' <z> & 😀\"\r\n"),
              std::string::npos);
}

} // namespace
} // namespace exchange::test
