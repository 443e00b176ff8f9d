/*
 * Writes the payments table through the export writers as XLSX, XLS, ODS, ODT and DOCX, then reads
 * each file back to check what was written. Spreadsheets are read with the program's own import
 * readers, which describe cells as "#" numbers and "@" dates, and one round trip goes through the
 * import into the store. The ODT and DOCX tables are read straight from their XML, unpacked from
 * the zip package, into rows of cells with text, shading and boldness. Further tests cover an
 * empty table, control characters and invalid UTF-8, the XLS row limit, and a path that cannot be
 * written.
 */
#include "ExportFixture.h"
#include "ReadRows.h"
#include "exchange/OdsReader.h"
#include "exchange/XlsReader.h"
#include "exchange/XlsxReader.h"
#include "exchange/ZipArchive.h"
#include "exchange/export/Writers.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <map>
#include <set>

// The workbooks and documents of office programs: XLSX, XLS, ODS through the
// program's own import readers, ODT and DOCX by the tables in their XML.
namespace exchange::test {
namespace {

// Every test runs with English as the current language, so the checked messages, such as the XLS
// row limit, come in one known wording; TearDown clears it for later tests.
class OfficeExportTest : public ExportFixture
{
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        language::setCurrentLanguage(language::kEnglish);
    }
    void TearDown() override
    {
        language::setCurrentLanguage("");
        ExportFixture::TearDown();
    }

    void removeAllTransfers()
    {
        // Goes back to the first record before each removal, so the loop ends only when
        // recordCount reaches zero, wherever remove leaves the cursor.
        while (data.Zahlung_tt.recordCount() > 0) {
            data.Zahlung_tt.first();
            data.Zahlung_tt.remove();
        }
    }

    std::string pathFor(ExportFormat format, const std::string& name) const
    {
        // The extension comes from the format's own info, so "zahlungen" gets the extension each
        // writer is expected to use.
        return target(name + "." + exportFormatInfo(format).extension);
    }
};

// Builds a reader of the given type with its title-row option set and hands it back as the common
// SourceReader.
template <class Reader>
std::unique_ptr<SourceReader> readerWith(bool titleRow)
{
    auto reader = std::make_unique<Reader>();
    reader->options.titleRow = titleRow;
    return reader;
}

// Only Xlsx and Xls get their own reader; any other format, ODS included, is read with OdsReader,
// so call it for spreadsheet formats only.
std::unique_ptr<SourceReader> readerFor(ExportFormat format, bool titleRow = true)
{
    if (format == ExportFormat::Xlsx)
        return readerWith<XlsxReader>(titleRow);
    if (format == ExportFormat::Xls)
        return readerWith<XlsReader>(titleRow);
    return readerWith<OdsReader>(titleRow);
}

struct Sheet
{
    std::vector<std::string> titles;
    std::vector<std::vector<std::string>> rows; // described as describe() does
};

// Reads the first sheet only. If it cannot be opened, the reader's error is recorded as a
// non-fatal failure and an empty Sheet comes back, so the caller's size checks fail instead of
// reading past the end.
Sheet readSheet(ExportFormat format, const std::string& path, bool titleRow = true)
{
    std::unique_ptr<SourceReader> reader = readerFor(format, titleRow);
    std::unique_ptr<RowStream> rows = reader->open(path, 0);
    if (!rows) {
        ADD_FAILURE() << reader->lastError();
        return {};
    }
    const RowsRead read = readAll(*rows);
    EXPECT_EQ(read.error, "");
    // The titles are taken from the stream after all its rows are read.
    return {rows->titles(), read.cells};
}

// A table of a document as a reader sees it.
struct DocumentCell
{
    std::string text;
    // Set only when the fill exactly matches the band colour the checks look for; any other colour
    // leaves it false.
    bool shaded = false; // with the band's colour
    bool bold = false;
};
struct DocumentTable
{
    // Counts header markers seen, one per marked row, so a table whose title row is repeated as a
    // header reports 1.
    int headerRows = 0;
    std::vector<std::vector<DocumentCell>> rows;
};

QByteArray entryOf(const std::string& path, const std::string& name)
{
    ZipArchive zip;
    std::string bytes;
    EXPECT_EQ(zip.open(path), ZipArchive::Status::Open);
    // An entry is read only up to 1 << 24 bytes, 16,777,216; a failure is recorded but does not
    // stop the test, and the XML check later shows the damage.
    EXPECT_TRUE(zip.readWhole(name, bytes, 1 << 24)) << name;
    return QByteArray::fromStdString(bytes);
}

void expectWellFormed(const QXmlStreamReader& xml)
{
    // Non-fatal, so the caller still returns the partial table for the assertions that follow.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
}

DocumentTable readDocx(const std::string& path)
{
    DocumentTable table;
    QXmlStreamReader xml(entryOf(path, "word/document.xml"));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        // Both pointers are taken again for every element, because emplace_back can move the
        // vectors; before a row's first cell, cell stays null and run properties there are
        // ignored.
        std::vector<DocumentCell>* row = table.rows.empty() ? nullptr : &table.rows.back();
        DocumentCell* cell = row && !row->empty() ? &row->back() : nullptr;
        if (name == u"tr")
            table.rows.emplace_back();
        else if (name == u"tblHeader")
            ++table.headerRows;
        else if (name == u"tc" && row)
            row->emplace_back();
        else if (name == u"shd" && cell)
            cell->shaded = xml.attributes().value(QLatin1String("w:fill")) == u"F0FBFF";
        else if (name == u"b" && cell)
            cell->bold = true;
        else if (name == u"t" && cell)
            cell->text += xml.readElementText().toStdString();
        else if (name == u"tab" && cell)
            cell->text += '\t';
        else if (name == u"br" && cell)
            cell->text += '\n';
    }
    expectWellFormed(xml);
    return table;
}

