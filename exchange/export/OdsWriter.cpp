/*
 * Writes one table as an OpenDocument spreadsheet packed into a zip file. begin opens the package
 * and a content.xml file streamed beside the target, then writes the document head, the automatic
 * styles, one column declaration per column and, when titles are wanted, a bold title row. Each
 * writeRow turns every value into an OfficeValue and appends one table row, choosing each cell's
 * style by the row's band and the value's kind. finish closes the table and packs the mimetype,
 * manifest, styles.xml and content.xml entries. The calls must come as begin, then writeRow any
 * number of times, then finish; m_xml is reused as the buffer for each piece written.
 */
#include "exchange/NumberText.h"
#include "exchange/export/OfficeFiles.h"
#include "exchange/export/Writers.h"

#include <cstdio>

namespace exchange {

namespace {

using office::OfficeValue;

// Written both as the uncompressed "mimetype" entry and into the manifest.
constexpr const char* kMimeType = "application/vnd.oasis.opendocument.spreadsheet";

// Cell styles by [band][plain, date, amount]; "" is the default.
constexpr const char* kCellStyles[2][3] = {{"", "Da", "Be"}, {"Bd", "BdDa", "BdBe"}};

// Builds the content's styles: date style N1, amount style N2, one width style "coN" per column
// numbered from 1, the bold title style Ti, and the five non-empty cell styles of kCellStyles.
std::string automaticStyles(const std::vector<ExportColumn>& columns, const ExportOptions& options)
{
    std::string xml = "<office:automatic-styles>"
                      // dd.mm.yyyy
                      "<number:date-style style:name=\"N1\">"
                      "<number:day number:style=\"long\"/><number:text>.</number:text>"
                      "<number:month number:style=\"long\"/><number:text>.</number:text>"
                      "<number:year number:style=\"long\"/></number:date-style>"
                      // #,##0.00
                      "<number:number-style style:name=\"N2\">"
                      "<number:number number:decimal-places=\"2\" number:min-decimal-places=\"2\" "
                      "number:min-integer-digits=\"1\" number:grouping=\"true\"/>"
                      "</number:number-style>";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // About 0.21 cm per character plus two characters of room; a column showing 10 characters
        // gets 0.21 * 12 = 2.52 cm.
        const std::string width =
            fixedNumber(0.21 * (office::columnCharacters(columns[i], options) + 2), 2) + "cm";
        xml += "<style:style style:name=\"co" + std::to_string(i + 1) +
               "\" style:family=\"table-column\"><style:table-column-properties "
               "style:column-width=\"" +
               width + "\"/></style:style>";
    }
    xml += "<style:style style:name=\"Ti\" style:family=\"table-cell\"><style:text-properties "
           "fo:font-weight=\"bold\" style:font-weight-asian=\"bold\" "
           "style:font-weight-complex=\"bold\"/></style:style>";
    for (int band = 0; band < 2; ++band) {
        for (int kind = 0; kind < 3; ++kind) {
            // The unshaded plain cell has no style of its own and uses the default.
            if (!*kCellStyles[band][kind])
                continue;
            xml += std::string("<style:style style:name=\"") + kCellStyles[band][kind] +
                   "\" style:family=\"table-cell\"";
            // Kind 1 links the date format, kind 2 the amount format.
            if (kind > 0)
                xml += std::string(" style:data-style-name=\"") + (kind == 1 ? "N1" : "N2") + "\"";
            xml += ">";
            // Only band 1, the shaded row, gets a background.
            if (band == 1)
                xml += std::string("<style:table-cell-properties fo:background-color=\"#") +
                       office::kBandHex + "\"/>";
            xml += "</style:style>";
        }
    }
    xml += "</office:automatic-styles>";
    return xml;
}

// A cell's text: one paragraph per line, which is how spreadsheet programs
// keep a line break in a cell. LibreOffice drops tabs from the paragraphs, so
// a text with a tab or a line break is given whole in office:string-value as
// well, which it reads instead.
void appendCellText(std::string& xml, std::string_view text)
{
    // Numeric references keep the tab and line break in the attribute value, where XML would turn
    // a literal tab or newline into a blank.
    if (text.find_first_of("\t\n") != std::string_view::npos) {
        xml += " office:string-value=\"";
        for (char c : text) {
            if (c == '\t')
                xml += "&#9;";
            else if (c == '\n')
                xml += "&#10;";
            else
                office::appendEscaped(xml, std::string_view(&c, 1));
        }
        xml += "\"";
    }
    // The caller leaves the cell's start tag open for the attributes above; this closes it. An
    // empty text still gives one empty paragraph.
    xml += "><text:p>";
    for (std::size_t start = 0;;) {
        // Past the last line find gives npos; min turns it into text.size(), which ends the loop,
        // so "a\nb" gives two paragraphs.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        office::appendOdfText(xml, text.substr(start, end - start));
        if (end == text.size())
            break;
        xml += "</text:p><text:p>";
        start = end + 1;
    }
    xml += "</text:p></table:table-cell>";
}

// styles.xml holds no styles; finish adds the namespaces and closes the element.
constexpr const char* kStyles = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<office:document-styles";

// An OpenDocument spreadsheet of one table. content.xml is written row by
// row into a file beside the target and packed when the table is complete.
class OdsWriter final : public TableWriter
{
public:
    explicit OdsWriter(const ExportOptions& options) : m_options(options) {}

