/*
 * Writes the table into an OpenDocument text document on an A4 page, portrait or landscape. begin
 * picks the orientation from the column count, writes the content head with the automatic styles
 * and, only when titles are wanted, opens the table with its header rows. writeRow opens the table
 * itself if that has not happened yet, then writes bordered cells, numbers right-aligned and every
 * other row shaded. finish closes the table, or writes an empty paragraph if none was opened, and
 * packs the mimetype, manifest, styles.xml (built from the orientation and column count) and
 * content.xml. m_tableStarted links these three steps.
 */
#include "exchange/NumberText.h"
#include "exchange/export/OfficeFiles.h"
#include "exchange/export/Writers.h"

#include <cstdio>

namespace exchange {

namespace {

using office::OfficeValue;

constexpr const char* kMimeType = "application/vnd.oasis.opendocument.text";
// A table of more columns than this gets a landscape page and a smaller font.
constexpr std::size_t kPortraitColumns = 6;
// On all four sides, both in styles.xml and in the table width.
constexpr double kMargin = 1.5; // cm

std::string centimetres(double value)
{
    return fixedNumber(value, 2) + "cm";
}

// styles.xml: the page, and the font of every paragraph.
std::string styles(bool landscape, std::size_t columns)
{
    // The size is set on the default paragraph style, so it reaches every paragraph, table cells
    // included.
    const std::string size = std::to_string(office::documentFontPoints(columns)) + "pt";
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles";
    xml += office::kOdfNamespaces;
    xml += "><office:styles><style:default-style style:family=\"paragraph\">"
           "<style:text-properties fo:font-family=\"Arial\" fo:font-size=\"" +
           size + "\" style:font-size-asian=\"" + size + "\" style:font-size-complex=\"" + size +
           "\"/></style:default-style>"
           "<style:style style:name=\"Standard\" style:family=\"paragraph\" "
           "style:class=\"text\"/></office:styles>"
           "<office:automatic-styles><style:page-layout style:name=\"pm1\">"
           "<style:page-layout-properties fo:page-width=\"" +
           std::string(landscape ? "29.7cm" : "21cm") + "\" fo:page-height=\"" +
           (landscape ? "21cm" : "29.7cm") + "\" style:print-orientation=\"" +
           (landscape ? "landscape" : "portrait") + "\" fo:margin-top=\"" + centimetres(kMargin) +
           "\" fo:margin-bottom=\"" + centimetres(kMargin) + "\" fo:margin-left=\"" +
           centimetres(kMargin) + "\" fo:margin-right=\"" + centimetres(kMargin) +
           "\"/></style:page-layout></office:automatic-styles>"
           "<office:master-styles><style:master-page style:name=\"Standard\" "
           "style:page-layout-name=\"pm1\"/></office:master-styles></office:document-styles>";
    return xml;
}

// An OpenDocument text holding the table: the titles as header rows, which
// repeat on every page, and every other data row shaded. content.xml is
// written row by row into a file beside the target.
class OdtWriter final : public TableWriter
{
public:
    explicit OdtWriter(const ExportOptions& options) : m_options(options) {}

    bool begin(const std::string& path, const std::vector<ExportColumn>& columns) override
    {
        m_columns = columns;
        // Seven columns or more give a landscape page; seven columns also get an 8 pt font.
        m_landscape = columns.size() > kPortraitColumns;
        if (!m_package.open(path, m_error) || !m_content.open(path + ".content.xml", m_error))
            return false;
        m_xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content";
        m_xml += office::kOdfNamespaces;
        m_xml += ">";
        // The styles must come before office:body and need m_columns and m_landscape, set above.
        automaticStyles();
        m_xml += "<office:body><office:text>";
        m_content.write(m_xml);
        // Cleared because the title part below appends to the buffer.
        m_xml.clear();
        if (m_options.titles) {
            // With titles the table opens here, so the header rows follow the column declarations
            // directly.
            startTable();
            m_xml += "<table:table-header-rows><table:table-row>";
            for (const ExportColumn& column : columns)
                cell("Ze", "Ti", office::cleanText(column.title));
            m_xml += "</table:table-row></table:table-header-rows>";
            m_content.write(m_xml);
        }
        return true;
    }

    bool writeRow(const ExportRow& row) override
    {
        m_xml.clear();
        // Without titles the first data row opens the table.
        if (!m_tableStarted)
            startTable();
        m_xml += "<table:table-row>";
        // The first data row is shaded, then every other one.
        const char* style = m_dataRows % 2 == 0 ? "ZeB" : "Ze";
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            // A row shorter than the columns gets empty cells.
            office::officeValueOf(i < row.size() ? row[i] : ExportValue(), m_columns[i], m_options,
                                  m_value);
            const bool number = m_value.kind == OfficeValue::Kind::Number ||
                                m_value.kind == OfficeValue::Kind::Currency;
            // Numbers and amounts are right-aligned; dates and texts use the plain paragraph.
            cell(style, number ? "Za" : "Standard", m_value.text);
        }
        m_xml += "</table:table-row>";
        m_content.write(m_xml);
        ++m_dataRows;
        return true;
    }

