/*
 * Reads SPSS data files through ReadStat into memory and serves them as a row stream. checkFile
 * tests that the path is a regular file starting with a SAV signature. SavRowStream::read then
 * runs one ReadStat parse: the variable callback builds the column layout in a Values object, and
 * the value callback appends each value to it in strict row and variable order. Afterwards next
 * turns one stored row at a time into cells, making date-formatted numbers into dates and
 * system-missing numbers into empty cells. A file offers exactly one table, named after the file.
 */
#include "exchange/SavReader.h"

#include "exchange/ExchangeTexts.h"
#include "exchange/TextFileKind.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <readstat.h>

namespace exchange {

namespace {

std::string notFound(const std::string& path)
{
    return choose("Die Datei %1 wurde nicht gefunden.", "The file %1 cannot be found.",
                  {inQuotes(path)});
}

std::string damaged(const std::string& path)
{
    return choose("Die SPSS-Datei %1 ist beschädigt oder unvollständig.",
                  "The SPSS file %1 is damaged or incomplete.", {inQuotes(path)});
}

// "$FL2" starts SPSS data files, "$FL3" those compressed with zlib (ZSAV).
bool hasSavSignature(const std::string& path)
{
    const std::string head = fileHead(path, 4);
    return head == "$FL2" || head == "$FL3";
}

bool checkFile(const std::string& path, std::string& error)
{
    // The error_code overload keeps a missing or unreadable path from throwing; any such failure
    // is reported as not found.
    std::error_code failure;
    if (!std::filesystem::is_regular_file(path, failure)) {
        error = notFound(path);
        return false;
    }
    if (!hasSavSignature(path)) {
        error = choose("Die Datei %1 ist keine SPSS-Datei (SAV).",
                       "The file %1 is not an SPSS data file (SAV).", {inQuotes(path)});
        return false;
    }
    return true;
}

// Whether a numeric variable's print format ("EDATE10", "DATETIME20") shows
// its values as dates: seconds since 14 October 1582. TIME and DTIME are
// durations and stay numbers.
bool isDateFormat(const char* format)
{
    if (!format)
        return false;
    std::string name;
    // Only the leading letters count, upper-cased, so the width digits are cut off: "edate10"
    // gives "EDATE" and matches.
    for (const char* c = format; std::isalpha(static_cast<unsigned char>(*c)); ++c)
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    // Only exact names match, so "TIME" and "DTIME" match none of them and such a column stays
    // numeric.
    for (const char* date :
         {"DATE", "ADATE", "EDATE", "SDATE", "JDATE", "QYR", "MOYR", "WKYR", "DATETIME", "YMDHMS"})
        if (name == date)
            return true;
    return false;
}

dtazv::DateTime dateOf(double seconds)
{
    static const dtazv::DateTime gregorianStart = dtazv::encodeDate(1582, 10, 14);
    // Whole days are floored, so a value before the start moves to an earlier day with a positive
    // rest. Example: 129600 seconds give 1 day and a rest of 43200, which becomes 12:00:00 on 15
    // October 1582.
    const double days = std::floor(seconds / 86400);
    const dtazv::DateTime date = gregorianStart + days;
    const double rest = seconds - days * 86400;
    // Less than a second past midnight counts as a plain date, without a time.
    if (rest < 1)
        return date;
    dtazv::CivilDateTime civil = dtazv::decodeDateTime(date);
    const auto second = static_cast<int>(std::lround(rest));
    civil.hour = second / 3600;
    civil.minute = second / 60 % 60;
    civil.second = second % 60;
    return dtazv::encodeDateTime(civil);
}

// Every value of the file, collected as ReadStat hands them over: ReadStat
// reads a whole file in one call, and holding a Cell for each value would
// take several times the file's size. Numbers go into one array (NaN for
// system-missing), texts into one string with the end of each.
struct Values
{
    enum class Kind
    {
        Number,
        Date,
        Text,
    };
    struct Column
    {
        Kind kind;
        std::size_t slot; // among the numbers or the texts of a row
    };

    std::vector<std::string> names;
    std::vector<Column> columns;
    std::size_t numbersPerRow = 0;
    std::size_t textsPerRow = 0;
    std::vector<double> numbers;
    std::string texts;
    std::vector<std::size_t> textEnds;
    long long rows = 0; // rows whose first value arrived
    std::size_t nextVariable = 0;

