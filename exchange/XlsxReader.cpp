/*
 * Reads the worksheets of Excel XLSX and XLSM packages by streaming their XML out of the ZIP
 * archive. Workbook follows the package relationships to the workbook part and maps relationship
 * ids to parts. From workbook.xml it takes the worksheet names, their parts and the 1904 date
 * flag. XlsxReader::open then reads the shared strings and the date styles fully into memory and
 * opens one sheet part. It hands everything, the Workbook included, to an XlsxRowStream. That
 * stream pulls one row element per call and turns each cell's value into a text, number or date
 * from its type attribute and its style. tables and open both count only worksheets, so an index
 * from one fits the other.
 */
#include "exchange/XlsxReader.h"

#include "exchange/ExchangeTexts.h"
#include "exchange/SheetRowStream.h"
#include "exchange/TextFileKind.h"
#include "exchange/ZipXmlStream.h"

#include <QByteArray>
#include <cstring>
#include <fstream>
#include <unordered_map>

namespace exchange {

namespace {

using Token = QXmlStreamReader::TokenType;

// A column index of 16384 or more, from a reference or from counting cells, makes the row damaged.
constexpr int kMaxColumns = 16384; // column XFD, the last a sheet has

// The 1904 date system counts days from 1 January 1904, 1462 days after
// the day 0 of the 1900 system.
constexpr double k1904Offset = 1462;

// Compares the local name only, so an element matches whatever namespace prefix the part uses.
bool is(const ZipXmlStream& xml, const char* name)
{
    return xml.xml().name() == QLatin1String(name);
}

// A missing attribute yields an empty view, which callers treat as absent, as with a row without
// r.
QStringView attribute(const ZipXmlStream& xml, const char* name)
{
    return xml.xml().attributes().value(QLatin1String(name));
}

// The relationship id of a sheet: "id" in whichever namespace the workbook
// binds relationships to (transitional and strict differ).
QStringView relationshipId(const ZipXmlStream& xml)
{
    // The first id attribute that has a namespace wins; an id with no namespace is passed over.
    for (const QXmlStreamAttribute& a : xml.xml().attributes())
        if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
            return a.value();
    return {};
}

// Converts through QString to UTF-8.
std::string text(QStringView view)
{
    return view.toString().toStdString();
}

// Entry names inside the package, without a leading slash, "." and ".."
// resolved and percent escapes decoded.
std::string resolvePart(const std::string& folder, const std::string& target)
{
    // With folder "xl/", target "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", while
    // "/xl/styles.xml" ignores the folder and loses its leading slash. With folder
    // "xl/worksheets/", "../x.xml" gives "xl/x.xml". A ".." above the root is dropped.
    const std::string decoded =
        QByteArray::fromPercentEncoding(QByteArray::fromStdString(target)).toStdString();
    const std::string joined = !decoded.empty() && decoded[0] == '/' ? decoded : folder + decoded;
    std::vector<std::string> segments;
    std::size_t start = 0;
    // The <= lets the text after the last slash form a final segment; an empty one, from a
    // trailing slash, is skipped.
    while (start <= joined.size()) {
        std::size_t end = joined.find('/', start);
        if (end == std::string::npos)
            end = joined.size();
        const std::string segment = joined.substr(start, end - start);
        if (segment == "..") {
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string part;
    for (const std::string& segment : segments)
        part += (part.empty() ? "" : "/") + segment;
    return part;
}

// Keeps the trailing slash: "xl/workbook.xml" gives "xl/", and a name without a slash gives "".
std::string folderOf(const std::string& part)
{
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// The relationships part that belongs to `part`.
std::string relationshipsOf(const std::string& part)
{
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; a part at the root, "x", gives
    // "_rels/x.rels".
    const std::size_t slash = part.rfind('/');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    return part.substr(0, name) + "_rels/" + part.substr(name) + ".rels";
}

struct Relationship
{
    std::string type; // the last segment of the type, "worksheet"
    std::string part;
};

// Decodes the _xHHHH_ escapes by which a workbook keeps characters that XML
// cannot carry, such as a carriage return.
QString unescapeXString(const QString& value)
{
    // Without "_x" nothing can be escaped, and the value is returned unchanged.
    if (!value.contains(QLatin1String("_x")))
        return value;
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // Needs seven characters starting at i, as in "_x0041_", which becomes "A". If the four
        // characters are not hexadecimal, the underscore is kept as is and scanning goes on with
        // the next character.
        if (value[i] == u'_' && i + 6 < value.size() && value[i + 1] == u'x' &&
            value[i + 6] == u'_') {
            bool ok = false;
            const ushort code = value.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                result += QChar(code);
                i += 6;
                continue;
            }
        }
        result += value[i];
    }
    return result;
}

// Whether numbers shown with the format `code` are dates or times: it
// holds d, m, y, h or s outside quotes, brackets and escapes, and it is no
// elapsed time such as [h]:mm, which counts hours rather than naming a day.
bool isDateFormatCode(const QString& code)
{
    bool dateParts = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        // Quoted literal text is skipped up to its closing quote; an unclosed quote ends the scan.
        if (c == u'"') {
            const qsizetype close = code.indexOf(u'"', i + 1);
            i = close < 0 ? code.size() : close;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // an escaped, padding or fill character
        } else if (c == u'[') {
            const qsizetype close = code.indexOf(u']', i + 1);
            const QString inside = code.mid(i + 1, close < 0 ? -1 : close - i - 1).toLower();
            if (!inside.isEmpty() && inside.count(inside[0]) == inside.size() &&
                (inside[0] == u'h' || inside[0] == u'm' || inside[0] == u's'))
                return false;
            i = close < 0 ? code.size() : close;
        } else if (c == u'g' &&
                   code.mid(i, 7).compare(QLatin1String("general"), Qt::CaseInsensitive) == 0) {
            i += 6;
        } else if (c == u'd' || c == u'm' || c == u'y' || c == u'h' || c == u's') {
            dateParts = true;
        }
    }
    return dateParts;
}

// Built-in format ids taken as date formats; consulted only for ids that the styles part does not
// define with a code of its own.
bool isBuiltInDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

// Chosen when the ZIP could not be opened, to tell a compound file apart from any other file.
std::string notAWorkbook(const std::string& path)
{
    // Excel keeps a workbook with a password in the container of its
    // older format.
    if (hasCompoundFileSignature(path))
        return choose("Die Datei %1 ist mit einem Kennwort geschützt oder eine ältere "
                      "Excel-Arbeitsmappe (XLS). Speichern Sie sie bitte ohne Kennwort als "
                      "XLSX oder wählen Sie das Format XLS.",
                      "The file %1 is protected by a password or is an older Excel workbook "
                      "(XLS). Please save it as XLSX without a password, or choose the XLS "
                      "format.",
                      {inQuotes(path)});
    return choose("Die Datei %1 ist keine Excel-Arbeitsmappe (XLSX).",
                  "The file %1 is not an Excel workbook (XLSX).", {inQuotes(path)});
}

// What a workbook says about itself before any sheet is read.
class Workbook
{
public:
    // Streams made by openPart read from this archive, so the Workbook must outlive them;
    // XlsxRowStream owns it for that reason.
    ZipArchive zip;
    struct Sheet
    {
        std::string name;
        std::string part;
    };
    // Only sheets whose relationship type is worksheet, in the order workbook.xml lists them.
    std::vector<Sheet> sheets;
    bool date1904 = false;
    // Empty when the workbook has no such relationship; readSharedStrings and readDateStyles then
    // read nothing.
    std::string sharedStringsPart;
    std::string stylesPart;

