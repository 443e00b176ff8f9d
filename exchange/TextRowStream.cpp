/*
 * Reads rows of a text file. start opens it, picks a decoder, skips a byte order mark, raw lines
 * and the title record; then next yields one non-blank record per call. The first error is kept in
 * m_error, and next returns false once one is set.
 */
#include "exchange/TextRowStream.h"

#include "exchange/ExchangeTexts.h"

namespace exchange {

namespace {

bool isBlankRecord(const std::vector<std::string>& fields)
{
    return fields.empty() || (fields.size() == 1 && fields.front().empty());
}

} // namespace

std::string TextRowStream::placeOf(const SourceRow& row) const
{
    return choose("Zeile %1", "line %1", {std::to_string(row.position)});
}

bool TextRowStream::fail(std::string message)
{
    m_error = std::move(message);
    return false;
}

bool TextRowStream::decode(std::string_view bytes, std::string& out, long long line)
{
    if (m_decoder->decode(bytes, out))
        return true;
    return fail(choose("Zeile %1 enthält Bytes, die kein Text in %2 sind.",
                       "Line %1 holds bytes that are not %2 text.",
                       {std::to_string(line), m_decoder->encoding()}));
}

bool TextRowStream::start(const std::string& path, const TextSourceOptions& options)
{
    if (!m_source.open(path))
        return fail(choose("Die Datei %1 kann nicht geöffnet werden.",
                           "The file %1 cannot be opened.", {path}));
    const std::string head = m_source.head(1 << 16);
    // A head shorter than 64 KiB is the whole file, so guessEncoding may treat a cut sequence at
    // its end as evidence against UTF-8.
    const std::string encoding =
        options.encoding.empty() ? guessEncoding(head, head.size() < (1u << 16)) : options.encoding;
    m_decoder = std::make_unique<TextDecoder>(encoding);
    if (!m_decoder->isValid())
        return fail(m_decoder->error());
    if (m_decoder->isUtf8() && startsWithUtf8Bom(head))
        m_source.skip(3);

    std::string skipped;
    // The lines to skip are dropped before records are parsed, and skipping stops early at the end
    // of the file.
    for (int i = 0; i < options.skipLines && m_source.readLine(skipped); ++i) {
    }
    if (options.titleRow) {
        long long line = 0;
        do {
            if (!readRecord(m_titles, line))
                return m_error.empty();
        } while (isBlankRecord(m_titles));
    }
    return true;
}

bool TextRowStream::next(SourceRow& row)
{
    if (!m_error.empty())
        return false;
    long long line = 0;
    do {
        if (!readRecord(m_fields, line))
            return false;
    } while (isBlankRecord(m_fields));
    row.position = line;
    // Field texts are moved into the cells, leaving m_fields to be refilled by the next record.
    row.cells.resize(m_fields.size());
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        row.cells[i] = Cell::fromText(std::move(m_fields[i]));
    return true;
}

} // namespace exchange
