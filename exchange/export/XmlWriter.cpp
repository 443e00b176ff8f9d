#include "dtazv/TextCodec.h"
#include "exchange/export/ByteFile.h"
#include "exchange/export/ValueText.h"
#include "exchange/export/Writers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace exchange {

namespace {

// The characters XML allows to begin a name, and those within one.
bool isNameStart(char32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || c == 0x200C ||
           c == 0x200D || (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) ||
           (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameCharacter(char32_t c)
{
    return isNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || c == 0x203F || c == 0x2040;
}

// A column title as an element name: blanks and other characters a name
// cannot hold become "_", and a name that would begin with a digit or
// with "xml" (reserved) gets a "_" in front.
std::string elementName(const std::string& title)
{
    std::string name;
    std::size_t i = 0;
    while (i < title.size()) {
        const std::size_t start = i;
        const char32_t c = dtazv::text::decodeNext(title, i);
        if (c != 0xFFFD && isNameCharacter(c))
            name.append(title, start, i - start);
        else
            name += '_';
    }
    std::size_t first = 0;
    if (name.empty() || !isNameStart(dtazv::text::decodeNext(name, first)))
        name.insert(0, "_");
    std::string lower = name.substr(0, 3);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(c | 0x20); });
    if (lower == "xml")
        name.insert(0, "_");
    return name;
}

// An XML file in UTF-8 in the shape database programs give one table:
//   <dataroot>
//     <Zahlung><Name>...</Name><BETRAG>1250.50</BETRAG>...</Zahlung>
//   </dataroot>
// The root is <dataroot> whatever the table's name; each row is an element
// named after the table, each value one named after its column's title.
// Every row holds every column, an empty value as an empty element, so that
// readers that take the first row as the pattern see all columns. Values
// are written as XML Schema types read them: numbers with a point, dates
// ISO (2026-12-18), Booleans true and false.
class XmlWriter final : public TableWriter
{
public:
    explicit XmlWriter(const ExportOptions& options) : m_options(options) {}

    bool begin(const std::string& path, const std::vector<ExportColumn>& columns) override
    {
        m_columns = columns;
        for (const ExportColumn& column : columns) {
            std::string name = elementName(column.title);
            // Two titles that become the same name are told apart.
            const std::string base = name;
            for (int n = 2; std::find(m_names.begin(), m_names.end(), name) != m_names.end(); ++n)
                name = base + "_" + std::to_string(n);
            m_names.push_back(name);
        }
        m_row = elementName(m_options.tableName);
        if (!m_file.open(path, m_error))
            return false;
        m_file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dataroot>\n");
        return true;
    }

    bool writeRow(const ExportRow& row) override
    {
        m_line = "  <" + m_row + ">\n";
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            m_text.clear();
            valueOf(i < row.size() ? row[i] : ExportValue(), m_columns[i].type);
            m_line += "    <" + m_names[i];
            if (m_text.empty())
                m_line += "/>\n";
            else
                m_line += ">" + m_text + "</" + m_names[i] + ">\n";
        }
        m_line += "  </" + m_row + ">\n";
        m_file.write(m_line);
        return true;
    }

    bool finish() override
    {
        m_file.write("</dataroot>\n");
        return m_file.close(m_error);
    }

private:
    void valueOf(const ExportValue& value, store::FieldType type)
    {
        char number[64];
        switch (value.kind) {
        case ExportValue::Kind::Empty:
            return;
        case ExportValue::Kind::Integer:
            m_text = std::to_string(value.integer);
            return;
        case ExportValue::Kind::Number:
            if (std::isfinite(value.number)) {
                std::snprintf(number, sizeof number,
                              type == store::FieldType::Currency ? "%.2f" : "%.15g", value.number);
                m_text = number;
            }
            return;
        case ExportValue::Kind::Boolean:
            m_text = value.flag ? "true" : "false";
            return;
        case ExportValue::Kind::Date:
            m_text = isoDateText(value.date);
            return;
        case ExportValue::Kind::Text:
            escape(value.text);
            return;
        }
    }

    // Markup characters as entities; a carriage return as a reference, as
    // a parser would turn a bare one into a line feed; the control
    // characters XML does not allow are left out.
    void escape(const std::string& text)
    {
        for (const char c : text) {
            switch (c) {
            case '&':
                m_text += "&amp;";
                break;
            case '<':
                m_text += "&lt;";
                break;
            case '>':
                m_text += "&gt;";
                break;
            case '\r':
                m_text += "&#13;";
                break;
            case '\n':
            case '\t':
                m_text += c;
                break;
            default:
                if (static_cast<unsigned char>(c) >= 0x20)
                    m_text += c;
                break;
            }
        }
    }

    ExportOptions m_options;
    ByteFile m_file;
    std::vector<ExportColumn> m_columns;
    std::vector<std::string> m_names;
    std::string m_row;
    std::string m_line;
    std::string m_text;
};

} // namespace

std::unique_ptr<TableWriter> makeXmlWriter(const ExportOptions& options)
{
    return std::make_unique<XmlWriter>(options);
}

} // namespace exchange