    // The steps must run in this order: each relationships part names the part read next, and
    // readWorkbook looks up sheets in byId.
    bool open(const std::string& path, std::string& error)
    {
        m_path = path;
        const ZipArchive::Status status = zip.open(path);
        if (status != ZipArchive::Status::Open) {
            error = zipOpenError(status, path, notAWorkbook(path));
            return false;
        }
        std::vector<std::pair<std::string, Relationship>> packageRelations;
        // A package without _rels/.rels yields no relations, and the default workbook part below
        // is tried.
        if (!readRelationships("_rels/.rels", packageRelations, error))
            return false;
        std::string workbookPart = "xl/workbook.xml";
        // If several officeDocument relations exist, the last one is used.
        for (const auto& [id, relation] : packageRelations)
            if (relation.type == "officeDocument")
                workbookPart = relation.part;
        if (!zip.contains(workbookPart)) {
            error = choose("Die Datei %1 ist keine Excel-Arbeitsmappe (XLSX): Sie enthält keine "
                           "Arbeitsmappe.",
                           "The file %1 is not an Excel workbook (XLSX): it holds no workbook.",
                           {inQuotes(path)});
            return false;
        }
        std::vector<std::pair<std::string, Relationship>> relations;
        if (!readRelationships(relationshipsOf(workbookPart), relations, error))
            return false;
        std::unordered_map<std::string, Relationship> byId;
        for (auto& [id, relation] : relations) {
            if (relation.type == "sharedStrings")
                sharedStringsPart = relation.part;
            else if (relation.type == "styles")
                stylesPart = relation.part;
            // emplace keeps the first relation for an id that occurs twice.
            byId.emplace(id, relation);
        }
        return readWorkbook(workbookPart, byId, error);
    }