DocumentTable readOdt(const std::string& path)
{
    DocumentTable table;
    QXmlStreamReader xml(entryOf(path, "content.xml"));
    std::map<QString, QString> backgrounds; // cell style, colour
    std::set<QString> boldParagraphs;
    QString style;
    bool header = false;
    bool inParagraph = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        const QStringView name = xml.name();
        std::vector<DocumentCell>* row = table.rows.empty() ? nullptr : &table.rows.back();
        DocumentCell* cell = row && !row->empty() ? &row->back() : nullptr;
        // Closing table-header-rows stops counting header rows, and closing a paragraph stops
        // collecting its characters.
        if (token == QXmlStreamReader::EndElement) {
            if (name == u"table-header-rows")
                header = false;
            else if (name == u"p")
                inParagraph = false;
            continue;
        }
        // Characters count only inside a paragraph of a cell, nested spans included, so white
        // space between elements never reaches the text.
        if (token == QXmlStreamReader::Characters && inParagraph && cell) {
            cell->text += xml.text().toString().toStdString();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (name == u"style") {
            style = attributes.value(QLatin1String("style:name")).toString();
        } else if (name == u"table-cell-properties") {
            // Upper-cased so the comparison below does not depend on how the writer cases its hex
            // digits.
            backgrounds[style] =
                attributes.value(QLatin1String("fo:background-color")).toString().toUpper();
        } else if (name == u"text-properties" &&
                   attributes.value(QLatin1String("fo:font-weight")) == u"bold") {
            boldParagraphs.insert(style);
        } else if (name == u"table-header-rows") {
            header = true;
        } else if (name == u"table-row") {
            table.rows.emplace_back();
            table.headerRows += header ? 1 : 0;
        } else if (name == u"table-cell" && row) {
            row->emplace_back();
            // operator[] yields an empty colour for a style without a background, so such a cell
            // is not shaded.
            row->back().shaded =
                backgrounds[attributes.value(QLatin1String("table:style-name")).toString()] ==
                u"#F0FBFF";
        } else if (name == u"p" && cell) {
            inParagraph = true;
            // A cell's boldness follows the style of its paragraph; with several paragraphs the
            // last one decides.
            cell->bold = boldParagraphs.count(
                             attributes.value(QLatin1String("text:style-name")).toString()) > 0;
        } else if (name == u"tab" && cell) {
            cell->text += '\t';
        } else if (name == u"line-break" && cell) {
            cell->text += '\n';
        } else if (name == u"s" && cell) {
            const QStringView count = attributes.value(QLatin1String("text:c"));
            // text:c gives the number of blanks, e.g. "3" adds three; without it one blank is
            // added.
            cell->text += std::string(count.isEmpty() ? 1 : count.toUInt(), ' ');
        }
    }
    expectWellFormed(xml);
    return table;
}