    // ReadStat hands the values over row by row, each row's in the order of
    // the variables; false for a value out of that order.
    bool add(int row, int variable, readstat_value_t value)
    {
        // Checks run before anything is stored. The index must be the expected next variable, and
        // the row must be the one being filled: variable 0 starts row `rows`, and later variables
        // continue row `rows - 1`. An empty layout fails the first test, so the modulo below never
        // divides by zero.
        if (variable < 0 || static_cast<std::size_t>(variable) >= columns.size() ||
            static_cast<std::size_t>(variable) != nextVariable ||
            row != (variable == 0 ? rows : rows - 1))
            return false;
        if (variable == 0)
            ++rows;
        // Wraps to 0 after the last variable, so read can tell that the last row is whole by
        // nextVariable being 0.
        nextVariable = (nextVariable + 1) % columns.size();
        const Column& column = columns[static_cast<std::size_t>(variable)];
        if (column.kind == Kind::Text) {
            // A missing text is stored as an empty text, but its end is still recorded, so the
            // slots of later texts stay in place.
            const char* text =
                readstat_value_is_system_missing(value) ? nullptr : readstat_string_value(value);
            texts += text ? text : "";
            textEnds.push_back(texts.size());
        } else {
            // NaN marks system-missing; cellsOf turns it into an empty cell.
            numbers.push_back(readstat_value_is_system_missing(value)
                                  ? std::numeric_limits<double>::quiet_NaN()
                                  : readstat_double_value(value));
        }
        return true;
    }

    void cellsOf(long long row, std::vector<Cell>& cells) const
    {
        cells.clear();
        const auto r = static_cast<std::size_t>(row);
        for (const Column& column : columns) {
            if (column.kind == Kind::Text) {
                // Slots are laid out row after row. With two text columns, row 1's first text is
                // entry 2, and it starts where entry 1 ends.
                const std::size_t at = r * textsPerRow + column.slot;
                const std::size_t begin = at == 0 ? 0 : textEnds[at - 1];
                std::string text = texts.substr(begin, textEnds[at] - begin);
                // SPSS pads texts to the variable's width.
                text.erase(text.find_last_not_of(' ') + 1);
                // After the trim an all-space text is empty: find_last_not_of yields npos, and
                // npos + 1 wraps to 0.
                cells.push_back(Cell::fromText(std::move(text)));
                continue;
            }
            const double number = numbers[r * numbersPerRow + column.slot];
            if (std::isnan(number))
                cells.emplace_back();
            else if (column.kind == Kind::Date)
                cells.push_back(Cell::fromDate(dateOf(number)));
            else
                cells.push_back(Cell::fromNumber(number));
        }
    }
};

int onVariable(int, readstat_variable_t* variable, const char*, void* context)
{
    Values& values = *static_cast<Values*>(context);
    const char* name = readstat_variable_get_name(variable);
    // A nameless variable still gets an empty title, so titles and columns keep the same count.
    values.names.emplace_back(name ? name : "");
    // Each column takes the next free slot of its kind, counted separately for texts and numbers;
    // the final counters are the per-row sizes that cellsOf uses.
    if (readstat_variable_get_type_class(variable) == READSTAT_TYPE_CLASS_STRING)
        values.columns.push_back({Values::Kind::Text, values.textsPerRow++});
    else
        values.columns.push_back({isDateFormat(readstat_variable_get_format(variable))
                                      ? Values::Kind::Date
                                      : Values::Kind::Number,
                                  values.numbersPerRow++});
    return READSTAT_HANDLER_OK;
}

int onValue(int row, readstat_variable_t* variable, readstat_value_t value, void* context)
{
    // An out-of-order value aborts the parse, and read then reports a failure instead of keeping a
    // misaligned row.
    return static_cast<Values*>(context)->add(row, readstat_variable_get_index(variable), value)
               ? READSTAT_HANDLER_OK
               : READSTAT_HANDLER_ABORT;
}

void ignoreMessage(const char*, void*)
{
    // Failures are told by the result; ReadStat's texts are English and
    // would go to the terminal.
}

class SavRowStream final : public RowStream
{
public:
    const std::vector<std::string>& titles() const override { return m_values.names; }
    const std::string& error() const override { return m_error; }
    std::string placeOf(const SourceRow& row) const override
    {
        return choose("Datensatz %1", "record %1", {std::to_string(row.position)});
    }

