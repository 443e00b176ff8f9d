/*
 * Tests the HTML, RTF and PDF table writers by exporting the fixture's four transfers and reading
 * the files back with the readers of ExportReaders.h. Most tests pick columns through
 * columnsTitled or germanColumns and call exportAs. The PDF tests drive a writer directly through
 * begin, writeRow and finish. Each compares the read-back table, row flags, page orientation, cell
 * edges or page text.
 */
#include "ExportReaders.h"

#include <regex>

namespace exchange::test {
namespace {

class DocumentWriterTest : public WriterTest
{
protected:
    void SetUp() override
    {
        // The base setup must run first so the four transfers exist before any test exports them.
        WriterTest::SetUp();
        // Fails the test unless the program's main made an application, which painting text needs.
        ensureGuiApplication();
    }

    // Titles chosen from the German columns, in this order; every expected row below follows it.
    const std::vector<std::string> titles{
        "Zaehler", "BETRAG", "PRUEFEN", "Name", "Name2", "Verwendungszweck1", "Ausfuehrungsdatum"};
};

TEST_F(DocumentWriterTest, HtmlReadsBackThroughTheImportWithNumbersAndDatesTyped)
{
    ExportOptions options;
    options.titles = true;
    // Angle brackets here check that the page title escapes them, as the title check further down
    // expects.
    options.tableName = "Zahlungen <Dezember>";
    ASSERT_TRUE(
        exportAs(ExportFormat::Html, target("z.html"), options, columnsTitled(titles)).written);
    // A browser shows the tab as a blank and the line break as one.
    EXPECT_EQ(
        readHtml(target("z.html")),
        (Table{titles,
               {"#1", "#1250.5", "Wahr", "Müller & Söhne GmbH", "", "Rechnung 4711", "@2026-12-18"},
               {"#2", "#0", "Falsch", "Établissements Dupont et Fils", "Paris",
                "Zeile 1 Spalte\nZeile 2", ""},
               {"#3", "#99999.99", "Falsch", "Ørsted ApS", "", "", "@2027-01-01"},
               {"#4", "#-12.5", "Wahr", kAwkward, "", "", ""}}));

    const std::string page = bytesOf(target("z.html"));
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(page.find("<title>Zahlungen &lt;Dezember&gt;</title>"), std::string::npos);
    EXPECT_NE(page.find("<thead>\n<tr><th>Zaehler</th>"), std::string::npos);
    std::vector<bool> tinted;
    const std::regex row("<tr[^>]*>");
    // Starts at <tbody> so the title row in <thead> is not counted; only the four data rows
    // remain.
    const std::string body = page.substr(page.find("<tbody>"));
    for (auto at = std::sregex_iterator(body.begin(), body.end(), row);
         at != std::sregex_iterator(); ++at)
        tinted.push_back(at->str().find("#f0fbff") != std::string::npos);
    // The first and third data rows carry the tint colour, so rows alternate starting tinted.
    EXPECT_EQ(tinted, (std::vector<bool>{true, false, true, false}));
}

TEST_F(DocumentWriterTest, RtfTableHoldsEveryTextAndRepeatsItsTitleRow)
{
    ExportOptions options;
    options.titles = true;
    ASSERT_TRUE(
        exportAs(ExportFormat::Rtf, target("z.rtf"), options, columnsTitled(titles)).written);
    const std::string bytes = bytesOf(target("z.rtf"));
    // Every byte must be below 0x80, so any character outside ASCII has to be written as an
    // escape.
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80;
    })) << "RTF is 7-bit text";
    const RtfDocument document = readRtf(target("z.rtf"));
    // RTF holds formatted text: amounts with two decimals, dates as day.month.year, and the stored
    // tab and CR LF as one tab and one line break.
    EXPECT_EQ(document.rows, (Table{titles,
                                    {"1", "1250.50", "Wahr", "Müller & Söhne GmbH", "",
                                     "Rechnung 4711", "18.12.2026"},
                                    {"2", "0.00", "Falsch", "Établissements Dupont et Fils",
                                     "Paris", "Zeile 1\tSpalte\nZeile 2", ""},
                                    {"3", "99999.99", "Falsch", "Ørsted ApS", "", "", "01.01.2027"},
                                    {"4", "-12.50", "Wahr", kAwkward, "", "", ""}}));
    // Five rows, the title row first: only it repeats on new pages, and the first and third data
    // rows are tinted.
    EXPECT_EQ(document.repeated, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(document.tinted, (std::vector<bool>{false, true, false, true, false}));
}