DocumentTable readDocument(ExportFormat format, const std::string& path)
{
    // Docx alone is read as WordprocessingML; every other format is read as ODT.
    return format == ExportFormat::Docx ? readDocx(path) : readOdt(path);
}

std::vector<std::string> titlesOf(const std::vector<ExportColumn>& columns)
{
    std::vector<std::string> titles;
    for (const ExportColumn& column : columns)
        titles.push_back(column.title);
    return titles;
}

// Xlsx and Xls have their own readers here; Ods, the last, falls to readerFor's default,
// OdsReader.
const ExportFormat kSpreadsheets[] = {ExportFormat::Xlsx, ExportFormat::Xls, ExportFormat::Ods};
const ExportFormat kDocuments[] = {ExportFormat::Odt, ExportFormat::Docx};

TEST_F(OfficeExportTest, SpreadsheetsHoldTypedCellsAndReadBackThroughTheImport)
{
    ExportOptions options;
    options.titles = true;
    const std::vector<std::string> titles = titlesOf(germanColumns(data.Zahlung_tt));
    // Spreadsheet cells keep a line break as "\n" alone; the import cuts
    // names to 27 characters.
    std::vector<std::vector<std::string>> expected = stored();
    ASSERT_EQ(expected[1][7], "Zeile 1\tSpalte\r\nZeile 2");
    expected[1][7] = "Zeile 1\tSpalte\nZeile 2";
    expected[1][3] = "Établissements Dupont et Fi";

    // The first pass exports to every spreadsheet format; the second loop imports the very files
    // written here.
    for (ExportFormat format : kSpreadsheets) {
        SCOPED_TRACE(exportFormatInfo(format).key);
        const std::string path = pathFor(format, "zahlungen");
        const ExportResult result = exportAs(format, path, options);
        ASSERT_TRUE(result.written) << result.message;
        EXPECT_TRUE(readerFor(format)->recognises(path));
        const Sheet sheet = readSheet(format, path);
        EXPECT_EQ(sheet.titles, titles);
        ASSERT_EQ(sheet.rows.size(), 3u);
        // The first data row with every column: numbers carry "#", dates "@", and booleans come
        // back as the texts "Wahr" and "Falsch".
        EXPECT_EQ(sheet.rows[0], (std::vector<std::string>{"#1",
                                                           "",
                                                           "#1250.5",
                                                           "",
                                                           "",
                                                           "",
                                                           "Wahr",
                                                           "",
                                                           "",
                                                           "Müller & Söhne GmbH",
                                                           "",
                                                           "",
                                                           "",
                                                           "Betrag > 12.500 EUR",
                                                           "Rechnung 4711",
                                                           "Kunde \"A&B\" <17>",
                                                           "",
                                                           "",
                                                           "@2026-12-18",
                                                           "",
                                                           "",
                                                           "COBADEFFXXX",
                                                           "DE89 3704 0044 0532 0130 00",
                                                           "EUR"}));
        // A ten-digit integer reads back exactly, with no rounding or exponent.
        EXPECT_EQ(sheet.rows[1][5], "#1234567890");
        EXPECT_EQ(sheet.rows[1][6], "Falsch");
        EXPECT_EQ(sheet.rows[2][18], "@2027-01-01");
    }

    // Each pair names a stored field and the sheet title whose column fills it.
    const std::vector<MappedColumn> byTitles = {
        {"Betrag", "BETRAG"},
        {"BIC", "BIC"},
        {"IBAN", "IBAN"},
        {"Name", "Name"},
        {"Name2", "Name2"},
        {"Strasse", "Strasse"},
        {"OrtLand", "OrtLand"},
        {"Verwendungszweck1", "Verwendungszweck1"},
        {"Verwendungszweck2", "Verwendungszweck2"},
        {"Verwendungszweck3", "Verwendungszweck3"},
        {"Verwendungszweck4", "Verwendungszweck4"},
        {"Ausfuehrungsdatum", "Ausfuehrungsdatum"},
    };
    for (ExportFormat format : kSpreadsheets) {
        SCOPED_TRACE(exportFormatInfo(format).key);
        // Emptying the table first makes stored() show only the records this import added, so they
        // can be compared with expected.
        removeAllTransfers();
        const ImportResult result =
            importFile(*readerFor(format), pathFor(format, "zahlungen"), 0, byTitles);
        ASSERT_EQ(result.status, ImportResult::Status::Imported) << result.message;
        EXPECT_EQ(stored(), expected);
    }
}