    bool read(const std::string& path, std::string& error)
    {
        readstat_parser_t* parser = readstat_parser_init();
        if (!parser) {
            error = noMemory(path);
            return false;
        }
        readstat_set_variable_handler(parser, onVariable);
        readstat_set_value_handler(parser, onValue);
        readstat_set_error_handler(parser, ignoreMessage);
        // m_values is the context handed to both callbacks; once this returns, the whole file is
        // held in it.
        const readstat_error_t result = readstat_parse_sav(parser, path.c_str(), &m_values);
        // The parser is freed before the result is examined, so no branch below has anything left
        // to free.
        readstat_parser_free(parser);

        switch (result) {
        case READSTAT_OK:
            // ReadStat refuses a file that ends early itself; a row that
            // ended before its last value would not be whole.
            if (m_values.nextVariable != 0) {
                error = damaged(path);
                return false;
            }
            return true;
        case READSTAT_ERROR_OPEN:
            error = choose("Die Datei %1 lässt sich nicht öffnen.", "The file %1 cannot be opened.",
                           {inQuotes(path)});
            return false;
        case READSTAT_ERROR_MALLOC:
            error = noMemory(path);
            return false;
        case READSTAT_ERROR_UNSUPPORTED_CHARSET:
        case READSTAT_ERROR_CONVERT:
        case READSTAT_ERROR_CONVERT_BAD_STRING:
        case READSTAT_ERROR_CONVERT_SHORT_STRING:
        case READSTAT_ERROR_CONVERT_LONG_STRING:
            error = choose("Die SPSS-Datei %1 enthält Texte in einem Zeichensatz, der sich nicht "
                           "lesen lässt.",
                           "The SPSS file %1 holds texts in a character set that cannot be read.",
                           {inQuotes(path)});
            return false;
        // Every other ReadStat error, including a parse aborted by onValue, is reported as a
        // damaged file.
        default:
            error = damaged(path);
            return false;
        }
    }

    bool next(SourceRow& row) override
    {
        // m_next counts the rows already handed out; m_values.rows counts the rows whose first
        // value arrived.
        if (m_next >= m_values.rows)
            return false;
        m_values.cellsOf(m_next, row.cells);
        // Positions start at 1, so the first row is shown as "record 1".
        row.position = ++m_next;
        return true;
    }

private:
    static std::string noMemory(const std::string& path)
    {
        return choose("Für die SPSS-Datei %1 reicht der Arbeitsspeicher nicht.",
                      "There is not enough memory for the SPSS file %1.", {inQuotes(path)});
    }

    Values m_values;
    std::string m_error; // stays empty: the whole file is read before the first row
    long long m_next = 0;
};

} // namespace

std::string SavReader::name() const
{
    return choose("SPSS-Datei", "SPSS file");
}

std::vector<std::string> SavReader::fileFilters() const
{
    return {"*.sav", "*.zsav"};
}

bool SavReader::recognises(const std::string& path) const
{
    // Both the extension and the signature must fit. checkFile, used when a file is opened, asks
    // only for the signature.
    return hasTextExtension(path, {".sav", ".zsav"}) && hasSavSignature(path);
}

bool SavReader::tables(const std::string& path, std::vector<std::string>& names)
{
    if (!checkFile(path, m_lastError))
        return false;
    // A SAV file holds one table, listed under the file's name.
    names = {std::filesystem::path(path).filename().string()};
    return true;
}

std::unique_ptr<RowStream> SavReader::open(const std::string& path, int tableIndex)
{
    if (!checkFile(path, m_lastError))
        return nullptr;
    if (tableIndex != 0) {
        m_lastError = choose("Die Datei %1 enthält keine Tabelle %2, nur %3.",
                             "The file %1 has no table %2, only %3.",
                             {inQuotes(path), std::to_string(tableIndex + 1), "1"});
        return nullptr;
    }
    auto stream = std::make_unique<SavRowStream>();
    // The stream reads the whole file here, so any failure shows up now and m_lastError carries
    // it.
    if (!stream->read(path, m_lastError))
        return nullptr;
    return stream;
}

} // namespace exchange
