#pragma once

#include "dtazv/DateTime.h"
#include "exchange/ZipArchive.h"

#include <QXmlStreamReader>
#include <memory>
#include <string>

namespace exchange {

// The XML of one zip entry, read token by token while the entry is unpacked
// in chunks, so that a large sheet never lies whole in memory.
class ZipXmlStream
{
public:
    enum class Failure
    {
        None,
        Malformed, // not well-formed XML
        Truncated, // the XML stops before its end
        Unpack,    // the entry does not unpack
    };

    explicit ZipXmlStream(std::unique_ptr<ZipArchive::Entry> entry) : m_entry(std::move(entry)) {}

    // The next token; EndDocument at the end, Invalid on a failure.
    QXmlStreamReader::TokenType next();
    // Reads to the end of the element just started; false on a failure.
    bool skipElement();
    // The character data up to the end of the element just started, the
    // text of any child elements included.
    bool readText(QString& text);

    const QXmlStreamReader& xml() const { return m_xml; }
    // Elements open around the current token; a start tag counts itself.
    int depth() const { return m_depth; }
    Failure failure() const { return m_failure; }
    // The failure as a message about `subject` ("The sheet "X"", already in
    // the current language), clear for someone who did not write the file.
    std::string failureText(const std::string& subject) const;

private:
    std::unique_ptr<ZipArchive::Entry> m_entry;
    QXmlStreamReader m_xml;
    int m_depth = 0;
    bool m_rootSeen = false;
    Failure m_failure = Failure::None;
};

// Why `archive.open(path)` gave `status`; `notThisKind` says that the
// file is no archive of the kind wanted.
std::string zipOpenError(ZipArchive::Status status, const std::string& path,
                         const std::string& notThisKind);

// A date as office XML writes it, "2026-12-18" or "2026-12-18T12:30:00"
// with an optional fraction and zone (ignored); false for anything else.
bool parseIsoDateTime(QStringView text, dtazv::DateTime& value);

} // namespace exchange
