/*
 * Feeds a QXmlStreamReader one chunk at a time from a zip entry, so a large part is never held
 * whole. next() counts element depth and notes when the root has started. When the reader runs out
 * of data, next() reads another chunk and tries again; any other failure is recorded and stays, so
 * every later call returns Invalid at once. skipElement() and readText() use the depth to consume
 * the element just entered. failureText() and zipOpenError() turn the recorded failure or open
 * status into text for the user, and parseIsoDateTime() reads ISO 8601 dates for the readers.
 */
#include "exchange/ZipXmlStream.h"

#include "exchange/ExchangeTexts.h"

namespace exchange {

namespace {
constexpr qsizetype kChunk = 64 * 1024;
}

QXmlStreamReader::TokenType ZipXmlStream::next()
{
    if (m_failure != Failure::None)
        return QXmlStreamReader::Invalid;
    for (;;) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++m_depth;
            m_rootSeen = true;
        } else if (token == QXmlStreamReader::EndElement) {
            --m_depth;
        }
        if (token != QXmlStreamReader::Invalid)
            return token;
        // The reader reports PrematureEndOfDocumentError whenever its buffered data is used up.
        // Only that error means "feed more"; any other means the XML is malformed.
        if (m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
            m_failure = Failure::Malformed;
            return token;
        }
        QByteArray chunk(kChunk, Qt::Uninitialized);
        const long long count = m_entry->read(chunk.data(), static_cast<std::size_t>(kChunk));
        if (count < 0) {
            m_failure = Failure::Unpack;
            return QXmlStreamReader::Invalid;
        }
        if (count == 0) {
            // The reader waits for more after the root element, for comments
            // that might follow; with nothing more the document is complete.
            if (m_rootSeen && m_depth == 0)
                return QXmlStreamReader::EndDocument;
            m_failure = Failure::Truncated;
            return QXmlStreamReader::Invalid;
        }
        chunk.truncate(static_cast<qsizetype>(count));
        m_xml.addData(chunk);
    }
}

bool ZipXmlStream::skipElement()
{
    // This expects to be called right after next() returned a StartElement, whose depth is already
    // counted. For example, at depth 3 after <row>, the sequence <c> 4, </c> 3, </row> 2 ends the
    // loop at the row's end tag.
    const int level = m_depth;
    while (m_depth >= level) {
        const QXmlStreamReader::TokenType token = next();
        if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
            return false;
    }
    return true;
}

bool ZipXmlStream::readText(QString& text)
{
    text.clear();
    const int level = m_depth;
    // Text of nested elements is gathered too, since each Characters token adds to `text` until
    // the element's own end tag drops the depth below `level`.
    while (m_depth >= level) {
        const QXmlStreamReader::TokenType token = next();
        if (token == QXmlStreamReader::Characters)
            text += m_xml.text();
        else if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
            return false;
    }
    return true;
}

std::string ZipXmlStream::failureText(const std::string& subject) const
{
    switch (m_failure) {
    case Failure::None:
        break;
    case Failure::Malformed:
        // The line is wherever the reader stopped, which is the place of the malformed XML.
        return choose("%1 ist beschädigt (fehlerhaftes XML in Zeile %2).",
                      "%1 is damaged (malformed XML in line %2).",
                      {subject, std::to_string(m_xml.lineNumber())});
    case Failure::Truncated:
        return choose("%1 bricht vorzeitig ab; die Datei ist unvollständig.",
                      "%1 stops short; the file is incomplete.", {subject});
    case Failure::Unpack:
        return choose("%1 lässt sich nicht entpacken; die Datei ist beschädigt.",
                      "%1 cannot be unpacked; the file is damaged.", {subject});
    }
    return {};
}

std::string zipOpenError(ZipArchive::Status status, const std::string& path,
                         const std::string& notThisKind)
{
    switch (status) {
    case ZipArchive::Status::Open:
        break;
    case ZipArchive::Status::Missing:
        return choose("Die Datei %1 wurde nicht gefunden.", "The file %1 cannot be found.",
                      {inQuotes(path)});
    case ZipArchive::Status::Unreadable:
        return choose("Die Datei %1 lässt sich nicht öffnen.", "The file %1 cannot be opened.",
                      {inQuotes(path)});
    case ZipArchive::Status::NotZip:
        // The caller supplies this text, since what "not a zip" means depends on the kind of file
        // expected. Status::Open yields an empty string.
        return notThisKind;
    case ZipArchive::Status::Damaged:
        return choose("Die Datei %1 ist unvollständig oder beschädigt.",
                      "The file %1 is incomplete or damaged.", {inQuotes(path)});
    }
    return {};
}

namespace {

// The unsigned number of exactly `width` digits at `at`, or -1.
int digits(QStringView text, qsizetype at, qsizetype width)
{
    if (at + width > text.size())
        return -1;
    int value = 0;
    for (qsizetype i = at; i < at + width; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

bool parseIsoDateTime(QStringView text, dtazv::DateTime& value)
{
    text = text.trimmed();
    dtazv::CivilDateTime civil;
    civil.year = digits(text, 0, 4);
    civil.month = digits(text, 5, 2);
    civil.day = digits(text, 8, 2);
    // The day is tested before text[4] and text[7] are indexed. A text shorter than ten characters
    // gives a day of -1, which stops the test before those reads.
    if (civil.year < 1 || civil.month < 1 || civil.day < 1 || text[4] != u'-' || text[7] != u'-')
        return false;
    // A date that does not come back unchanged from encoding and decoding is rejected.
    const dtazv::CivilDateTime check =
        dtazv::decodeDateTime(dtazv::encodeDate(civil.year, civil.month, civil.day));
    if (check.year != civil.year || check.month != civil.month || check.day != civil.day)
        return false;
    if (text.size() > 10 && text[10] != u'T' && text[10] != u'Z' && text[10] != u'+' &&
        text[10] != u'-')
        return false;
    if (text.size() > 10 && text[10] == u'T') {
        civil.hour = digits(text, 11, 2);
        civil.minute = digits(text, 14, 2);
        // The minute test runs before text[13] is read, so a text too short for the minute never
        // reaches that index. Anything after the minutes or seconds, such as a zone, is not read.
        if (civil.hour < 0 || civil.hour > 23 || civil.minute < 0 || civil.minute > 59 ||
            text[13] != u':')
            return false;
        if (text.size() > 16 && text[16] == u':') {
            civil.second = digits(text, 17, 2);
            if (civil.second < 0 || civil.second > 59)
                return false;
            // Milliseconds from a fraction of any length.
            qsizetype at = 19;
            if (at < text.size() && text[at] == u'.') {
                // The first fraction digit counts hundreds of milliseconds, and each later digit
                // counts a tenth as much. For ".1234", this adds 100 + 20 + 3, then int(0.4) = 0,
                // which gives 123.
                double scale = 100;
                for (++at; at < text.size() && text[at].isDigit(); ++at, scale /= 10)
                    civil.millisecond += static_cast<int>(scale * (text[at].unicode() - u'0'));
            }
        }
    }
    value = dtazv::encodeDateTime(civil);
    return true;
}

} // namespace exchange