    bool finish() override
    {
        // Without titles or rows there is no table, which needs a row.
        m_xml = m_tableStarted ? "</table:table>" : "<text:p/>";
        m_xml += "</office:text></office:body></office:document-content>";
        m_content.write(m_xml);
        // The content file is closed before it is added, because the package reads it only at its
        // close; the chain stops at the first failure with m_error set.
        return m_content.close(m_error) && m_package.add("mimetype", kMimeType, m_error, true) &&
               m_package.add("META-INF/manifest.xml", office::odfManifest(kMimeType), m_error) &&
               m_package.add("styles.xml", styles(m_landscape, m_columns.size()), m_error) &&
               m_package.addFile("content.xml", m_content.path(), m_error) &&
               m_package.close(m_error);
    }

private:
    // Column widths in proportion to what the columns show, filling the
    // width between the margins.
    void automaticStyles()
    {
        // Width between the margins: 29.7 - 3 = 26.7 cm landscape, 21 - 3 = 18 cm portrait.
        const double width = (m_landscape ? 29.7 : 21.0) - 2 * kMargin;
        constexpr double kPointsPerCentimetre = 72 / 2.54;
        // The widths are worked out in points, at the table's type size, and turned back into
        // centimetres below; 18 cm is about 510 points.
        const std::vector<double> widths =
            office::documentColumnWidths(m_columns, m_options, width * kPointsPerCentimetre);
        m_xml += "<office:automatic-styles><style:style style:name=\"Ta\" style:family=\"table\">"
                 "<style:table-properties style:width=\"" +
                 centimetres(width) + "\" table:align=\"margins\"/></style:style>";
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            m_xml += "<style:style style:name=\"Sp" + std::to_string(i + 1) +
                     "\" style:family=\"table-column\"><style:table-column-properties "
                     "style:column-width=\"" +
                     centimetres(widths[i] / kPointsPerCentimetre) + "\"/></style:style>";
        }
        // Left open so that ZeB can add its background before the tag closes.
        const std::string cell = "style:family=\"table-cell\"><style:table-cell-properties "
                                 "fo:padding=\"0.05cm\" fo:border=\"0.5pt solid #000000\"";
        m_xml += "<style:style style:name=\"Ze\" " + cell + "/></style:style>";
        m_xml += "<style:style style:name=\"ZeB\" " + cell + " fo:background-color=\"#" +
                 office::kBandHex + "\"/></style:style>";
        m_xml += "<style:style style:name=\"Ti\" style:family=\"paragraph\" "
                 "style:parent-style-name=\"Standard\"><style:text-properties "
                 "fo:font-weight=\"bold\" style:font-weight-asian=\"bold\" "
                 "style:font-weight-complex=\"bold\"/></style:style>"
                 "<style:style style:name=\"Za\" style:family=\"paragraph\" "
                 "style:parent-style-name=\"Standard\"><style:paragraph-properties "
                 "fo:text-align=\"end\"/></style:style></office:automatic-styles>";
    }

    // Appends to m_xml; the caller writes the buffer.
    void startTable()
    {
        m_xml += "<table:table table:name=\"";
        office::appendEscaped(m_xml, office::sheetName(m_options));
        m_xml += "\" table:style-name=\"Ta\">";
        for (std::size_t i = 0; i < m_columns.size(); ++i)
            m_xml += "<table:table-column table:style-name=\"Sp" + std::to_string(i + 1) + "\"/>";
        m_tableStarted = true;
    }

    // Every line break becomes a line break inside one paragraph, not a paragraph per line as in
    // the spreadsheet.
    void cell(const char* style, const char* paragraph, std::string_view text)
    {
        m_xml += std::string("<table:table-cell table:style-name=\"") + style +
                 "\"><text:p text:style-name=\"" + paragraph + "\">";
        office::appendOdfText(m_xml, text);
        m_xml += "</text:p></table:table-cell>";
    }

    ExportOptions m_options;
    std::vector<ExportColumn> m_columns;
    office::ZipPackage m_package;
    office::StreamedEntry m_content;
    std::string m_xml;
    bool m_landscape = false;
    // Set by startTable; decides whether writeRow opens the table and what finish closes.
    bool m_tableStarted = false;
    long long m_dataRows = 0;
    // Reused for every cell.
    OfficeValue m_value;
};

} // namespace

std::unique_ptr<TableWriter> makeOdtWriter(const ExportOptions& options)
{
    return std::make_unique<OdtWriter>(options);
}

} // namespace exchange
