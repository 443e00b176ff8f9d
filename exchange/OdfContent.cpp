/*
 * Helpers for reading the zipped XML of an OpenDocument spreadsheet. openPart turns a zip entry
 * into a ZipXmlStream. readParagraph and readRow each consume the element the stream has just
 * entered, reading until its depth falls back below the depth at entry. readRow hands each table
 * cell to the caller's readCell, which can use cellValue and readParagraph, and lays the results
 * out by column.
 */
#include "exchange/OdfContent.h"

#include "exchange/ExchangeTexts.h"

namespace exchange::odf {

namespace {

using Token = QXmlStreamReader::TokenType;

// A cell's text in LibreOffice and Excel ends at 32,767 characters.
constexpr qsizetype kMaxSpaces = 32767;

} // namespace

// Runs of spaces, tabs and line ends in character data shrink to one space, and only between two
// pieces of content, so "  a \n b " gives "a b". The text:s, text:tab and text:line-break elements
// add their characters as written. Returns false when the XML breaks off or is invalid.
bool readParagraph(ZipXmlStream& xml, QString& text)
{
    bool content = false;
    bool blank = false;
    const auto add = [&](QStringView piece) {
        if (blank && content)
            text += u' ';
        blank = false;
        content = true;
        text += piece;
    };
    const int level = xml.depth();
    while (xml.depth() >= level) {
        const Token token = xml.next();
        if (token == Token::Invalid || token == Token::EndDocument)
            return false;
        if (token == Token::Characters) {
            for (const QChar c : xml.xml().text()) {
                if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r')
                    blank = true;
                else
                    add(QStringView(&c, 1));
            }
        } else if (token == Token::StartElement) {
            if (is(xml, kText, "s")) {
                add(QString(static_cast<qsizetype>(countOf(attribute(xml, kText, "c"), kMaxSpaces)),
                            u' '));
            } else if (is(xml, kText, "tab")) {
                add(u"\t");
            } else if (is(xml, kText, "line-break")) {
                add(u"\n");
            } else if (is(xml, kText, "note") || is(xml, kText, "ruby-text") ||
                       is(xml, kOffice, "annotation") || xml.xml().namespaceUri() == kDrawing) {
                // Not part of the paragraph's text.
                if (!xml.skipElement())
                    return false;
            }
        }
    }
    return true;
}

// A non-empty cell is stored at its column: the vector is first grown to that column with empty
// cells, then the repeated copies are appended. An empty cell repeated three times followed by "x"
// repeated twice gives three empty cells and two "x", size 5. Empty and covered cells only move
// the column, so trailing empty cells are never stored.
RowRead readRow(ZipXmlStream& xml, std::vector<Cell>& cells, int64_t maxColumns,
                const std::function<bool(Cell&)>& readCell)
{
    cells.clear();
    int64_t column = 0;
    const int level = xml.depth();
    while (xml.depth() >= level) {
        const Token token = xml.next();
        if (token == Token::Invalid || token == Token::EndDocument)
            return RowRead::Failed;
        if (token != Token::StartElement)
            continue;
        const bool covered = is(xml, kTable, "covered-table-cell");
        if (!covered && !is(xml, kTable, "table-cell")) {
            if (!xml.skipElement())
                return RowRead::Failed;
            continue;
        }
        const int64_t repeat =
            countOf(attribute(xml, kTable, "number-columns-repeated"), maxColumns);
        Cell cell;
        // Covered cells are read too, and their value is then dropped.
        if (!readCell(cell))
            return RowRead::Failed;
        // A merged area shows the value of its first cell only.
        if (cell.kind != Cell::Kind::Empty && !covered) {
            if (column + repeat > maxColumns)
                return RowRead::TooWide;
            cells.resize(static_cast<std::size_t>(column));
            cells.insert(cells.end(), static_cast<std::size_t>(repeat), cell);
        }
        // The clamp keeps large empty repeats from growing column without bound, and any non-empty
        // cell after them then reports TooWide.
        column = std::min(column + repeat, maxColumns + 1);
    }
    return RowRead::Done;
}

// Numeric types take office:value and dates take office:date-value; when that attribute is missing
// or does not parse, the displayed text is kept. A boolean gives 1 or 0.
Cell cellValue(const QXmlStreamAttributes& attributes, std::string text)
{
    const QStringView type = attributes.value(kOffice, QLatin1String("value-type"));
    if (type == QLatin1String("float") || type == QLatin1String("percentage") ||
        type == QLatin1String("currency")) {
        bool ok = false;
        const double number = attributes.value(kOffice, QLatin1String("value")).toDouble(&ok);
        return ok ? Cell::fromNumber(number) : Cell::fromText(std::move(text));
    }
    if (type == QLatin1String("date")) {
        dtazv::DateTime when = 0;
        return parseIsoDateTime(attributes.value(kOffice, QLatin1String("date-value")), when)
                   ? Cell::fromDate(when)
                   : Cell::fromText(std::move(text));
    }
    const QStringView flag = attributes.value(kOffice, QLatin1String("boolean-value"));
    if (type == QLatin1String("boolean") && !flag.isEmpty())
        return Cell::fromNumber(flag == QLatin1String("true") || flag == QLatin1String("1"));
    return Cell::fromText(std::move(text));
}

// Only the presence of "encryption-data" in the manifest counts, and a manifest that cannot be
// read is taken as unprotected.
bool passwordProtected(const ZipArchive& zip, const std::string& path, std::string& error)
{
    std::string manifest;
    if (!zip.readWhole("META-INF/manifest.xml", manifest, 1 << 20) ||
        manifest.find("encryption-data") == std::string::npos)
        return false;
    error = choose("Die Datei %1 ist mit einem Kennwort geschützt. Speichern Sie sie bitte ohne "
                   "Kennwort.",
                   "The file %1 is protected by a password. Please save it without one.",
                   {inQuotes(path)});
    return true;
}

// An entry absent from the archive gets the caller's notThisKind message, because the file is not
// of the expected kind. An entry that is present but cannot be opened is reported as damaged.
std::unique_ptr<ZipXmlStream> openPart(const ZipArchive& zip, const std::string& part,
                                       const std::string& path, const std::string& notThisKind,
                                       std::string& error)
{
    std::unique_ptr<ZipArchive::Entry> entry = zip.openEntry(part);
    if (!entry) {
        error = zip.contains(part)
                    ? choose("Die Datei %1 ist beschädigt: Ihr Inhalt lässt sich nicht entpacken.",
                             "The file %1 is damaged: its content cannot be unpacked.",
                             {inQuotes(path)})
                    : notThisKind;
        return nullptr;
    }
    return std::make_unique<ZipXmlStream>(std::move(entry));
}

} // namespace exchange::odf
