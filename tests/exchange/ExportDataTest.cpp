/*
 * Tests the SQL, XML and LDIF exports by writing the rows the WriterTest fixture provides and
 * reading the files back with the readers from ExportReaders.h. It then checks that every format
 * writes a file that reads as an empty table, both with and without a title row. DataWriterTest
 * supplies the column titles used by the first two tests.
 */
#include "ExportReaders.h"

namespace exchange::test {
namespace {

class DataWriterTest : public WriterTest
{
protected:
    // Column titles in export order; the read-back rows are compared against them position by
    // position.
    const std::vector<std::string> titles{
        "Zaehler",           "BETRAG",           "KTONUM", "PRUEFEN", "Name", "Name2",
        "Verwendungszweck1", "Ausfuehrungsdatum"};
};

TEST_F(DataWriterTest, SqlScriptRunsInSqliteAndFillsTheTable)
{
    ExportOptions options;
    // The table name contains quotes, so the script must quote it as an identifier with the quotes
    // doubled, as the name given to readSql shows.
    options.tableName = "Zahlung \"neu\"";
    ASSERT_TRUE(
        exportAs(ExportFormat::Sql, target("z.sql"), options, columnsTitled(titles)).written);
    // SQLite keeps 0.00 in a NUMERIC column as the integer 0, Booleans as 1 and 0.
    EXPECT_EQ(readSql(target("z.sql"), "Zahlung \"\"neu\"\""),
              (Table{titles,
                     {"1", "#1250.5", "NULL", "1", "Müller & Söhne GmbH", "NULL", "Rechnung 4711",
                      "2026-12-18"},
                     {"2", "0", "#1234567890", "0", "Établissements Dupont et Fils", "Paris",
                      "Zeile 1\tSpalte\r\nZeile 2", "NULL"},
                     {"3", "#99999.99", "NULL", "0", "Ørsted ApS", "NULL", "NULL", "2027-01-01"},
                     {"4", "#-12.5", "NULL", "1", kAwkward, "NULL", "NULL", "NULL"}}));
    // The whole script is one transaction, opened by BEGIN and closed by COMMIT.
    const std::string script = bytesOf(target("z.sql"));
    EXPECT_TRUE(script.starts_with("BEGIN;\n"));
    EXPECT_TRUE(script.ends_with("COMMIT;\n"));
}

TEST_F(DataWriterTest, XmlParsesBackWithElementsNamedAfterTheTitles)
{
    std::vector<ExportColumn> columns = columnsTitled(titles);
    // These titles are not valid XML names: one has a leading digit, the others have spaces or
    // angle brackets.
    columns[1].title = "1. Betrag";
    columns[4].title = "Name des Empfängers";
    columns[5].title = "xml<Name>";
    // Re-adding column 0 makes a duplicate title, which is expected back as Zaehler_2.
    columns.push_back(columns[0]); // the same title twice
    ASSERT_TRUE(exportAs(ExportFormat::Xml, target("z.xml"), {}, columns).written);
    // Spaces and invalid characters become "_", and a name starting with a digit or "xml" gets a
    // leading "_". For example, "xml<Name>" becomes "_xml_Name_".
    const std::vector<std::string> names{"Zaehler",           "_1._Betrag",          "KTONUM",
                                         "PRUEFEN",           "Name_des_Empfängers", "_xml_Name_",
                                         "Verwendungszweck1", "Ausfuehrungsdatum",   "Zaehler_2"};
    // XML values are plain text: amounts with two decimals, Booleans as true and false, and empty
    // strings where other formats show NULL.
    const Table values{
        {"1", "1250.50", "", "true", "Müller & Söhne GmbH", "", "Rechnung 4711", "2026-12-18", "1"},
        {"2", "0.00", "1234567890", "false", "Établissements Dupont et Fils", "Paris",
         "Zeile 1\tSpalte\r\nZeile 2", "", "2"},
        {"3", "99999.99", "", "false", "Ørsted ApS", "", "", "2027-01-01", "3"},
        {"4", "-12.50", "", "true", kAwkward, "", "", "", "4"}};
    // readXml gives each row as "element=value" strings, built here in column order.
    Table expected;
    for (const std::vector<std::string>& row : values) {
        expected.emplace_back();
        for (std::size_t i = 0; i < row.size(); ++i)
            expected.back().push_back(names[i] + "=" + row[i]);
    }
    EXPECT_EQ(readXml(target("z.xml")), expected);
}

TEST_F(DataWriterTest, LdifEntriesDecodeAndFoldAsTheRfcAsks)
{
    // One added row repeats an earlier name and one is left empty. Together with the fixture's
    // four rows this gives six entries.
    data.Zahlung_tt.append();
    data.Zahlung_tt.field("Name").setString("Ørsted ApS");
    data.Zahlung_tt.post();
    data.Zahlung_tt.append();
    data.Zahlung_tt.post();
    ASSERT_TRUE(exportAs(ExportFormat::Ldif, target("z.ldif")).written);
    const Table entries = readLdif(target("z.ldif"));
    ASSERT_EQ(entries.size(), 6u);
    // Empty values are left out.
    EXPECT_EQ(entries[0],
              (std::vector<std::string>{
                  "dn=cn=Müller & Söhne GmbH,ou=Zahlung", "objectClass=top", "Zaehler=1",
                  "BETRAG=1250.50", "PRUEFEN=TRUE", "Name=Müller & Söhne GmbH",
                  "Hinweis=Betrag > 12.500 EUR", "Verwendungszweck1=Rechnung 4711",
                  "Verwendungszweck2=Kunde \"A&B\" <17>", "Ausfuehrungsdatum=2026-12-18",
                  "BIC=COBADEFFXXX", "IBAN=DE89 3704 0044 0532 0130 00", "Waehrung=EUR"}));
    // Tells whether an entry holds the given attribute line, as readLdif decodes it.
    const auto has = [&](std::size_t entry, const std::string& line) {
        const std::vector<std::string>& lines = entries[entry];
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has(1, "Verwendungszweck1=Zeile 1\tSpalte\r\nZeile 2"));
    EXPECT_TRUE(has(1, "BETRAG=0.00"));
    // Special characters in the distinguished name are escaped with backslashes.
    EXPECT_TRUE(has(3, "dn=cn=Łódź\\; {A\\\\B} \\\"x\\\" 'y' \\<z\\> & 😀,ou=Zahlung"));
    EXPECT_TRUE(has(3, "Verwendungszweck3=: Doppelpunkt"));
    EXPECT_TRUE(has(3, "Hinweis=" + kLongRemark));
    // A name that came before gets the row number, a row without one is named by it.
    EXPECT_TRUE(has(4, "dn=cn=Ørsted ApS 5,ou=Zahlung"));
    // A row without a name gets its row number, 6, as its cn.
    EXPECT_TRUE(has(5, "dn=cn=6,ou=Zahlung"));

    const std::string file = bytesOf(target("z.ldif"));
    // LDIF requires a value starting with ":" to be written base64-encoded, which the "::"
    // separator marks.
    EXPECT_NE(file.find("\nVerwendungszweck3:: "), std::string::npos) << "base64 for a leading :";
    // "Hinweis: " is 9 characters, and with 60 x and 7 y the line reaches 76. The rest continues
    // on a line that starts with one space.
    EXPECT_NE(file.find("\nHinweis: " + std::string(60, 'x') + "yyyyyyy\n yyy"), std::string::npos)
        << "folded after 76 characters";
}

// Every format writes a file its readers take for an empty table: the title
// row where it has one, else nothing.
TEST_F(DataWriterTest, AnEmptyTableGivesAValidFileInEveryFormat)
{
    ensureGuiApplication();
    emptyTable();
    const std::vector<ExportColumn> columns = columnsTitled({"Name", "BETRAG"});
    const std::vector<std::string> names{"Name", "BETRAG"};
    struct Case
    {
        ExportFormat format;
        Table (*read)(const std::string&);
        bool titleRow; // the format writes the title row when asked to
    };
    const Case cases[] = {
        {ExportFormat::Html, readHtml, true},
        {ExportFormat::Rtf, [](const std::string& path) { return readRtf(path).rows; }, true},
        {ExportFormat::Pdf, readPdf, true},
        {ExportFormat::Sylk, readSylk, true},
        {ExportFormat::Dif, readDif, true},
        {ExportFormat::Wks, [](const std::string& path) { return readLotus(path); }, true},
        {ExportFormat::QuattroPro, [](const std::string& path) { return readLotus(path); }, true},
        {ExportFormat::Sql, [](const std::string& path) { return readSql(path); }, false},
        {ExportFormat::Xml, [](const std::string& path) { return readXml(path); }, false},
        {ExportFormat::Ldif, readLdif, false},
    };
    // Each format runs twice, once without and once with the titles option.
    for (const bool withTitles : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(exportFormatInfo(c.format).key) +
                         (withTitles ? " titles" : ""));
            ExportOptions options;
            options.titles = withTitles;
            const std::string path = target(std::string("leer.") + exportFormatInfo(c.format).key);
            const ExportResult result = exportAs(c.format, path, options, columns);
            ASSERT_TRUE(result.written) << result.message;
            Table expected;
            // readSql gives the table's column names whatever the titles option, so SQL expects
            // them in both runs.
            if (c.format == ExportFormat::Sql)
                expected = {names}; // the table's columns
            else if (c.format == ExportFormat::Pdf)
                expected =
                    withTitles ? Table{{"Name BETRAG"}, {"Page 1 of 1"}} : Table{{"Page 1 of 1"}};
            else if (withTitles && c.titleRow)
                expected = {names};
            EXPECT_EQ(c.read(path), expected);
        }
    }
}

} // namespace
} // namespace exchange::test