TEST_F(OfficeExportTest, DocumentsHoldTheTableWithTitlesAndEveryOtherRowShaded)
{
    ExportOptions options;
    options.titles = true;
    const std::vector<ExportColumn> columns = englishColumns(data.Zahlung_tt);
    const std::vector<std::string> titles = titlesOf(columns);
    for (ExportFormat format : kDocuments) {
        SCOPED_TRACE(exportFormatInfo(format).key);
        const std::string path = pathFor(format, "zahlungen");
        ASSERT_TRUE(exportAs(format, path, options, columns).written);
        const DocumentTable table = readDocument(format, path);
        EXPECT_EQ(table.headerRows, 1);
        ASSERT_EQ(table.rows.size(), 4u);
        std::vector<std::vector<std::string>> texts;
        for (const std::vector<DocumentCell>& row : table.rows) {
            // Every row, the title row included, must have one cell per column.
            ASSERT_EQ(row.size(), columns.size());
            std::vector<std::string> rowTexts;
            // The sets gather the distinct values across a row's cells, so a single-element set
            // means every cell of the row agrees.
            std::set<bool> shaded;
            std::set<bool> bold;
            for (const DocumentCell& cell : row) {
                rowTexts.push_back(cell.text);
                shaded.insert(cell.shaded);
                bold.insert(cell.bold);
            }
            texts.push_back(rowTexts);
            const std::size_t at = texts.size() - 1;
            // The first and third data rows, each cell of them.
            EXPECT_EQ(shaded, (std::set<bool>{at == 1 || at == 3})) << "row " << at;
            // Only the title row, at index 0, is bold.
            EXPECT_EQ(bold, (std::set<bool>{at == 0})) << "row " << at;
        }
        EXPECT_EQ(texts[0], titles);
        // Documents show amounts as text with two decimals, "1250.50", where spreadsheets keep the
        // number 1250.5.
        EXPECT_EQ(texts[1],
                  (std::vector<std::string>{"COBADEFFXXX", "DE89 3704 0044 0532 0130 00", "1250.50",
                                            "Müller & Söhne GmbH", "", "", "", "Rechnung 4711",
                                            "Kunde \"A&B\" <17>", "", ""}));
        // As in the spreadsheets, the stored "\r\n" becomes a lone "\n".
        EXPECT_EQ(texts[2][7], "Zeile 1\tSpalte\nZeile 2");
        EXPECT_EQ(texts[3][2], "99999.99");
    }
    // OpenDocument's media type opens the package, stored, where programs look for it.
    EXPECT_EQ(bytesOf(pathFor(ExportFormat::Odt, "zahlungen")).substr(30, 47),
              "mimetypeapplication/vnd.oasis.opendocument.text");
}

TEST_F(OfficeExportTest, AnEmptyTableWritesTheTitlesAlone)
{
    removeAllTransfers();
    ExportOptions options;
    options.titles = true;
    const std::vector<ExportColumn> columns = englishColumns(data.Zahlung_tt);
    // Spreadsheets with no records still carry the title row, which the readers report as titles
    // and no data rows.
    for (ExportFormat format : kSpreadsheets) {
        SCOPED_TRACE(exportFormatInfo(format).key);
        const std::string path = pathFor(format, "leer");
        ASSERT_TRUE(exportAs(format, path, options, columns).written);
        const Sheet sheet = readSheet(format, path);
        EXPECT_EQ(sheet.titles, titlesOf(columns));
        EXPECT_TRUE(sheet.rows.empty());
    }
    for (ExportFormat format : kDocuments) {
        SCOPED_TRACE(exportFormatInfo(format).key);
        const std::string path = pathFor(format, "leer");
        ASSERT_TRUE(exportAs(format, path, options, columns).written);
        const DocumentTable table = readDocument(format, path);
        // Documents keep the table itself, holding just the title row with one cell per column.
        ASSERT_EQ(table.rows.size(), 1u);
        EXPECT_EQ(table.rows[0].size(), columns.size());
        EXPECT_EQ(table.rows[0][0].text, "BIC");
    }
}

