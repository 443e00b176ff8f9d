#include "exchange/ExchangeTexts.h"
#include "exchange/TextEncoding.h"
#include "exchange/export/ByteFile.h"
#include "exchange/export/ValueText.h"
#include "exchange/export/Writers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace exchange {

namespace {

// Where the two worksheet formats differ.
struct WorksheetKind
{
    uint16_t version;        // in the BOF record
    long long rows;          // the most the program's sheet holds
    std::size_t labelLength; // the most characters of a label, without its prefix
    bool countedLabels;      // the text after a length byte, not closed by a zero
};

// Lotus 1-2-3 Release 1A: 2048 rows; a label with its prefix and closing
// zero fills at most 240 bytes.
constexpr WorksheetKind kWks{0x0404, 2048, 238, false};
// Quattro Pro for DOS: 8192 rows, cell entries of up to 254 characters; it
// writes a label as its prefix and the text with a length byte in front.
constexpr WorksheetKind kWq1{0x5120, 8192, 254, true};

enum Opcode : uint16_t
{
    kBof = 0x00,
    kEof = 0x01,
    kRange = 0x06,
    kColumnWidth = 0x08,
    kInteger = 0x0D,
    kNumber = 0x0E,
    kLabel = 0x0F,
};

// The cell format byte: protection (bit 7, off), the kind (bits 4-6) and
// the decimals or, for kind 7, which other format (bits 0-3).
constexpr uint8_t kFixedTwoDecimals = 0x02;
constexpr uint8_t kGeneral = 0x71;
constexpr uint8_t kDayMonthYear = 0x72;
constexpr uint8_t kDefault = 0x7F;

constexpr int kColumns = 256;

int characters(const std::string& text)
{
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The worksheet of Lotus 1-2-3 (WKS) and Quattro Pro for DOS (WQ1): a
// sequence of records, each its opcode, its length and its body, numbers
// little-endian. Texts are labels in Windows-1252 with the prefix "'"
// (left-aligned), cut to what the format holds; whole numbers are INTEGER
// records, others NUMBER records, amounts with two decimals, dates as day
// counts in the day-month-year format. The RANGE record at the start needs
// the last row, so the cells are collected and written at the end.
class LotusWriter final : public TableWriter
{
public:
    LotusWriter(const ExportOptions& options, WorksheetKind kind)
        : m_options(options), m_kind(kind), m_ansi("WINDOWS-1252")
    {}

    bool begin(const std::string& path, const std::vector<ExportColumn>& columns) override
    {
        if (!m_ansi.isValid())
            return fail(m_ansi.error());
        if (columns.size() > kColumns)
            return fail(choose("Das Arbeitsblatt fasst höchstens %1 Spalten.",
                               "The worksheet holds at most %1 columns.",
                               {std::to_string(kColumns)}));
        m_columns = columns;
        if (!m_file.open(path, m_error))
            return false;
        if (m_options.titles) {
            for (std::size_t i = 0; i < columns.size(); ++i)
                label(i, columns[i].title);
            ++m_row;
        }
        return true;
    }

    bool writeRow(const ExportRow& row) override
    {
        if (m_row >= m_kind.rows)
            return fail(choose("Das Arbeitsblatt fasst höchstens %1 Zeilen.",
                               "The worksheet holds at most %1 rows.",
                               {std::to_string(m_kind.rows)}));
        for (std::size_t i = 0; i < m_columns.size() && i < row.size(); ++i) {
            const ExportValue& value = row[i];
            switch (value.kind) {
            case ExportValue::Kind::Empty:
                break;
            case ExportValue::Kind::Integer:
                whole(i, value.integer);
                break;
            case ExportValue::Kind::Number:
                if (!std::isfinite(value.number))
                    break;
                if (m_columns[i].type == store::FieldType::Currency)
                    number(i, value.number, kFixedTwoDecimals);
                else
                    number(i, value.number, kGeneral);
                break;
            case ExportValue::Kind::Date:
                number(i, std::floor(value.date), kDayMonthYear);
                break;
            case ExportValue::Kind::Text:
            case ExportValue::Kind::Boolean:
                label(i, valueText(value, m_columns[i].type, m_options));
                break;
            }
        }
        ++m_row;
        return true;
    }

    bool finish() override
    {
        std::string head;
        append16(head, kBof);
        append16(head, 2);
        append16(head, m_kind.version);
        const uint16_t lastColumn =
            static_cast<uint16_t>(m_columns.empty() ? 0 : m_columns.size() - 1);
        append16(head, kRange);
        append16(head, 8);
        if (m_row == 0 || m_columns.empty()) {
            // An empty sheet: -1 for the columns and rows.
            for (int k = 0; k < 4; ++k)
                append16(head, 0xFFFF);
        } else {
            append16(head, 0);
            append16(head, 0);
            append16(head, lastColumn);
            append16(head, static_cast<uint16_t>(m_row - 1));
        }
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            append16(head, kColumnWidth);
            append16(head, 3);
            append16(head, static_cast<uint16_t>(i));
            head += static_cast<char>(widthOf(m_columns[i]));
        }
        m_file.write(head);
        m_file.write(m_cells);
        std::string end;
        append16(end, kEof);
        append16(end, 0);
        m_file.write(end);
        return m_file.close(m_error);
    }

private:
    int widthOf(const ExportColumn& column) const
    {
        int width = 10;
        if (column.type == store::FieldType::Text)
            width = std::clamp(column.width + 1, 4, 40);
        else if (column.type == store::FieldType::Currency ||
                 column.type == store::FieldType::Float)
            width = 14;
        if (m_options.titles)
            width = std::max(width, characters(column.title) + 1);
        return std::min(width, 240);
    }

    static void append16(std::string& out, uint16_t value)
    {
        out += static_cast<char>(value & 0xFF);
        out += static_cast<char>(value >> 8);
    }

    void cellHeader(Opcode opcode, std::size_t bodyLength, uint8_t format, std::size_t column)
    {
        append16(m_cells, opcode);
        append16(m_cells, static_cast<uint16_t>(bodyLength));
        m_cells += static_cast<char>(format);
        append16(m_cells, static_cast<uint16_t>(column));
        append16(m_cells, static_cast<uint16_t>(m_row));
    }

    void whole(std::size_t column, int64_t value)
    {
        if (value < INT16_MIN || value > INT16_MAX) {
            number(column, static_cast<double>(value), kGeneral);
            return;
        }
        cellHeader(kInteger, 7, kGeneral, column);
        append16(m_cells, static_cast<uint16_t>(static_cast<int16_t>(value)));
    }

    void number(std::size_t column, double value, uint8_t format)
    {
        cellHeader(kNumber, 13, format, column);
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        for (int k = 0; k < 8; ++k)
            m_cells += static_cast<char>((bits >> (8 * k)) & 0xFF);
    }

    void label(std::size_t column, const std::string& text)
    {
        // A cell holds one line: a line break or tab becomes a blank.
        std::string line;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                continue;
            line += c == '\r' || c == '\n' || c == '\t' ? ' ' : c;
        }
        m_bytes.clear();
        m_ansi.encode(line, m_bytes);
        m_bytes.erase(std::remove(m_bytes.begin(), m_bytes.end(), '\0'), m_bytes.end());
        if (m_bytes.size() > m_kind.labelLength)
            m_bytes.resize(m_kind.labelLength);
        cellHeader(kLabel, 5 + 1 + m_bytes.size() + 1, kDefault, column);
        m_cells += '\'';
        if (m_kind.countedLabels)
            m_cells += static_cast<char>(m_bytes.size());
        m_cells += m_bytes;
        if (!m_kind.countedLabels)
            m_cells += '\0';
    }

    ExportOptions m_options;
    WorksheetKind m_kind;
    TextEncoder m_ansi;
    ByteFile m_file;
    std::vector<ExportColumn> m_columns;
    long long m_row = 0; // the next row, counted from 0
    std::string m_cells;
    std::string m_bytes;
};

} // namespace

std::unique_ptr<TableWriter> makeWksWriter(const ExportOptions& options)
{
    return std::make_unique<LotusWriter>(options, kWks);
}

std::unique_ptr<TableWriter> makeQuattroProWriter(const ExportOptions& options)
{
    return std::make_unique<LotusWriter>(options, kWq1);
}

} // namespace exchange
