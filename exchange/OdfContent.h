#pragma once

// What the readers of OpenDocument packages share, the spreadsheet (ODS) and the text document
// (ODT): the namespaces, the text of paragraphs, the rows of tables and the values of their cells,
// and the opening of the package up to the table wanted.

#include "exchange/Cell.h"
#include "exchange/ZipXmlStream.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace exchange::odf {

inline constexpr QLatin1String kOffice("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
inline constexpr QLatin1String kTable("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
inline constexpr QLatin1String kText("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
inline constexpr QLatin1String kDrawing("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");

// Whether the element just started is `name` in the namespace `space`.
inline bool is(const ZipXmlStream& xml, QLatin1String space, const char* name)
{
    return xml.xml().name() == QLatin1String(name) && xml.xml().namespaceUri() == space;
}

// The attribute `name` in the namespace `space` of the element just started.
inline QStringView attribute(const ZipXmlStream& xml, QLatin1String space, const char* name)
{
    return xml.xml().attributes().value(space, QLatin1String(name));
}

// A count (a repeat, a span): at least 1, at most `limit`.
inline int64_t countOf(QStringView value, int64_t limit)
{
    bool ok = false;
    const qlonglong count = value.toLongLong(&ok);
    return !ok || count < 1 ? 1 : std::min<int64_t>(count, limit);
}

// The text of the paragraph (text:p, text:h) just started, appended to
// `text`. White space in the XML collapses to one blank and falls away at
// the paragraph's ends; blanks, tabs and line breaks that count are elements
// of their own. False on a failure of the XML.
bool readParagraph(ZipXmlStream& xml, QString& text);

enum class RowRead
{
    Done,
    Failed,  // the XML, or `readCell`, failed
    TooWide, // a cell with a value stands beyond `maxColumns`
};

// The cells of the table row just started; none when all are empty.
// `readCell` reads the cell just started (false on a failure of the XML).
// Empty cells are only counted, so a row that ends in thousands of them
// costs nothing; covered cells (those a spanning cell hides) are empty.
RowRead readRow(ZipXmlStream& xml, std::vector<Cell>& cells, int64_t maxColumns,
                const std::function<bool(Cell&)>& readCell);

// A cell with the value its attributes (those of its start) give it, a
// number, a date or a truth value; else with its `text`.
Cell cellValue(const QXmlStreamAttributes& attributes, std::string text);

// Whether the package's manifest says that it is protected by a password;
// `error` then says so.
bool passwordProtected(const ZipArchive& zip, const std::string& path, std::string& error);

// The XML of the package's part `part` (content.xml, or the main part of a
// Word document); null with `error` when it cannot be opened: the file is
// damaged when the part is there, else `notThisKind`.
std::unique_ptr<ZipXmlStream> openPart(const ZipArchive& zip, const std::string& part,
                                       const std::string& path, const std::string& notThisKind,
                                       std::string& error);

// A `Package` opens the file (bool open(path, error), false with `error`)
// and reads up to the start of a table (bool seekTable(index, names, error),
// all through with index -1, naming the tables on the way; false at the end,
// and with `error` on a failure).

// The names of the tables of the package at `path`.
template <typename Package>
bool listTables(const std::string& path, std::vector<std::string>& names, std::string& error)
{
    Package package;
    if (!package.open(path, error))
        return false;
    std::vector<std::string> found;
    error.clear();
    package.seekTable(-1, found, error);
    if (!error.empty())
        return false;
    names = std::move(found);
    return true;
}

// The package at `path`, read up to the start of its table at `index`, the
// name of which ends `names`. Null with `error` on a failure; null with
// `error` clear when there is no such table, `names` then holding those
// there are.
template <typename Package>
std::unique_ptr<Package> openTable(const std::string& path, int index,
                                   std::vector<std::string>& names, std::string& error)
{
    auto package = std::make_unique<Package>();
    if (!package->open(path, error))
        return nullptr;
    error.clear();
    if (!package->seekTable(index, names, error))
        return nullptr;
    return package;
}

} // namespace exchange::odf