    // A part of the package as a stream, or null with `error`.
    std::unique_ptr<ZipXmlStream> openPart(const std::string& part, const std::string& subject,
                                           std::string& error) const
    {
        // A missing entry and one that cannot be unpacked give the same message.
        std::unique_ptr<ZipArchive::Entry> entry = zip.openEntry(part);
        if (!entry) {
            error = choose("%1 fehlt oder lässt sich nicht entpacken; die Datei %2 ist "
                           "beschädigt.",
                           "%1 is missing or cannot be unpacked; the file %2 is damaged.",
                           {subject, inQuotes(m_path)});
            return nullptr;
        }
        return std::make_unique<ZipXmlStream>(std::move(entry));
    }

    static std::string partSubject(const std::string& part)
    {
        return choose("Der Bestandteil %1 der Arbeitsmappe", "The component %1 of the workbook",
                      {inQuotes(part)});
    }

    // The texts of cells that refer to the shared list by number.
    bool readSharedStrings(std::vector<std::string>& strings, std::string& error) const
    {
        // Entry i of strings is the string that a cell of type s refers to with the value i.
        strings.clear();
        if (sharedStringsPart.empty() || !zip.contains(sharedStringsPart))
            return true; // a workbook whose texts all stand in the cells
        std::unique_ptr<ZipXmlStream> xml =
            openPart(sharedStringsPart, partSubject(sharedStringsPart), error);
        if (!xml)
            return false;
        QString value;
        for (;;) {
            const Token token = xml->next();
            if (token == Token::EndDocument)
                return true;
            if (token == Token::Invalid)
                break;
            // Each si element adds exactly one entry, even an empty one, so the numbering stays
            // aligned.
            if (token == Token::StartElement && is(*xml, "si")) {
                if (!readRichText(*xml, value))
                    break;
                strings.push_back(value.toStdString());
            }
        }
        // Reached on a parse error or when readRichText fails.
        error = xml->failureText(partSubject(sharedStringsPart));
        return false;
    }

