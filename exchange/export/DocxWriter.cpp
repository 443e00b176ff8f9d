/*
 * Writes an export as a Word document packed in a zip file. begin() opens the package and a
 * separate entry file at the path plus ".document.xml", computes the column widths, and writes the
 * document's start and the optional title row. Each writeRow() appends one table row to that
 * entry. finish() ends the body with the page setup, then adds the fixed parts, the styles and the
 * streamed document to the package before closing it. m_xml is scratch text rebuilt for each
 * write, and the table is opened at most once, at the title row or else at the first data row.
 */
#include "exchange/export/OfficeFiles.h"
#include "exchange/export/Writers.h"

namespace exchange {

namespace {

using office::OfficeValue;

// A table of more columns than this gets a landscape page and a smaller font.
constexpr std::size_t kPortraitColumns = 6;
// A4 and margins of 1.5 cm, in twentieths of a point.
constexpr int kPageShort = 11906;
// In twips A4 is 11906 by 16838, so after two margins of 851 a portrait table may be 11906 - 2 *
// 851 = 10204 twips (510.2 points) wide, and a landscape one 15136 twips (756.8 points).
constexpr int kPageLong = 16838;
constexpr int kMargin = 851;

constexpr const char* kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" "
    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
    "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "<Override PartName=\"/word/styles.xml\" ContentType=\"application/"
    "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
    "</Types>";

constexpr const char* kPackageRelations =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>";

constexpr const char* kDocumentRelations =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/styles\" Target=\"styles.xml\"/></Relationships>";

constexpr const char* kMain =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

// word/styles.xml: the font of the whole document, paragraphs without space
// between them.
std::string styles(std::size_t columns)
{
    // Word's w:sz counts half points, so a font of 10 points is written as "20".
    const std::string size = std::to_string(2 * office::documentFontPoints(columns)); // half points
    return std::string(
               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:styles ") +
           kMain +
           "><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" "
           "w:eastAsia=\"Arial\" w:cs=\"Arial\"/><w:sz w:val=\"" +
           size + "\"/><w:szCs w:val=\"" + size +
           "\"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"0\" "
           "w:line=\"240\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>"
           "</w:styles>";
}

// A Word document holding the table: the titles as a header row, which
// repeats on every page, and every other data row shaded. The document is
// written row by row into a file beside the target.
class DocxWriter final : public TableWriter
{
public:
    explicit DocxWriter(const ExportOptions& options) : m_options(options) {}

    bool begin(const std::string& path, const std::vector<ExportColumn>& columns) override
    {
        m_columns = columns;
        // Seven or more columns turn the page, since 7 > kPortraitColumns; six columns stay
        // portrait.
        m_landscape = columns.size() > kPortraitColumns;
        // Both must open. The rows go into the separate entry file, which finish() copies into the
        // package as word/document.xml.
        if (!m_package.open(path, m_error) || !m_document.open(path + ".document.xml", m_error))
            return false;
        m_widths.clear();
        const int width = (m_landscape ? kPageLong : kPageShort) - 2 * kMargin;
        m_tableWidth = 0;
        for (const double points : office::documentColumnWidths(columns, m_options, width / 20.0)) {
            // The cast truncates, so 40.03 points gives 800 twips. The table width sums these
            // truncated values, so it equals the sum of the grid columns.
            const int twips =
                static_cast<int>(points * 20); // Word measures in twentieths of a point
            m_widths.push_back(std::to_string(twips));
            m_tableWidth += twips;
        }

        m_xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                            "<w:document ") +
                kMain + "><w:body>";
        // The title row is marked tblHeader so that Word repeats it on each page. Its cells are
        // bold and are never shaded or right-aligned.
        if (m_options.titles) {
            startTable();
            m_xml += "<w:tr><w:trPr><w:tblHeader/></w:trPr>";
            for (std::size_t i = 0; i < columns.size(); ++i)
                cell(i, false, false, true, office::cleanText(columns[i].title));
            m_xml += "</w:tr>";
        }
        m_document.write(m_xml);
        return true;
    }

    bool writeRow(const ExportRow& row) override
    {
        m_xml.clear();
        // Without a title row the table opens here, with the first data row.
        if (!m_tableStarted)
            startTable();
        m_xml += "<w:tr>";
        // Data rows are counted from 0, so the first, third, fifth and later odd-numbered data
        // rows are shaded; the title row does not count.
        const bool band = m_dataRows % 2 == 0;
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            // A row shorter than the columns is padded with empty values, and m_value is
            // overwritten for each cell.
            office::officeValueOf(i < row.size() ? row[i] : ExportValue(), m_columns[i], m_options,
                                  m_value);
            const bool number = m_value.kind == OfficeValue::Kind::Number ||
                                m_value.kind == OfficeValue::Kind::Currency;
            cell(i, band, number, false, m_value.text);
        }
        m_xml += "</w:tr>";
        m_document.write(m_xml);
        ++m_dataRows;
        return true;
    }

