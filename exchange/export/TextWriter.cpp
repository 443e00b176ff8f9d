#include "exchange/TextEncoding.h"
#include "exchange/export/ByteFile.h"
#include "exchange/export/ValueText.h"
#include "exchange/export/Writers.h"

#include <algorithm>

namespace exchange {

namespace {

// The characters of a UTF-8 text.
std::size_t characters(std::string_view text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Delimited or fixed-width text, and CSV: one record per row, in the
// options' encoding.
class TextWriter final : public TableWriter
{
public:
    TextWriter(const ExportOptions& options) : m_options(options), m_encoder(options.encoding) {}

    bool begin(const std::string& path, const std::vector<ExportColumn>& columns) override
    {
        if (!m_encoder.isValid())
            return fail(m_encoder.error());
        m_columns = columns;
        if (m_options.fixedWidth) {
            for (const ExportColumn& column : columns)
                m_widths.push_back(widthOf(column));
        }
        if (!m_file.open(path, m_error))
            return false;
        if (m_options.titles) {
            std::vector<std::string> titles;
            for (const ExportColumn& column : columns)
                titles.push_back(column.title);
            record(titles, std::vector<bool>(columns.size(), true));
        }
        return true;
    }

    bool writeRow(const ExportRow& row) override
    {
        m_texts.clear();
        m_quotable.clear();
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            const ExportValue& value = i < row.size() ? row[i] : ExportValue();
            m_texts.push_back(valueText(value, m_columns[i].type, m_options));
            m_quotable.push_back(value.kind == ExportValue::Kind::Text);
        }
        record(m_texts, m_quotable);
        return true;
    }

    bool finish() override { return m_file.close(m_error); }

private:
    // The characters a fixed-width column takes: a text field's width, the
    // longest a value of the other kinds can be, the title's length at least.
    std::size_t widthOf(const ExportColumn& column) const
    {
        std::size_t width = 0;
        switch (column.type) {
        case store::FieldType::Text:
            width = static_cast<std::size_t>(column.width);
            break;
        case store::FieldType::AutoInc:
            width = 10;
            break;
        case store::FieldType::Float:
        case store::FieldType::Currency:
            width = 20;
            break;
        case store::FieldType::Date:
            width = 10;
            break;
        case store::FieldType::Boolean:
            width = std::max(characters(m_options.trueText), characters(m_options.falseText));
            break;
        }
        return std::max(width, characters(column.title));
    }

    static bool isNumeric(store::FieldType type)
    {
        return type == store::FieldType::AutoInc || type == store::FieldType::Float ||
               type == store::FieldType::Currency;
    }

    void record(const std::vector<std::string>& texts, const std::vector<bool>& quotable)
    {
        m_line.clear();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (m_options.fixedWidth)
                fixedField(texts[i], i);
            else
                delimitedField(texts[i], quotable[i], i == 0);
        }
        m_line += m_options.recordEnd;
        m_bytes.clear();
        m_encoder.encode(m_line, m_bytes);
        m_file.write(m_bytes);
    }

    void fixedField(const std::string& text, std::size_t column)
    {
        const std::size_t width = m_widths[column];
        std::string value = text;
        for (char& c : value) {
            if (c == '\r' || c == '\n' || c == '\t')
                c = ' '; // a line break inside a value would end the record
        }
        const std::size_t length = characters(value);
        const std::string padding(length < width ? width - length : 0, ' ');
        if (isNumeric(m_columns[column].type))
            m_line += padding + value;
        else
            m_line += value + padding;
    }

    void delimitedField(const std::string& text, bool quotable, bool first)
    {
        if (!first)
            m_line += m_options.delimiter;
        const char qualifier = m_options.qualifier;
        // Without a qualifier, a value that holds the separator or a line
        // break is quoted all the same: written bare it would split the
        // record, and spreadsheet programs read the quotes.
        const bool needed = text.find(m_options.delimiter) != std::string::npos ||
                            text.find_first_of("\r\n") != std::string::npos ||
                            (qualifier && text.find(qualifier) != std::string::npos);
        if (!needed && !(qualifier && quotable)) {
            m_line += text;
            return;
        }
        const char quote = qualifier ? qualifier : '"';
        m_line += quote;
        for (char c : text) {
            if (c == quote)
                m_line += quote;
            m_line += c;
        }
        m_line += quote;
    }

    ExportOptions m_options;
    TextEncoder m_encoder;
    ByteFile m_file;
    std::vector<ExportColumn> m_columns;
    std::vector<std::size_t> m_widths;
    std::vector<std::string> m_texts;
    std::vector<bool> m_quotable;
    std::string m_line;
    std::string m_bytes;
};

} // namespace

std::unique_ptr<TableWriter> makeTextWriter(const ExportOptions& options)
{
    return std::make_unique<TextWriter>(options);
}

std::unique_ptr<TableWriter> makeCsvWriter(const ExportOptions& options)
{
    // Comma-separated with quotes where needed (RFC 4180); amounts carry a
    // decimal point, so the comma is never ambiguous.
    ExportOptions csv = options;
    csv.fixedWidth = false;
    if (csv.delimiter == '\t')
        csv.delimiter = ',';
    if (!csv.qualifier)
        csv.qualifier = '"';
    return std::make_unique<TextWriter>(csv);
}

} // namespace exchange
