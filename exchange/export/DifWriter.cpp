#include "exchange/NumberText.h"
#include "exchange/TextEncoding.h"
#include "exchange/export/ByteFile.h"
#include "exchange/export/ValueText.h"
#include "exchange/export/Writers.h"

#include <cmath>
#include <cstdio>

namespace exchange {

namespace {

// DIF, the data interchange format, in the options' encoding: a header
// that counts columns and rows, then per row BOT and one value each, numbers
// as "0,value" with "V", everything else as "1,0" with the quoted text.
// Dates are texts as the text formats write them: DIF has no date type, and
// a bare day count would show as a number. The header needs the row count,
// so the rows are collected and the file is written at the end.
class DifWriter final : public TableWriter
{
public:
    explicit DifWriter(const ExportOptions& options)
        : m_options(options), m_encoder(options.encoding)
    {}

    bool begin(const std::string& path, const std::vector<ExportColumn>& columns) override
    {
        if (!m_encoder.isValid())
            return fail(m_encoder.error());
        m_columns = columns;
        if (!m_file.open(path, m_error))
            return false;
        if (m_options.titles) {
            m_body += "-1,0\r\nBOT\r\n";
            for (const ExportColumn& column : columns)
                text(column.title);
            ++m_rows;
        }
        return true;
    }

    bool writeRow(const ExportRow& row) override
    {
        m_body += "-1,0\r\nBOT\r\n";
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            const ExportValue value = i < row.size() ? row[i] : ExportValue();
            if (value.kind == ExportValue::Kind::Number && std::isfinite(value.number)) {
                m_body += "0," + shortestNumber(value.number) + "\r\nV\r\n";
            } else if (value.kind == ExportValue::Kind::Integer) {
                m_body += "0," + std::to_string(value.integer) + "\r\nV\r\n";
            } else {
                text(valueText(value, m_columns[i].type, m_options));
            }
        }
        ++m_rows;
        return true;
    }

    bool finish() override
    {
        std::string head = "TABLE\r\n0,1\r\n";
        head += quoted(m_options.tableName);
        head += "VECTORS\r\n0," + std::to_string(m_columns.size()) + "\r\n\"\"\r\n";
        head += "TUPLES\r\n0," + std::to_string(m_rows) + "\r\n\"\"\r\n";
        head += "DATA\r\n0,0\r\n\"\"\r\n";
        write(head);
        m_body += "-1,0\r\nEOD\r\n";
        write(m_body);
        return m_file.close(m_error);
    }

private:
    void text(const std::string& value)
    {
        m_body += "1,0\r\n";
        m_body += quoted(value);
    }

    // The text in quotes on a line of its own, its quotes doubled. A line
    // break would end the value and becomes a blank.
    static std::string quoted(const std::string& text)
    {
        std::string out = "\"";
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '"') {
                out += "\"\"";
            } else if (c == '\r' || c == '\n') {
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                    ++i;
                out += ' ';
            } else {
                out += c;
            }
        }
        out += "\"\r\n";
        return out;
    }

    void write(const std::string& text)
    {
        m_bytes.clear();
        m_encoder.encode(text, m_bytes);
        m_file.write(m_bytes);
    }

    ExportOptions m_options;
    TextEncoder m_encoder;
    ByteFile m_file;
    std::vector<ExportColumn> m_columns;
    long long m_rows = 0;
    std::string m_body;
    std::string m_bytes;
};

} // namespace

std::unique_ptr<TableWriter> makeDifWriter(const ExportOptions& options)
{
    return std::make_unique<DifWriter>(options);
}

} // namespace exchange