    bool finish() override
    {
        // Word wants a paragraph after a table, and a table needs a row.
        m_xml = m_tableStarted ? "</w:tbl><w:p/>" : "<w:p/>";
        const std::string shortSide = std::to_string(kPageShort);
        const std::string longSide = std::to_string(kPageLong);
        const std::string margin = std::to_string(kMargin);
        // Landscape swaps the sides, giving w:w 16838 and w:h 11906 with a landscape orient.
        // Header and footer sit 567 twips, about 1 cm, from the page edge.
        m_xml += "<w:sectPr><w:pgSz w:w=\"" + (m_landscape ? longSide : shortSide) + "\" w:h=\"" +
                 (m_landscape ? shortSide : longSide) + "\"" +
                 (m_landscape ? " w:orient=\"landscape\"" : "") + "/><w:pgMar w:top=\"" + margin +
                 "\" w:right=\"" + margin + "\" w:bottom=\"" + margin + "\" w:left=\"" + margin +
                 "\" w:header=\"567\" w:footer=\"567\" w:gutter=\"0\"/></w:sectPr>"
                 "</w:body></w:document>";
        m_document.write(m_xml);
        // The document entry must be closed before it is added. The chain stops at the first step
        // that fails, leaving the reason in m_error.
        return m_document.close(m_error) &&
               m_package.add("[Content_Types].xml", kContentTypes, m_error) &&
               m_package.add("_rels/.rels", kPackageRelations, m_error) &&
               m_package.add("word/_rels/document.xml.rels", kDocumentRelations, m_error) &&
               m_package.add("word/styles.xml", styles(m_columns.size()), m_error) &&
               m_package.addFile("word/document.xml", m_document.path(), m_error) &&
               m_package.close(m_error);
    }

private:
    void startTable()
    {
        static const std::string border = " w:val=\"single\" w:sz=\"4\" w:space=\"0\" "
                                          "w:color=\"000000\"/>";
        // The table is as wide as the summed column widths, in dxa (twips), with single black
        // borders around and between all cells.
        m_xml += "<w:tbl><w:tblPr><w:tblW w:w=\"" + std::to_string(m_tableWidth) +
                 "\" w:type=\"dxa\"/><w:tblBorders>";
        for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
            m_xml += std::string("<w:") + side + border;
        // Fixed layout keeps the grid widths instead of fitting the columns to their content; each
        // cell gets 57 twips of padding on the left and right.
        m_xml += "</w:tblBorders><w:tblLayout w:type=\"fixed\"/><w:tblCellMar>"
                 "<w:left w:w=\"57\" w:type=\"dxa\"/><w:right w:w=\"57\" w:type=\"dxa\"/>"
                 "</w:tblCellMar></w:tblPr><w:tblGrid>";
        for (const std::string& width : m_widths)
            m_xml += "<w:gridCol w:w=\"" + width + "\"/>";
        m_xml += "</w:tblGrid>";
        m_tableStarted = true;
    }

    // A cell of one paragraph; tabs and line breaks become Word's own.
    void cell(std::size_t column, bool shaded, bool right, bool bold, std::string_view text)
    {
        m_xml += "<w:tc><w:tcPr><w:tcW w:w=\"" + m_widths[column] + "\" w:type=\"dxa\"/>";
        if (shaded)
            m_xml += std::string("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"") +
                     office::kBandHex + "\"/>";
        m_xml += "</w:tcPr><w:p>";
        if (right)
            m_xml += "<w:pPr><w:jc w:val=\"right\"/></w:pPr>";
        // An empty text leaves a paragraph without a run.
        if (!text.empty()) {
            m_xml += bold ? "<w:r><w:rPr><w:b/></w:rPr>" : "<w:r>";
            // The text is split at each tab or line feed: "a", tab, "b", line feed gives the text
            // a, a tab, the text b and a break. Adjacent separators produce no empty w:t, and i =
            // end + 1 past the last character ends the loop.
            for (std::size_t i = 0; i < text.size();) {
                const std::size_t end = std::min(text.find_first_of("\t\n", i), text.size());
                if (end > i) {
                    // The preserve attribute keeps the leading and trailing blanks of each piece.
                    m_xml += "<w:t xml:space=\"preserve\">";
                    office::appendEscaped(m_xml, text.substr(i, end - i));
                    m_xml += "</w:t>";
                }
                if (end < text.size())
                    m_xml += text[end] == '\t' ? "<w:tab/>" : "<w:br/>";
                i = end + 1;
            }
            m_xml += "</w:r>";
        }
        m_xml += "</w:p></w:tc>";
    }

    ExportOptions m_options;
    std::vector<ExportColumn> m_columns;
    std::vector<std::string> m_widths; // twips
    int m_tableWidth = 0;
    office::ZipPackage m_package;
    office::StreamedEntry m_document;
    std::string m_xml;
    bool m_landscape = false;
    bool m_tableStarted = false;
    long long m_dataRows = 0;
    OfficeValue m_value;
};

} // namespace

std::unique_ptr<TableWriter> makeDocxWriter(const ExportOptions& options)
{
    return std::make_unique<DocxWriter>(options);
}

} // namespace exchange