    bool begin(const std::string& path, const std::vector<ExportColumn>& columns) override
    {
        m_columns = columns;
        // Both the package and the content file beside it must open; open fills m_error with the
        // reason.
        if (!m_package.open(path, m_error) || !m_content.open(path + ".content.xml", m_error))
            return false;
        m_xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content";
        m_xml += office::kOdfNamespaces;
        m_xml += ">";
        m_xml += automaticStyles(columns, m_options);
        m_xml += "<office:body><office:spreadsheet><table:table table:name=\"";
        office::appendEscaped(m_xml, office::sheetName(m_options));
        m_xml += "\">";
        for (std::size_t i = 0; i < columns.size(); ++i)
            m_xml += "<table:table-column table:style-name=\"co" + std::to_string(i + 1) + "\"/>";
        if (m_options.titles) {
            m_xml += "<table:table-row>";
            for (const ExportColumn& column : columns) {
                m_xml += "<table:table-cell table:style-name=\"Ti\" office:value-type=\"string\"";
                appendCellText(m_xml, office::cleanText(column.title));
            }
            m_xml += "</table:table-row>";
            // The title row counts toward m_rows, which finish checks, but not toward m_dataRows,
            // so the banding starts with the first data row.
            m_rows = 1;
        }
        m_content.write(m_xml);
        return true;
    }

    bool writeRow(const ExportRow& row) override
    {
        // Data rows 0, 2, 4, ... (the first, third, ...) get band 1, the shaded styles.
        const int band = m_dataRows % 2 == 0 ? 1 : 0;
        m_xml = "<table:table-row>";
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            // A row shorter than the columns gets empty cells, so every row has one cell per
            // column.
            office::officeValueOf(i < row.size() ? row[i] : ExportValue(), m_columns[i], m_options,
                                  m_value);
            int kind = 0;
            if (m_value.kind == OfficeValue::Kind::Date)
                kind = 1;
            else if (m_value.kind == OfficeValue::Kind::Currency)
                kind = 2;
            // A currency value in the first data row: band 1, kind 2, style "BdBe".
            const char* style = kCellStyles[band][kind];
            m_xml += "<table:table-cell";
            if (*style)
                m_xml += std::string(" table:style-name=\"") + style + "\"";
            switch (m_value.kind) {
            // An empty cell closes itself and skips the text, hence continue instead of break.
            case OfficeValue::Kind::Empty:
                m_xml += "/>";
                continue;
            case OfficeValue::Kind::Text:
                m_xml += " office:value-type=\"string\"";
                break;
            case OfficeValue::Kind::Number:
            case OfficeValue::Kind::Currency:
                m_xml += " office:value-type=\"float\" office:value=\"";
                office::appendNumber(m_xml, m_value.number);
                m_xml += "\"";
                break;
            case OfficeValue::Kind::Date:
                m_xml += " office:value-type=\"date\" office:date-value=\"" +
                         isoDateText(m_value.number) + "\"";
                break;
            }
            // Every cell with a value also carries its displayed text, as paragraphs.
            appendCellText(m_xml, m_value.text);
        }
        m_xml += "</table:table-row>";
        m_content.write(m_xml);
        ++m_rows;
        ++m_dataRows;
        return true;
    }

    bool finish() override
    {
        // A table needs one row at least.
        m_xml = m_rows == 0 ? "<table:table-row><table:table-cell/></table:table-row>" : "";
        m_xml += "</table:table></office:spreadsheet></office:body></office:document-content>";
        m_content.write(m_xml);
        std::string styles = kStyles;
        styles += office::kOdfNamespaces;
        styles += "/>";
        // The content file is closed before it is added, because the package reads it only at its
        // own close. The chain stops at the first failure with m_error set; an unclosed package is
        // discarded by its destructor.
        return m_content.close(m_error) && m_package.add("mimetype", kMimeType, m_error, true) &&
               m_package.add("META-INF/manifest.xml", office::odfManifest(kMimeType), m_error) &&
               m_package.add("styles.xml", std::move(styles), m_error) &&
               m_package.addFile("content.xml", m_content.path(), m_error) &&
               m_package.close(m_error);
    }

private:
    ExportOptions m_options;
    std::vector<ExportColumn> m_columns;
    office::ZipPackage m_package;
    office::StreamedEntry m_content;
    std::string m_xml;
    // All rows, titles included; used only to see whether the table has any row.
    long long m_rows = 0;
    long long m_dataRows = 0;
    // Reused for every cell.
    OfficeValue m_value;
};

} // namespace

std::unique_ptr<TableWriter> makeOdsWriter(const ExportOptions& options)
{
    return std::make_unique<OdsWriter>(options);
}

} // namespace exchange
