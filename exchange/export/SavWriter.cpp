/*
 * Writes a table as an SPSS data file through ReadStat, in UTF-8. writeRow only buffers the rows.
 * Numeric cells go to one vector of doubles and text cells to one string of zero-terminated
 * values, both in row-major column order, and each text column's width grows to its longest value.
 * finish then derives the variable names and declares each variable with its format, measure and
 * labels. It gives ReadStat the row count and replays the buffers cell by cell in that same order,
 * and ReadStat's output returns through writeBytes into the ByteFile.
 */
#include "exchange/export/ByteFile.h"
#include "exchange/export/Writers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <readstat.h>
#include <sys/types.h>

namespace exchange {

namespace {

// Caps both the bytes kept of each text value in writeRow and the string width declared in finish.
constexpr std::size_t kMaxStringWidth = 32767; // bytes, SPSS's longest string
// Caps each variable name in variableNames, including any "_2"-style suffix.
constexpr std::size_t kMaxNameLength = 64;     // bytes

// SPSS counts dates in seconds from 14 October 1582, the program in days
// from 30 December 1899, which is 10010217600 seconds later.
constexpr double kSecondsTo1899 = 10010217600.0;

// The first bytes of a UTF-8 text, no character cut.
std::string utf8Prefix(std::string_view text, std::size_t bytes)
{
    // The cut falls at byte index bytes. If that byte is a UTF-8 continuation byte, the cut steps
    // back until it lands before a lead byte, so "aé" (3 bytes) cut at 2 gives "a".
    if (text.size() <= bytes)
        return std::string(text);
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
        --bytes;
    return std::string(text.substr(0, bytes));
}

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Equal only when the lengths match and every byte agrees after std::toupper, so "By" matches
// "BY"; it serves both the reserved-word check and the duplicate check.
bool sameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

// SPSS variable names: at most 64 bytes of letters, digits and "_", a
// letter first, none of SPSS's reserved words, unique regardless of case.
// Every other character of the title becomes "_", a title that does not
// start with a letter gets a "V" before it, a reserved word a "_" after it,
// and a name already taken ends in "_2", "_3", ...
std::vector<std::string> variableNames(const std::vector<ExportColumn>& columns)
{
    // For example, "2nd Qtr" becomes "2nd_Qtr" and then "V2nd_Qtr", "by" becomes "by_", and "a-b"
    // after "a b" becomes "a_b_2". An empty title gives "V".
    static const std::array<std::string_view, 13> reserved{
        "ALL", "AND", "BY", "EQ", "GE", "GT", "LE", "LT", "NE", "NOT", "OR", "TO", "WITH"};
    std::vector<std::string> names;
    for (const ExportColumn& column : columns) {
        std::string base;
        for (char c : column.title) {
            if ((static_cast<unsigned char>(c) & 0xC0) == 0x80)
                continue; // one "_" for each character of UTF-8, not each byte
            base += isAsciiLetter(c) || (c >= '0' && c <= '9') ? c : '_';
        }
        // This also covers an empty base, so every column gets at least one letter.
        if (base.empty() || !isAsciiLetter(base.front()))
            base.insert(0, "V");
        if (std::any_of(reserved.begin(), reserved.end(),
                        [&](std::string_view word) { return sameName(base, word); }))
            base += '_';
        // Truncation counts bytes, but each non-ASCII character has already become one "_", so
        // every byte is ASCII and no character is split.
        base.resize(std::min(base.size(), kMaxNameLength));
        const auto taken = [&](const std::string& name) {
            return std::any_of(names.begin(), names.end(),
                               [&](const std::string& other) { return sameName(name, other); });
        };
        std::string name = base;
        // The base is shortened so that base plus suffix still fits 64 bytes: a taken 64-byte base
        // becomes its first 62 bytes plus "_2". Each higher number is checked again against every
        // earlier name, ignoring case.
        for (int number = 2; taken(name); ++number) {
            const std::string suffix = "_" + std::to_string(number);
            name = base.substr(0, std::min(base.size(), kMaxNameLength - suffix.size())) + suffix;
        }
        names.push_back(name);
    }
    return names;
}

// Lets finish hold the ReadStat writer in a unique_ptr, so it is freed on every return path,
// including the error return.
struct WriterDeleter
{
    void operator()(readstat_writer_t* writer) const { readstat_writer_free(writer); }
};

// An SPSS data file, in UTF-8. ReadStat needs the number of rows before the
// first one, so the rows are kept, compactly, until finish(): numeric
// values as doubles (NaN for none) and texts one after the other.
class SavWriter final : public TableWriter
{
public:
    explicit SavWriter(const ExportOptions& options) : m_options(options) {}