    // Which cell formats (by their index, the cells' s attribute) show dates.
    bool readDateStyles(std::vector<bool>& dateStyles, std::string& error) const
    {
        // The result has one entry per xf directly inside cellXfs, in order, so a cell's s
        // attribute indexes it; xf elements elsewhere, as in cellStyleXfs, are not counted.
        dateStyles.clear();
        if (stylesPart.empty() || !zip.contains(stylesPart))
            return true;
        std::unique_ptr<ZipXmlStream> xml = openPart(stylesPart, partSubject(stylesPart), error);
        if (!xml)
            return false;
        std::unordered_map<int, QString> codes;
        std::vector<int> formatOfStyle;
        int cellFormatsDepth = 0;
        for (;;) {
            const Token token = xml->next();
            if (token == Token::EndDocument)
                break;
            if (token == Token::Invalid) {
                error = xml->failureText(partSubject(stylesPart));
                return false;
            }
            if (token == Token::EndElement && xml->depth() < cellFormatsDepth)
                cellFormatsDepth = 0;
            if (token != Token::StartElement)
                continue;
            // Custom codes are collected wherever numFmt occurs and resolved only after the whole
            // part is read, so their order relative to cellXfs does not matter.
            if (is(*xml, "numFmt")) {
                codes[attribute(*xml, "numFmtId").toInt()] =
                    attribute(*xml, "formatCode").toString();
            } else if (is(*xml, "cellXfs")) {
                cellFormatsDepth = xml->depth();
            } else if (cellFormatsDepth && xml->depth() == cellFormatsDepth + 1 && is(*xml, "xf")) {
                // An xf without numFmtId takes id 0.
                formatOfStyle.push_back(attribute(*xml, "numFmtId").toInt());
            }
        }
        for (int id : formatOfStyle) {
            const auto code = codes.find(id);
            // A code defined in the part takes precedence over the built-in range, so a custom
            // non-date code under id 14 is no date.
            dateStyles.push_back(code != codes.end() ? isDateFormatCode(code->second)
                                                     : isBuiltInDateFormat(id));
        }
        return true;
    }

    // The text of a shared or inline string: its <t> and the <t> of its
    // runs; the phonetic reading (<rPh>) is no part of the value.
    static bool readRichText(ZipXmlStream& xml, QString& value)
    {
        // Reads until the stream leaves the element it starts in, so the caller's stream stands
        // after that element. The pieces are joined before escapes are decoded.
        value.clear();
        QString piece;
        const int level = xml.depth();
        while (xml.depth() >= level) {
            const Token token = xml.next();
            if (token == Token::Invalid || token == Token::EndDocument)
                return false;
            if (token != Token::StartElement)
                continue;
            if (is(xml, "rPh")) {
                if (!xml.skipElement())
                    return false;
            } else if (is(xml, "t")) {
                if (!xml.readText(piece))
                    return false;
                value += piece;
            }
        }
        value = unescapeXString(value);
        return true;
    }

private:
    // A missing relationships part is no error and yields no relations. Relations marked External
    // point outside the package and are left out.
    bool readRelationships(const std::string& part,
                           std::vector<std::pair<std::string, Relationship>>& relations,
                           std::string& error)
    {
        if (!zip.contains(part))
            return true;
        std::unique_ptr<ZipXmlStream> xml = openPart(part, partSubject(part), error);
        if (!xml)
            return false;
        // Targets are relative to the folder of the part the relations are
        // for, the parent of _rels.
        const std::string base = resolvePart(folderOf(part) + "../", "");
        const std::string folder = base.empty() ? base : base + "/";
        for (;;) {
            const Token token = xml->next();
            if (token == Token::EndDocument)
                return true;
            if (token == Token::Invalid) {
                error = xml->failureText(partSubject(part));
                return false;
            }
            if (token != Token::StartElement || !is(*xml, "Relationship") ||
                attribute(*xml, "TargetMode") == QLatin1String("External"))
                continue;
            const QStringView type = attribute(*xml, "Type");
            Relationship relation;
            // Keeps what follows the type's last slash, so a type ending in /worksheet yields
            // "worksheet".
            relation.type = text(type.mid(type.lastIndexOf(u'/') + 1));
            relation.part = resolvePart(folder, text(attribute(*xml, "Target")));
            relations.emplace_back(text(attribute(*xml, "Id")), std::move(relation));
        }
    }

