#include "exchange/NumberText.h"
#include "exchange/export/ByteFile.h"
#include "exchange/export/ValueText.h"
#include "exchange/export/Writers.h"

#include <cmath>
#include <cstdio>

namespace exchange {

namespace {

// A page with one table, UTF-8. Odd data rows are tinted, the title row is
// bold. Numbers and dates carry their value in sdval/sdnum as well, the
// attributes spreadsheet programs (and the program's own import) read, so
// that they come back as numbers and dates, not as texts.
class HtmlWriter final : public TableWriter
{
public:
    explicit HtmlWriter(const ExportOptions& options) : m_options(options) {}

    bool begin(const std::string& path, const std::vector<ExportColumn>& columns) override
    {
        m_columns = columns;
        if (!m_file.open(path, m_error))
            return false;
        std::string head = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
        appendEscaped(head, m_options.tableName);
        head += "</title>\n<style>\n"
                "table { border-collapse: collapse; font-family: Arial, sans-serif; "
                "font-size: 10pt; }\n"
                "th, td { border: 1px solid #c0c0c0; padding: 2px 6px; vertical-align: top; }\n"
                "th { font-weight: bold; text-align: left; }\n"
                "td.number { text-align: right; }\n"
                "</style>\n</head>\n<body>\n<table border=\"1\">\n";
        if (m_options.titles) {
            head += "<thead>\n<tr>";
            for (const ExportColumn& column : columns) {
                head += "<th>";
                appendEscaped(head, column.title);
                head += "</th>";
            }
            head += "</tr>\n</thead>\n";
        }
        head += "<tbody>\n";
        m_file.write(head);
        return true;
    }

    bool writeRow(const ExportRow& row) override
    {
        ++m_rows;
        // Inline, so that programs that ignore style sheets show the tint too.
        m_line = m_rows % 2 == 1 ? "<tr style=\"background-color: #f0fbff\">" : "<tr>";
        for (std::size_t i = 0; i < m_columns.size(); ++i)
            cell(i < row.size() ? row[i] : ExportValue(), m_columns[i].type);
        m_line += "</tr>\n";
        m_file.write(m_line);
        return true;
    }

    bool finish() override
    {
        m_file.write("</tbody>\n</table>\n</body>\n</html>\n");
        return m_file.close(m_error);
    }

private:
    void cell(const ExportValue& value, store::FieldType type)
    {
        std::string number;
        // "language;format language;format code"; the amounts' code is
        // English (a decimal point), the dates' German (TT.MM.JJJJ), the
        // language in which spreadsheet programs read that pattern as a date.
        std::string format;
        switch (value.kind) {
        case ExportValue::Kind::Number:
            if (std::isfinite(value.number)) {
                number = shortestNumber(value.number);
                format = type == store::FieldType::Currency ? "1033;0;0.00" : "1033;0;General";
            }
            break;
        case ExportValue::Kind::Integer:
            number = std::to_string(value.integer);
            format = "1033;0;0";
            break;
        case ExportValue::Kind::Date:
            number = shortestNumber(std::floor(value.date));
            format = std::string("1031;1031;TT") + m_options.dateSeparator + "MM" +
                     m_options.dateSeparator + "JJJJ";
            break;
        default:
            break;
        }
        if (!format.empty()) {
            m_line += "<td class=\"number\" sdval=\"";
            m_line += number;
            m_line += "\" sdnum=\"";
            m_line += format;
            m_line += "\">";
        } else {
            m_line += "<td>";
        }
        appendEscaped(m_line, valueText(value, type, m_options));
        m_line += "</td>";
    }

    // Markup characters as entities, line breaks as <br>.
    static void appendEscaped(std::string& out, const std::string& text)
    {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\r':
                if (i + 1 < text.size() && text[i + 1] == '\n')
                    ++i;
                out += "<br>";
                break;
            case '\n':
                out += "<br>";
                break;
            case '\t':
                out += c;
                break;
            default:
                // Other control characters are not allowed in HTML text.
                if (static_cast<unsigned char>(c) >= 0x20)
                    out += c;
                break;
            }
        }
    }

    ExportOptions m_options;
    ByteFile m_file;
    std::vector<ExportColumn> m_columns;
    std::string m_line;
    long long m_rows = 0;
};

} // namespace

std::unique_ptr<TableWriter> makeHtmlWriter(const ExportOptions& options)
{
    return std::make_unique<HtmlWriter>(options);
}

} // namespace exchange