    // Each text column's width starts at its declared width (at least 1), and only the output file
    // is opened here; no bytes go out until finish.
    bool begin(const std::string& path, const std::vector<ExportColumn>& columns) override
    {
        m_path = path;
        m_columns = columns;
        for (const ExportColumn& column : columns)
            m_widths.push_back(static_cast<std::size_t>(std::max(column.width, 1)));
        return m_file.open(path, m_error);
    }

    bool writeRow(const ExportRow& row) override
    {
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            // A cell missing from a short row is taken as a default ExportValue, so every row
            // stores one entry per column and the buffers stay aligned with the order that finish
            // replays.
            const ExportValue& value = i < row.size() ? row[i] : ExportValue();
            if (m_columns[i].type == store::FieldType::Text) {
                // A string value ends at its first zero byte.
                const std::string text =
                    utf8Prefix(std::string_view(value.text.c_str()), kMaxStringWidth);
                // The stored width grows to the longest value seen in bytes, never beyond
                // kMaxStringWidth, and finish declares the string variable with it.
                m_widths[i] = std::max(m_widths[i], text.size());
                // The zero separator is unambiguous because the text was already cut at its first
                // zero byte; finish relies on it to step to the next value with strlen.
                m_texts += text;
                m_texts += '\0';
            } else {
                // Integer, Boolean and Date cells land here as numbers, in the same column order
                // that finish reads them back.
                m_numbers.push_back(numberOf(value));
            }
        }
        ++m_rows;
        return true;
    }

    bool finish() override
    {
        std::unique_ptr<readstat_writer_t, WriterDeleter> writer(readstat_writer_init());
        readstat_writer_t* w = writer.get();
        readstat_set_data_writer(w, &SavWriter::writeBytes);
        readstat_writer_set_compression(w, READSTAT_COMPRESS_ROWS);

        // Created at the first Boolean column and attached to every Boolean column after it, so
        // all of them share one set of labels for 1 and 0.
        readstat_label_set_t* marks = nullptr;
        const std::vector<std::string> names = variableNames(m_columns);
        std::vector<readstat_variable_t*> variables;
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            const ExportColumn& column = m_columns[i];
            readstat_variable_t* variable = nullptr;
            if (column.type == store::FieldType::Text) {
                const std::size_t width = std::min(m_widths[i], kMaxStringWidth);
                variable = readstat_add_variable(w, names[i].c_str(), READSTAT_TYPE_STRING, width);
                // Without a format ReadStat takes the display width for it.
                readstat_variable_set_format(variable, ("A" + std::to_string(width)).c_str());
                // The display width follows the declared column width clamped to 1..80,
                // independent of the storage width above.
                readstat_variable_set_display_width(variable, std::clamp(column.width, 1, 80));
                readstat_variable_set_measure(variable, READSTAT_MEASURE_NOMINAL);
            } else {
                variable = readstat_add_variable(w, names[i].c_str(), READSTAT_TYPE_DOUBLE, 0);
                const auto [format, width] = formatOf(column.type);
                readstat_variable_set_format(variable, format);
                readstat_variable_set_display_width(variable, width);
                readstat_variable_set_measure(variable, column.type == store::FieldType::Boolean
                                                            ? READSTAT_MEASURE_NOMINAL
                                                            : READSTAT_MEASURE_SCALE);
            }
            if (column.type == store::FieldType::Boolean) {
                if (!marks) {
                    marks = readstat_add_label_set(w, READSTAT_TYPE_DOUBLE, "marks");
                    // The label texts are capped at 120 bytes and the variable label at 256 bytes,
                    // each cut on a character boundary by utf8Prefix.
                    readstat_label_double_value(marks, 1,
                                                utf8Prefix(m_options.trueText, 120).c_str());
                    readstat_label_double_value(marks, 0,
                                                utf8Prefix(m_options.falseText, 120).c_str());
                }
                readstat_variable_set_label_set(variable, marks);
            }
            readstat_variable_set_label(variable, utf8Prefix(column.title, 256).c_str());
            variables.push_back(variable);
        }