    // Sheets whose id has no relation, or whose relation is not of type worksheet, are skipped.
    bool readWorkbook(const std::string& part,
                      const std::unordered_map<std::string, Relationship>& relations,
                      std::string& error)
    {
        std::unique_ptr<ZipXmlStream> xml = openPart(part, partSubject(part), error);
        if (!xml)
            return false;
        for (;;) {
            const Token token = xml->next();
            if (token == Token::EndDocument)
                return true;
            if (token == Token::Invalid) {
                error = xml->failureText(partSubject(part));
                return false;
            }
            if (token != Token::StartElement)
                continue;
            if (is(*xml, "workbookPr")) {
                const QStringView flag = attribute(*xml, "date1904");
                // The attribute counts only as "1" or "true"; anything else, or its absence, means
                // the 1900 system.
                date1904 = flag == QLatin1String("1") || flag == QLatin1String("true");
            } else if (is(*xml, "sheet")) {
                // Chart sheets and macro sheets hold no rows.
                const auto relation = relations.find(text(relationshipId(*xml)));
                if (relation != relations.end() && relation->second.type == "worksheet")
                    sheets.push_back({text(attribute(*xml, "name")), relation->second.part});
            }
        }
    }

    std::string m_path;
};

// The column of a cell reference such as "AB12", from 0; -1 if it has none.
int columnOf(QStringView reference)
{
    // Reads up to three leading letters in base 26 with A as 1: "AB12" gives 1*26+2 = 28, so
    // column 27, and "XFD" gives (24*26+6)*26+4 = 16384, so 16383. A reference starting with a
    // digit gives -1.
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && i < 3; ++i) {
        const char16_t c = reference[i].toUpper().unicode();
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c - u'A' + 1);
    }
    return i == 0 ? -1 : column - 1;
}

class XlsxRowStream final : public SheetRowStream
{
public:
    XlsxRowStream(const SheetOptions& options, std::unique_ptr<Workbook> book,
                  std::unique_ptr<ZipXmlStream> xml, std::string sheetName,
                  std::vector<std::string> strings, std::vector<bool> dateStyles)
        : SheetRowStream(options), m_book(std::move(book)), m_xml(std::move(xml)),
          m_sheetName(std::move(sheetName)), m_strings(std::move(strings)),
          m_dateStyles(std::move(dateStyles))
    {}

protected:
    bool readSheetRow(int64_t& number, std::vector<Cell>& cells) override
    {
        // Rows count only inside sheetData; its end, or the end of the document, stops the stream
        // for good.
        while (!m_done) {
            const Token token = m_xml->next();
            if (token == Token::Invalid)
                return failed();
            if (token == Token::EndDocument ||
                (token == Token::EndElement && is(*m_xml, "sheetData")))
                m_done = true;
            if (token == Token::StartElement && is(*m_xml, "sheetData"))
                m_inSheetData = true;
            else if (token == Token::StartElement && m_inSheetData && is(*m_xml, "row"))
                return readRow(number, cells);
        }
        return false;
    }

private:
    std::string subject() const
    {
        return choose("Das Blatt %1", "The sheet %1", {inQuotes(m_sheetName)});
    }

    bool failed() { return fail(m_xml->failureText(subject())); }

    // Reports the sheet as damaged, naming the given row number in the message.
    bool damaged(int64_t row)
    {
        return fail(choose("%1 ist beschädigt (Zeile %2).", "%1 is damaged (row %2).",
                           {subject(), std::to_string(row)}));
    }

    // A row without r takes the previous row's number plus 1. A given number must be greater than
    // the previous one: r=3 followed by r=2 is reported as damaged at row 4.
    bool readRow(int64_t& number, std::vector<Cell>& cells)
    {
        const QStringView given = attribute(*m_xml, "r");
        if (given.isEmpty()) {
            number = m_row + 1;
        } else {
            bool ok = false;
            number = given.toLongLong(&ok);
            if (!ok || number <= m_row)
                return damaged(m_row + 1);
        }
        m_row = number;
        // An empty row element yields a row with no cells rather than being passed over; cells
        // grow only as far as the highest column read.
        cells.clear();
        int column = -1;
        const int level = m_xml->depth();
        // Reads up to and including the row's end, so the next call of readSheetRow starts after
        // this row.
        while (m_xml->depth() >= level) {
            const Token token = m_xml->next();
            if (token == Token::Invalid || token == Token::EndDocument)
                return failed();
            if (token == Token::StartElement && is(*m_xml, "c") && !readCell(cells, column))
                return false;
        }
        return true;
    }