TEST_F(OfficeExportTest, ControlCharactersAndBrokenTextsLeaveReadableFiles)
{
    const std::vector<ExportColumn> columns{{"Hinweis", "Hinweis", store::FieldType::Text, 100}};
    ExportRow row(1);
    row[0].kind = ExportValue::Kind::Text;
    // The input mixes doubled blanks, the control bytes 0x01 and 0x0B, the invalid UTF-8 byte
    // 0xFF, a tab and a lone carriage return.
    row[0].text = "  zwei  Blanks\x01Steuer\x0B\xFFKaputt\tTab\rEnde";
    // Blanks and the tab survive, each control byte becomes a blank, the invalid byte becomes
    // U+FFFD, and "\r" becomes "\n".
    const std::string expected = "  zwei  Blanks Steuer \xEF\xBF\xBDKaputt\tTab\nEnde";
    for (ExportFormat format : {ExportFormat::Xlsx, ExportFormat::Xls, ExportFormat::Ods,
                                ExportFormat::Odt, ExportFormat::Docx}) {
        SCOPED_TRACE(exportFormatInfo(format).key);
        const std::string path = pathFor(format, "steuer");
        // With default options no title row is written, which is why documents hold one row and
        // sheets are read without titles.
        std::unique_ptr<TableWriter> writer = makeWriter(format, {});
        // The three calls must come in this order; && stops at the first that fails, and its error
        // is printed.
        ASSERT_TRUE(writer->begin(path, columns) && writer->writeRow(row) && writer->finish())
            << writer->error();
        if (format == ExportFormat::Odt || format == ExportFormat::Docx) {
            const DocumentTable table = readDocument(format, path);
            ASSERT_EQ(table.rows.size(), 1u);
            EXPECT_EQ(table.rows[0][0].text, expected);
        } else {
            EXPECT_EQ(readSheet(format, path, false).rows,
                      (std::vector<std::vector<std::string>>{{expected}}));
        }
    }
}

TEST_F(OfficeExportTest, XlsRefusesTheRowsBeyondItsLimitAndKeepsThoseBefore)
{
    const std::vector<ExportColumn> columns{{"Zaehler", "Zaehler", store::FieldType::AutoInc, 0}};
    ExportOptions options;
    options.titles = true;
    std::unique_ptr<TableWriter> writer = makeXlsWriter(options);
    const std::string path = target("voll.xls");
    ASSERT_TRUE(writer->begin(path, columns));
    ExportRow row(1);
    row[0].kind = ExportValue::Kind::Integer;
    // Writes 65,535 numbered rows, which with the title row make 65,536 rows in the sheet.
    for (row[0].integer = 1; row[0].integer <= 65535; ++row[0].integer)
        ASSERT_TRUE(writer->writeRow(row)) << writer->error();
    // One row more is refused, and the message names the limit.
    EXPECT_FALSE(writer->writeRow(row)) << "the title and 65,535 rows fill the sheet";
    EXPECT_NE(writer->error().find("65,536 rows"), std::string::npos) << writer->error();
    // Finishing after the refused row still succeeds, and the file keeps every row written before
    // it.
    ASSERT_TRUE(writer->finish()) << writer->error();

    const Sheet sheet = readSheet(ExportFormat::Xls, path);
    // The read-back confirms the rows are complete and in order, from 1 to 65,535.
    ASSERT_EQ(sheet.rows.size(), 65535u);
    EXPECT_EQ(sheet.rows.front(), (std::vector<std::string>{"#1"}));
    EXPECT_EQ(sheet.rows.back(), (std::vector<std::string>{"#65535"}));
}

TEST_F(OfficeExportTest, AFileThatCannotBeWrittenIsReportedByName)
{
    for (ExportFormat format : {ExportFormat::Xlsx, ExportFormat::Xls, ExportFormat::Ods,
                                ExportFormat::Odt, ExportFormat::Docx}) {
        SCOPED_TRACE(exportFormatInfo(format).key);
        // The path points into a directory "fehlt" under the target that is never created, so
        // opening the file fails for every format.
        const std::string path = target("fehlt/z") + "." + exportFormatInfo(format).extension;
        std::unique_ptr<TableWriter> writer = makeWriter(format, {});
        const ExportResult result =
            ExportRun(data.Zahlung_tt, englishColumns(data.Zahlung_tt)).toWriter(*writer, path);
        EXPECT_FALSE(result.written);
        // Each format reports the failure with the path it could not write.
        EXPECT_NE(result.message.find(target("fehlt/z")), std::string::npos) << result.message;
    }
}

} // namespace
} // namespace exchange::test