// Texts wrap in their cells, amounts must not: a table too wide for the page
// narrows its text columns first.
TEST_F(DocumentWriterTest, RtfPageTurnsToLandscapeForWideTablesAndHoldsThem)
{
    struct Case
    {
        std::vector<ExportColumn> columns;
        bool landscape;
        int width; // twips between the margins
        bool namesWider;
    };
    // Widths between margins: 11906 - 2268 = 9638 twips upright, 16838 - 2268 = 14570 turned. With
    // all German columns, Name ends up no wider than BETRAG.
    const Case cases[] = {
        {columnsTitled({"Name", "BETRAG"}), false, 11906 - 2 * 1134, true},
        {columnsTitled({"Name", "Name2", "Strasse", "OrtLand", "BETRAG"}), true, 16838 - 2 * 1134,
         true},
        {germanColumns(data.Zahlung_tt), true, 16838 - 2 * 1134, false},
    };
    for (const Case& c : cases) {
        // The column count, 2, 5 or the full set, names the failing case.
        SCOPED_TRACE(c.columns.size());
        ASSERT_TRUE(exportAs(ExportFormat::Rtf, target("b.rtf"), {}, c.columns).written);
        const RtfDocument document = readRtf(target("b.rtf"));
        EXPECT_EQ(document.landscape, c.landscape);
        // The first row's cellx right edges, ascending; the last is the table's width.
        const std::vector<int>& edges = document.edges.front();
        EXPECT_TRUE(std::is_sorted(edges.begin(), edges.end()));
        EXPECT_LE(edges.back(), c.width);
        // A column's width is its edge minus the one before: edges {5000, 9638} give Name 5000 and
        // BETRAG 4638. An unknown title gives 0.
        const auto widthOf = [&](const std::string& title) {
            for (std::size_t i = 0; i < c.columns.size(); ++i) {
                if (c.columns[i].title == title)
                    return edges[i] - (i > 0 ? edges[i - 1] : 0);
            }
            return 0;
        };
        EXPECT_EQ(widthOf("Name") > widthOf("BETRAG"), c.namesWider);
    }
}

TEST_F(DocumentWriterTest, PdfTextReadsBack)
{
    ExportOptions options;
    options.titles = true;
    ASSERT_TRUE(
        exportAs(ExportFormat::Pdf, target("z.pdf"), options, englishColumns(data.Zahlung_tt))
            .written);
    // All four transfers and the footer fit on one page.
    const std::vector<QString> pages = pdfPages(target("z.pdf"));
    ASSERT_EQ(pages.size(), 1u);
    for (const char* text :
         {"Amount", "City State", "reason 1", "Müller & Söhne GmbH", "DE89 3704 0044 0532 0130 00",
          "1250.50", "99999.99", "Kunde \"A&B\" <17>", "Page 1 of 1"})
        EXPECT_TRUE(pages[0].contains(QString::fromUtf8(text))) << text;
}

TEST_F(DocumentWriterTest, PdfRepeatsTheTitleRowOnEveryPage)
{
    ExportOptions options;
    options.titles = true;
    const std::vector<ExportColumn> columns = columnsTitled({"Name", "BETRAG"});
    std::unique_ptr<TableWriter> writer = makePdfWriter(options);
    ASSERT_TRUE(writer->begin(target("lang.pdf"), columns));
    ExportRow row(2);
    row[0].kind = ExportValue::Kind::Text;
    row[1].kind = ExportValue::Kind::Number;
    for (int i = 1; i <= 150; ++i) {
        row[0].text = "Empfänger " + std::to_string(i);
        row[1].number = i;
        ASSERT_TRUE(writer->writeRow(row));
    }
    ASSERT_TRUE(writer->finish());

    const std::vector<QString> pages = pdfPages(target("lang.pdf"));
    ASSERT_GE(pages.size(), 2u);
    int found = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const std::vector<std::string> lines = linesOf(pages[p]);
        // Every page opens with the title row and closes with its footer.
        EXPECT_EQ(lines.front(), "Name BETRAG");
        EXPECT_EQ(lines.back(),
                  "Page " + std::to_string(p + 1) + " of " + std::to_string(pages.size()));
        for (const std::string& line : lines)
            found += line.starts_with("Empfänger ");
    }
    // Counting across pages shows page breaks neither drop nor repeat a row.
    EXPECT_EQ(found, 150) << "every row once";
    // The line above the last footer is the final row, its number with two decimals.
    EXPECT_EQ(linesOf(pages.back()).rbegin()[1], "Empfänger 150 150.00");
}

TEST_F(DocumentWriterTest, PdfCutsTheTextOfAColumnTooWideForThePage)
{
    // Two text columns, 300 wide each, so one of them is too wide for the page.
    const std::vector<ExportColumn> columns{{"Name", "Name", store::FieldType::Text, 300},
                                            {"Hinweis", "Hinweis", store::FieldType::Text, 300}};
    std::unique_ptr<TableWriter> writer = makePdfWriter({});
    ASSERT_TRUE(writer->begin(target("breit.pdf"), columns));
    ExportRow row(2);
    row[0].kind = row[1].kind = ExportValue::Kind::Text;
    row[0].text = "Kurz";
    for (int i = 0; i < 60; ++i)
        row[1].text += "Wort" + std::to_string(i) + " ";
    ASSERT_TRUE(writer->writeRow(row));
    ASSERT_TRUE(writer->finish());
    const QString page = pdfPages(target("breit.pdf")).at(0);
    EXPECT_TRUE(page.contains(QStringLiteral("Kurz Wort0 Wort1"))) << page.toStdString();
    // An ellipsis marks the cut, and the last of the 60 words is gone.
    EXPECT_TRUE(page.contains(u'…'));
    EXPECT_FALSE(page.contains(QStringLiteral("Wort59")));
}

} // namespace
} // namespace exchange::test