        // Every variable and the label set must be declared before this call, which also fixes the
        // row count. The loop then inserts exactly m_rows rows of one value per column, and it
        // skips each remaining step once an error is set.
        readstat_error_t error = readstat_begin_writing_sav(w, this, m_rows);
        std::size_t number = 0;
        // This cursor walks m_texts in step with the text columns while number walks m_numbers in
        // step with the others.
        const char* text = m_texts.c_str();
        for (long row = 0; row < m_rows && error == READSTAT_OK; ++row) {
            error = readstat_begin_row(w);
            for (std::size_t i = 0; i < m_columns.size() && error == READSTAT_OK; ++i) {
                if (m_columns[i].type == store::FieldType::Text) {
                    error = readstat_insert_string_value(w, variables[i], text);
                    // Steps past the value and its zero terminator to the next text cell.
                    text += std::strlen(text) + 1;
                } else {
                    const double value = m_numbers[number++];
                    // NaN, which numberOf gives for a missing value, is written as system-missing
                    // rather than as a number.
                    error = std::isnan(value)
                                ? readstat_insert_missing_value(w, variables[i])
                                : readstat_insert_double_value(w, variables[i], value);
                }
            }
            if (error == READSTAT_OK)
                error = readstat_end_row(w);
        }
        if (error == READSTAT_OK)
            error = readstat_end_writing(w);
        if (error != READSTAT_OK)
            return fail(cannotWrite(m_path) + " (" + readstat_error_message(error) + ")");
        // A write failure from writeBytes surfaces here, when the file is closed.
        return m_file.close(m_error);
    }

private:
    // The data callback ReadStat calls. context is the SavWriter passed to
    // readstat_begin_writing_sav, and returning the full length tells ReadStat that every byte was
    // taken.
    static ssize_t writeBytes(const void* bytes, size_t length, void* context)
    {
        // A failed write is reported by the file's close.
        static_cast<SavWriter*>(context)->m_file.write(
            std::string_view(static_cast<const char*>(bytes), length));
        return static_cast<ssize_t>(length);
    }

    // A date of 1.5 days becomes 10010217600 + 129600 seconds, and rounding keeps whole seconds
    // only. An Empty or Text value in a numeric column becomes NaN, which finish writes as
    // missing.
    static double numberOf(const ExportValue& value)
    {
        switch (value.kind) {
        case ExportValue::Kind::Number:
            return value.number;
        case ExportValue::Kind::Integer:
            return static_cast<double>(value.integer);
        case ExportValue::Kind::Boolean:
            return value.flag ? 1 : 0;
        case ExportValue::Kind::Date:
            return kSecondsTo1899 + std::round(value.date * 86400.0);
        case ExportValue::Kind::Empty:
        case ExportValue::Kind::Text:
            break;
        }
        return std::numeric_limits<double>::quiet_NaN(); // system-missing
    }

    struct Format
    {
        const char* format;
        int width;
    };

    // Maps each numeric field type to an SPSS print format and display width; Text is never asked
    // for by finish and falls back to F20.4.
    static Format formatOf(store::FieldType type)
    {
        switch (type) {
        case store::FieldType::Currency:
            return {"F15.2", 15};
        case store::FieldType::Float:
            return {"F20.4", 20};
        case store::FieldType::AutoInc:
            return {"F10.0", 10};
        case store::FieldType::Date:
            return {"EDATE10", 10}; // dd.mm.yyyy
        case store::FieldType::Boolean:
            return {"F1.0", 8};
        case store::FieldType::Text:
            break;
        }
        return {"F20.4", 20};
    }

    ExportOptions m_options;
    std::string m_path;
    ByteFile m_file;
    std::vector<ExportColumn> m_columns;
    std::vector<std::size_t> m_widths; // bytes of the text columns
    // Numeric cells of all rows in row-major order, skipping the text columns; NaN marks a missing
    // value.
    std::vector<double> m_numbers;
    // Text cells of all rows in row-major order, each followed by a zero byte.
    std::string m_texts;
    // The number of buffered rows, which is handed to ReadStat as the row count before the first
    // row is written.
    long m_rows = 0;
};

} // namespace

// Nothing is opened or checked until begin.
std::unique_ptr<TableWriter> makeSavWriter(const ExportOptions& options)
{
    return std::make_unique<SavWriter>(options);
}

} // namespace exchange
