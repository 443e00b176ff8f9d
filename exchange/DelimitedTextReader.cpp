/*
 * Splits delimited text into records for the import. open checks the table index, the separator
 * and the quote, then hands the options to a DelimitedRowStream. The TextRowStream base calls its
 * readRecord to get each record. Fields are cut from the raw bytes and decoded one by one
 * afterwards, so the separator and quote are matched as single bytes.
 */
#include "exchange/DelimitedTextReader.h"

#include "exchange/ExchangeTexts.h"
#include "exchange/TextFileKind.h"
#include "exchange/TextRowStream.h"

namespace exchange {

namespace {

class DelimitedRowStream final : public TextRowStream
{
public:
    explicit DelimitedRowStream(const DelimitedTextOptions& options) : m_options(options) {}

protected:
    // Reads bytes from m_source, starting a new field after each separator and ending the record
    // at a newline or at the end of the input. `line` is the line where the record starts, even
    // when a quoted field runs over several lines. Example: a,b, at the end of the file gives the
    // fields a, b and an empty third one.
    bool readRecord(std::vector<std::string>& fields, long long& line) override
    {
        fields.clear();
        line = m_source.line();
        int c = m_source.get();
        if (c < 0)
            return false;
        const int delimiter = static_cast<unsigned char>(m_options.delimiter);
        // -2 matches no byte, so with quote '\0' every field is read unquoted.
        const int quote = m_options.quote ? static_cast<unsigned char>(m_options.quote) : -2;
        for (;;) {
            m_bytes.clear();
            if (c == quote) {
                for (;;) {
                    c = m_source.get();
                    if (c < 0)
                        return fail(choose("Das Feld in Anführungszeichen, das in Zeile %1 "
                                           "beginnt, wird nicht geschlossen.",
                                           "The quoted field that begins in line %1 is not closed.",
                                           {std::to_string(line)}));
                    // A doubled quote stands for one quote inside the field; a single quote closes
                    // it.
                    if (c == quote) {
                        if (m_source.peek() != quote)
                            break;
                        m_source.get();
                    }
                    m_bytes += static_cast<char>(c);
                }
                c = m_source.get();
            }
            // Unquoted bytes, and any that follow a closing quote, as they stand.
            for (; c >= 0 && c != delimiter && c != '\n'; c = m_source.get())
                m_bytes += static_cast<char>(c);
            fields.emplace_back();
            // Each field is decoded on its own; a failure ends the stream with false.
            if (!decode(m_bytes, fields.back(), line))
                return false;
            if (c != delimiter)
                return true;
            c = m_source.get();
        }
    }

private:
    DelimitedTextOptions m_options;
    std::string m_bytes;
};

} // namespace

std::string DelimitedTextReader::name() const
{
    return choose("Text (mit Trennzeichen)", "Text (delimited)");
}

std::vector<std::string> DelimitedTextReader::fileFilters() const
{
    return {"*.csv", "*.txt", "*.tab", "*.tsv", "*.asc"};
}

bool DelimitedTextReader::recognises(const std::string& path) const
{
    return hasTextExtension(path, {".csv", ".txt", ".tab", ".tsv", ".asc"}) && looksLikeText(path);
}

bool DelimitedTextReader::tables(const std::string& path, std::vector<std::string>& names)
{
    return textFileTable(path, names, m_lastError);
}

std::unique_ptr<RowStream> DelimitedTextReader::open(const std::string& path, int tableIndex)
{
    if (tableIndex != 0) {
        m_lastError =
            choose("Eine Textdatei enthält genau eine Tabelle.", "A text file holds one table.");
        return nullptr;
    }
    // readRecord compares the separator and the quote with raw bytes before any decoding, so both
    // must be bytes below 0x80.
    if (options.delimiter & 0x80 || (options.quote & 0x80)) {
        m_lastError = choose("Trennzeichen und Textbegrenzer müssen ASCII-Zeichen sein.",
                             "The separator and the quote must be ASCII characters.");
        return nullptr;
    }
    auto stream = std::make_unique<DelimitedRowStream>(options);
    if (!stream->start(path, options)) {
        m_lastError = stream->error();
        return nullptr;
    }
    return stream;
}

} // namespace exchange
