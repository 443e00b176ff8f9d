/*
 * Writes a table as SYLK text, encoding each record into the options' encoding before it reaches
 * the file. begin writes the header: three number-format P records, one column-width F record per
 * column, and, when titles are on, one text cell per title in row 1. writeRow takes the next row
 * number and emits a C record for each cell with a value, preceded by an F record choosing the
 * amount or date format where needed. finish writes the closing E record, and m_row is the 1-based
 * row counter that format and cell both stamp into their records.
 */
#include "exchange/NumberText.h"
#include "exchange/TextEncoding.h"
#include "exchange/export/ByteFile.h"
#include "exchange/export/ValueText.h"
#include "exchange/export/Writers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace exchange {

namespace {

// The number formats the file defines, in the order of its P records.
enum Picture
{
    // Each value is the position of its P record in the header that begin writes, so the header
    // and these numbers must stay in the same order.
    kGeneral = 0,
    kAmount = 1,
    kDate = 2,
};

// Counts UTF-8 characters by skipping continuation bytes: "Größe" has 7 bytes but 5 characters.
int characters(const std::string& text)
{
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// SYLK, the symbolic link format of spreadsheet programs, in the options'
// encoding: a C record per cell that has a value, numbers bare, texts
// quoted, amounts and dates as numbers with a format of their own.
class SylkWriter final : public TableWriter
{
public:
    explicit SylkWriter(const ExportOptions& options)
        : m_options(options), m_encoder(options.encoding)
    {}

    bool begin(const std::string& path, const std::vector<ExportColumn>& columns) override
    {
        // An unusable encoding fails before any file is opened.
        if (!m_encoder.isValid())
            return fail(m_encoder.error());
        m_columns = columns;
        if (!m_file.open(path, m_error))
            return false;
        const char separator = m_options.dateSeparator;
        std::string head = "ID;PTarvion;N;E\r\n"
                           "P;PGeneral\r\n"
                           "P;P0.00\r\n"
                           "P;Pdd";
        head += separator;
        head += "mm";
        head += separator;
        head += "yyyy\r\n";
        // The third column with width 12, for example, gets "F;W3 3 12".
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const std::string column = std::to_string(i + 1);
            head +=
                "F;W" + column + " " + column + " " + std::to_string(widthOf(columns[i])) + "\r\n";
        }
        record(head);
        if (m_options.titles) {
            ++m_row;
            for (std::size_t i = 0; i < columns.size(); ++i) {
                m_line.clear();
                cell(i, "K" + quoted(columns[i].title));
                record(m_line);
            }
        }
        return true;
    }

    bool writeRow(const ExportRow& row) override
    {
        ++m_row;
        m_line.clear();
        // A cell beyond the end of a short row gets no record at all, like an empty one.
        for (std::size_t i = 0; i < m_columns.size() && i < row.size(); ++i) {
            const ExportValue& value = row[i];
            switch (value.kind) {
            case ExportValue::Kind::Empty:
                break;
            case ExportValue::Kind::Number:
                // A non-finite number is left out, just like an empty cell.
                if (!std::isfinite(value.number))
                    break;
                if (m_columns[i].type == store::FieldType::Currency)
                    format(i, kAmount, "FF2R");
                cell(i, "K" + shortestNumber(value.number));
                break;
            case ExportValue::Kind::Integer:
                cell(i, "K" + std::to_string(value.integer));
                break;
            case ExportValue::Kind::Date:
                format(i, kDate, "FG0R");
                // Only the whole day is kept: floor turns 45000.75 into 45000, so the time of day
                // is dropped.
                cell(i, "K" + shortestNumber(std::floor(value.date)));
                break;
            case ExportValue::Kind::Text:
            case ExportValue::Kind::Boolean:
                cell(i, "K" + quoted(valueText(value, m_columns[i].type, m_options)));
                break;
            }
        }
        record(m_line);
        return true;
    }

    bool finish() override
    {
        record("E\r\n");
        return m_file.close(m_error);
    }

private:
    // A Text column of width 80 titled "Customer" gets 50. A Date column titled "First order date"
    // gets 16 when titles are on, and 10 otherwise.
    int widthOf(const ExportColumn& column) const
    {
        int width = 10;
        if (column.type == store::FieldType::Text)
            width = std::clamp(column.width, 4, 50);
        else if (column.type == store::FieldType::Currency ||
                 column.type == store::FieldType::Float)
            width = 14;
        if (m_options.titles)
            width = std::max(width, characters(column.title));
        return std::min(width, 255);
    }

    // Adds an F record that sets the picture and layout of one cell, whose column number X is
    // 1-based like cell's.
    void format(std::size_t column, Picture picture, const char* layout)
    {
        m_line += "F;P" + std::to_string(picture) + ";" + layout + ";Y" + std::to_string(m_row) +
                  ";X" + std::to_string(column + 1) + "\r\n";
    }

    void cell(std::size_t column, const std::string& value)
    {
        m_line += "C;Y" + std::to_string(m_row) + ";X" + std::to_string(column + 1) + ";" + value +
                  "\r\n";
    }

    // A text as a quoted value. A semicolon would end the field and is
    // doubled; a line break, which a record cannot hold, is written as the
    // escape sequence of its byte (ESC, high nibble + 0x20, low nibble +
    // 0x30), which spreadsheet programs decode.
    static std::string quoted(const std::string& text)
    {
        std::string out = "\"";
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == ';') {
                out += ";;";
            } else if (c == '\r' || c == '\n') {
                // A CRLF pair becomes one escape, not two. Other control bytes except tab are
                // dropped, while bytes from 0x80 up pass through so UTF-8 reaches the encoder
                // intact.
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                    ++i;
                out += "\x1B :";
            } else if (c == '\t' || static_cast<unsigned char>(c) >= 0x20) {
                out += c;
            }
        }
        out += '"';
        return out;
    }

    // Converts one or more complete records from UTF-8 into the options' encoding, reusing m_bytes
    // as the buffer.
    void record(const std::string& text)
    {
        m_bytes.clear();
        m_encoder.encode(text, m_bytes);
        m_file.write(m_bytes);
    }

    ExportOptions m_options;
    TextEncoder m_encoder;
    ByteFile m_file;
    std::vector<ExportColumn> m_columns;
    // Bumped in begin for the title row and in writeRow before each row, so data starts at row 2
    // when titles are on.
    long long m_row = 0;
    std::string m_line;
    std::string m_bytes;
};

} // namespace

std::unique_ptr<TableWriter> makeSylkWriter(const ExportOptions& options)
{
    return std::make_unique<SylkWriter>(options);
}

} // namespace exchange