    bool readCell(std::vector<Cell>& cells, int& column)
    {
        const int given = columnOf(attribute(*m_xml, "r"));
        // A cell without a reference takes the next column; the first one of a row is column 0. A
        // reference naming an earlier column overwrites that column's value.
        column = given >= 0 ? given : column + 1;
        if (column >= kMaxColumns)
            return damaged(m_row);
        const QString type = attribute(*m_xml, "t").toString();
        // A missing s gives style 0.
        const int style = attribute(*m_xml, "s").toInt();
        // m_value is reused across cells and must be cleared, or a cell without v would keep the
        // previous cell's value.
        m_value.clear();
        bool inlineText = false;
        const int level = m_xml->depth();
        while (m_xml->depth() >= level) {
            const Token token = m_xml->next();
            if (token == Token::Invalid || token == Token::EndDocument)
                return failed();
            if (token != Token::StartElement)
                continue;
            bool ok = true;
            if (is(*m_xml, "v")) {
                ok = m_xml->readText(m_value);
            } else if (is(*m_xml, "is")) {
                ok = Workbook::readRichText(*m_xml, m_value);
                inlineText = true;
            } else {
                // Formulas and unknown children are skipped whole, so their text never reaches the
                // value.
                ok = m_xml->skipElement(); // the formula and anything unknown
            }
            if (!ok)
                return failed();
        }
        // Columns skipped between cells are filled with empty cells.
        if (cells.size() <= static_cast<std::size_t>(column))
            cells.resize(static_cast<std::size_t>(column) + 1);
        return toCell(type, style, inlineText, cells[static_cast<std::size_t>(column)]);
    }

    // The checks run in this order: a shared-string index, then text types, then an empty value
    // giving an empty cell, then booleans, ISO dates and numbers. A cell with an inline string
    // counts as text even when its type says otherwise.
    bool toCell(const QString& type, int style, bool inlineText, Cell& cell)
    {
        if (type == QLatin1String("s")) {
            bool ok = false;
            const qulonglong index = m_value.trimmed().toULongLong(&ok);
            // An index that is not a number or lies past the shared strings makes the row damaged.
            if (!ok || index >= m_strings.size())
                return damaged(m_row);
            cell = Cell::fromText(m_strings[index]);
        } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str") ||
                   type == QLatin1String("e") || inlineText) {
            // Rich text comes decoded; a value is decoded here.
            cell = Cell::fromText((inlineText ? m_value : unescapeXString(m_value)).toStdString());
        } else if (m_value.trimmed().isEmpty()) {
            cell = Cell();
        } else if (type == QLatin1String("b")) {
            const QString flag = m_value.trimmed();
            // A boolean becomes the number 1 or 0.
            cell = Cell::fromNumber(flag == QLatin1String("1") || flag == QLatin1String("true"));
        } else if (type == QLatin1String("d")) {
            dtazv::DateTime date = 0;
            // A value that parseIsoDateTime rejects stays as its text.
            cell = parseIsoDateTime(m_value, date) ? Cell::fromDate(date)
                                                   : Cell::fromText(m_value.toStdString());
        } else {
            bool ok = false;
            const double number = m_value.trimmed().toDouble(&ok);
            // A value that does not parse as a number is kept as text, whatever its style.
            if (!ok)
                cell = Cell::fromText(m_value.toStdString());
            else if (style >= 0 && static_cast<std::size_t>(style) < m_dateStyles.size() &&
                     m_dateStyles[static_cast<std::size_t>(style)])
                cell = dateCell(number);
            else
                cell = Cell::fromNumber(number);
        }
        return true;
    }

    // In the 1904 system, serial 0 becomes 1462. In the 1900 system, serials from 1 up to just
    // below 60 are raised by 1, so 59 becomes 60 while 60 and 61 stay unchanged. A result that
    // isDateRepresentable rejects leaves the unshifted serial as a number.
    Cell dateCell(double serial) const
    {
        double value = serial;
        if (m_book->date1904)
            value += k1904Offset;
        else if (serial >= 1 && serial < 60)
            value += 1; // the 1900 system counts a 29 February 1900 that never was
        return dtazv::isRepresentable(value) ? Cell::fromDate(value) : Cell::fromNumber(serial);
    }

    std::unique_ptr<Workbook> m_book; // keeps the archive open for the stream
    std::unique_ptr<ZipXmlStream> m_xml;
    std::string m_sheetName;
    std::vector<std::string> m_strings;
    std::vector<bool> m_dateStyles;
    // Text of the current cell's v or is element, reused for each cell.
    QString m_value;
    // Set at the start of sheetData; row elements before it are ignored.
    bool m_inSheetData = false;
    bool m_done = false;
    // Number of the last row returned, 0 before the first; readRow requires each new number to
    // exceed it.
    int64_t m_row = 0;
};

} // namespace

std::string XlsxReader::name() const
{
    return choose("Excel-Arbeitsmappe (XLSX)", "Excel workbook (XLSX)");
}

std::vector<std::string> XlsxReader::fileFilters() const
{
    return {"*.xlsx", "*.xlsm"};
}

bool XlsxReader::recognises(const std::string& path) const
{
    // Both the extension and the ZIP signature must match.
    return hasTextExtension(path, {".xlsx", ".xlsm"}) && hasZipSignature(path);
}

// Unlike the XLS reader, a workbook with no worksheets is a success here and yields an empty list.
bool XlsxReader::tables(const std::string& path, std::vector<std::string>& names)
{
    Workbook book;
    if (!book.open(path, m_lastError))
        return false;
    names.clear();
    for (const Workbook::Sheet& sheet : book.sheets)
        names.push_back(sheet.name);
    return true;
}

std::unique_ptr<RowStream> XlsxReader::open(const std::string& path, int tableIndex)
{
    auto book = std::make_unique<Workbook>();
    if (!book->open(path, m_lastError))
        return nullptr;
    // tableIndex counts from 0 among worksheets only; the message shows it from 1.
    if (tableIndex < 0 || static_cast<std::size_t>(tableIndex) >= book->sheets.size()) {
        m_lastError = choose(
            "Die Arbeitsmappe %1 hat kein Blatt %2, nur %3.",
            "The workbook %1 has no sheet %2, only %3.",
            {inQuotes(path), std::to_string(tableIndex + 1), std::to_string(book->sheets.size())});
        return nullptr;
    }
    std::vector<std::string> strings;
    std::vector<bool> dateStyles;
    // Shared strings and date styles are read whole before the sheet, because a streamed sheet
    // cannot go back to look them up.
    if (!book->readSharedStrings(strings, m_lastError) ||
        !book->readDateStyles(dateStyles, m_lastError))
        return nullptr;
    const Workbook::Sheet& sheet = book->sheets[static_cast<std::size_t>(tableIndex)];
    std::unique_ptr<ZipXmlStream> xml = book->openPart(
        sheet.part, choose("Das Blatt %1", "The sheet %1", {inQuotes(sheet.name)}), m_lastError);
    if (!xml)
        return nullptr;
    const std::string sheetName = sheet.name;
    auto stream =
        std::make_unique<XlsxRowStream>(options, std::move(book), std::move(xml), sheetName,
                                        std::move(strings), std::move(dateStyles));
    // If start fails, its error becomes m_lastError and the stream, with the workbook it owns, is
    // released.
    if (!stream->start()) {
        m_lastError = stream->error();
        return nullptr;
    }
    return stream;
}

} // namespace exchange
