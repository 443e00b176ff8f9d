/*
 * Lists and reads the tables of DOCX and ODT documents as rows of cells. Document opens the
 * package, tells ODT from DOCX by the mimetype entry, and opens the content part as one XML
 * stream. seekTable walks that stream, naming each body table, and stops just inside the wanted
 * one. TableRowStream keeps reading the same stream from that point, turning row elements into
 * cells until the table ends, so the stream position is the state passed from one to the other.
 * WordTableReader's tables and open hand Document to odf::listTables and odf::openTable.
 */
#include "exchange/WordTableReader.h"

#include "exchange/ExchangeTexts.h"
#include "exchange/OdfContent.h"
#include "exchange/SheetRowStream.h"
#include "exchange/TextFileKind.h"
#include "exchange/ZipXmlStream.h"

#include <algorithm>
#include <set>

namespace exchange {

namespace {

using Token = QXmlStreamReader::TokenType;
using odf::attribute;
using odf::countOf;
using odf::is;
using odf::kDrawing;
using odf::kOffice;
using odf::kTable;
using odf::kText;

// WordprocessingML in its transitional and its strict form.
const QLatin1String kWord("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QLatin1String kStrictWord("http://purl.oclc.org/ooxml/wordprocessingml/main");
// Markup compatibility namespace; its Fallback elements are skipped below so that content is not
// read twice.
const QLatin1String kCompatibility("http://schemas.openxmlformats.org/markup-compatibility/2006");

// Matched as a prefix of the mimetype entry, so a value that only begins with it also counts as a
// text document.
constexpr char kTextMimeType[] = "application/vnd.oasis.opendocument.text";

// Beyond what Word (63 columns) and Writer offer; more is a damaged file.
constexpr int64_t kMaxColumns = 16384;
// 2^24 rows: the cap for row numbers and for number-rows-repeated.
constexpr int64_t kMaxRows = int64_t{1} << 24;

// Matches the local name in either WordprocessingML namespace, so strict and transitional files
// read alike.
bool isWord(const ZipXmlStream& xml, const char* name)
{
    return xml.xml().name() == QLatin1String(name) &&
           (xml.xml().namespaceUri() == kWord || xml.xml().namespaceUri() == kStrictWord);
}

// A Word element's w:val, in the namespace of the element.
QStringView wordValue(const ZipXmlStream& xml)
{
    return xml.xml().attributes().value(xml.xml().namespaceUri().toString(), QLatin1String("val"));
}

std::string notADocument(const std::string& path)
{
    return choose("Die Datei %1 ist kein Word-Dokument (DOCX) und kein OpenDocument-Text (ODT).",
                  "The file %1 is not a Word document (DOCX) or OpenDocument text (ODT).",
                  {inQuotes(path)});
}

std::string documentSubject(const std::string& path)
{
    return choose("Das Dokument %1", "The document %1", {inQuotes(path)});
}

// The text of a cell or heading, paragraph by paragraph: paragraphs become
// lines, and empty paragraphs before and after the text fall away (Word ends
// a cell that holds a table with one).
class Text
{
public:
    void paragraph()
    {
        // A break is owed only once some text exists, so empty paragraphs before the text give
        // nothing.
        if (!m_text.isEmpty())
            ++m_breaks;
    }
    void add(QStringView piece)
    {
        if (piece.isEmpty())
            return;
        // Owed breaks are written only when more text follows, which drops empty paragraphs at the
        // end. The sequence paragraph, "a", paragraph, paragraph, "b", paragraph gives "a\n\nb".
        m_text += QString(m_breaks, u'\n');
        m_breaks = 0;
        m_text += piece;
    }
    std::string take()
    {
        // take resets, so the same Text can collect the next heading or cell.
        std::string text = m_text.toStdString();
        m_text.clear();
        m_breaks = 0;
        return text;
    }

private:
    QString m_text;
    qsizetype m_breaks = 0;
};

// Reads the element just started (a paragraph, a cell) onto `text`: the
// text of its runs, those of nested tables included, with tabs and line
// breaks. Its own properties (w:pPr, w:tcPr) go to `properties`, which reads
// them whole.
template <typename Properties>
bool readWordContent(ZipXmlStream& xml, Text& text, Properties&& properties)
{
    // The depth of the element just started; the loop ends once the stream leaves that element.
    const int level = xml.depth();
    while (xml.depth() >= level) {
        const Token token = xml.next();
        // A malformed or cut-off stream fails the whole element.
        if (token == Token::Invalid || token == Token::EndDocument)
            return false;
        if (token != Token::StartElement)
            continue;
        // Only the element's own properties, one level down, go to `properties`, which must read
        // them whole. Properties of nested paragraphs or cells are skipped by the later branch.
        if (xml.depth() == level + 1 && (isWord(xml, "pPr") || isWord(xml, "tcPr"))) {
            if (!properties())
                return false;
        } else if (isWord(xml, "t")) {
            QString piece;
            if (!xml.readText(piece))
                return false;
            text.add(piece);
        } else if (isWord(xml, "tab")) {
            text.add(u"\t");
        } else if (isWord(xml, "br") || isWord(xml, "cr")) {
            text.add(u"\n");
        } else if (isWord(xml, "noBreakHyphen")) {
            text.add(u"-");
        } else if (isWord(xml, "p")) {
            // A nested paragraph only marks a break; its runs are read as the loop descends into
            // it. Elements not named here, such as runs or hyperlinks, are entered without action
            // so their text is reached.
            text.paragraph();
        } else if (isWord(xml, "pPr") || isWord(xml, "rPr") || isWord(xml, "tcPr") ||
                   isWord(xml, "trPr") || isWord(xml, "tblPr") || isWord(xml, "tblGrid") ||
                   is(xml, kCompatibility, "Fallback")) {
            // Formatting, tab stops, and the copy of a text box kept for
            // older programs.
            if (!xml.skipElement())
                return false;
        }
    }
    return true;
}

// Calls `child` for each element directly inside the one just started.
template <typename Child>
bool forEachChild(ZipXmlStream& xml, Child&& child)
{
    const int level = xml.depth();
    while (xml.depth() >= level) {
        const Token token = xml.next();
        if (token == Token::Invalid || token == Token::EndDocument)
            return false;
        // `child` may read the child whole or leave it. If it is left, the child's descendants sit
        // deeper and get no calls.
        if (token == Token::StartElement && xml.depth() == level + 1)
            child();
    }
    return true;
}

// The paragraph of an OpenDocument text just started, as the next
// paragraph of `text`.
bool readOdfParagraph(ZipXmlStream& xml, Text& text)
{
    QString paragraph;
    // The whole paragraph is read into one string and becomes a new paragraph of `text`.
    if (!odf::readParagraph(xml, paragraph))
        return false;
    text.paragraph();
    text.add(paragraph);
    return true;
}

class Document
{
public:
    // Set by open when the package has a text mimetype; it selects ODT element names in every
    // later step.
    bool odt = false;
    ZipArchive zip;
    // seekTable positions this stream, and TableRowStream later reads rows from it.
    std::unique_ptr<ZipXmlStream> content;

    bool open(const std::string& path, std::string& error)
    {
        m_path = path;
        const ZipArchive::Status status = zip.open(path);
        // A file that is not a zip but has the compound file signature gets its own message
        // instead of the general one.
        if (status == ZipArchive::Status::NotZip && hasCompoundFileSignature(path)) {
            // Word keeps a document with a password in the container of its
            // older format.
            error = choose("Die Datei %1 ist mit einem Kennwort geschützt oder ein älteres "
                           "Word-Dokument (DOC). Speichern Sie sie bitte ohne Kennwort als DOCX.",
                           "The file %1 is protected by a password or is an older Word document "
                           "(DOC). Please save it as DOCX without a password.",
                           {inQuotes(path)});
            return false;
        }
        if (status != ZipArchive::Status::Open) {
            error = zipOpenError(status, path, notADocument(path));
            return false;
        }
        std::string mimeType;
        std::string part;
        // The presence of a mimetype entry, read with a 256-byte limit, decides that the package
        // is ODT.
        if (zip.readWhole("mimetype", mimeType, 256)) {
            if (mimeType.rfind(kTextMimeType, 0) != 0) {
                error = notADocument(path);
                return false;
            }
            if (odf::passwordProtected(zip, path, error))
                return false;
            odt = true;
            part = "content.xml";
        } else {
            part = mainPart();
            // styles.xml is looked for beside the main part: "word/document.xml" gives
            // "word/styles.xml", and a part at the top level gives "styles.xml".
            readHeadingStyles(part.substr(0, part.rfind('/') + 1) + "styles.xml");
        }
        // Null, with `error` set, when the part cannot be opened.
        content = odf::openPart(zip, part, path, notADocument(path), error);
        return content != nullptr;
    }

    // Reads up to the start of the table at `wanted` (all through with -1),
    // naming the tables on the way: by their own name (ODT), their title
    // (DOCX), else by the heading before them, else by their number. Only the
    // tables of the body text count; a table inside another is part of its
    // cell. False at the end, and with `error` on a failure.
    bool seekTable(int wanted, std::vector<std::string>& names, std::string& error)
    {
        ZipXmlStream& xml = *content;
        bool root = true;
        Text heading;
        for (;;) {
            const Token token = xml.next();
            if (token == Token::Invalid) {
                error = xml.failureText(documentSubject(m_path));
                return false;
            }
            // EndDocument without an error means the document has fewer tables than `wanted`.
            if (token == Token::EndDocument)
                return false;
            if (token != Token::StartElement)
                continue;
            // The first start element must be the root element of the kind open found.
            if (root) {
                root = false;
                if (odt ? !is(xml, kOffice, "document-content") : !isWord(xml, "document")) {
                    error = notADocument(m_path);
                    return false;
                }
                continue;
            }
            bool ok = true;
            if (odt ? is(xml, kTable, "table") : isWord(xml, "tbl")) {
                // Only ODT tables carry table:name. For DOCX, this stays empty unless a caption is
                // found below.
                std::string name = attribute(xml, kTable, "name").toString().toStdString();
                // The wanted table is named by this attribute alone and left unread, so the stream
                // stays just inside it for the rows.
                if (static_cast<int>(names.size()) == wanted) {
                    names.push_back(name);
                    return true;
                }
                // Every other table is read to its end, which also consumes any nested table, so a
                // nested table is neither counted nor named. For DOCX, the walk looks into tblPr
                // for tblCaption.
                if (odt)
                    ok = xml.skipElement();
                else
                    ok = forEachChild(xml, [&] {
                        if (isWord(xml, "tblPr"))
                            forEachChild(xml, [&] {
                                if (isWord(xml, "tblCaption"))
                                    name = wordValue(xml).toString().toStdString();
                            });
                    });
                // Fallback order: the table's own name or caption, then the latest heading, then
                // its position, such as "Table 3" for the third.
                if (name.empty())
                    name = heading.take();
                if (name.empty())
                    name = choose("Tabelle %1", "Table %1", {std::to_string(names.size() + 1)});
                // Clearing the heading here means a heading names at most one table.
                heading.take();
                names.push_back(std::move(name));
            } else if (odt && is(xml, kText, "h")) {
                heading.take();
                ok = readOdfParagraph(xml, heading);
            } else if (!odt && isWord(xml, "p")) {
                ok = readWordParagraph(xml, heading);
            } else if (is(xml, kText, "p") || is(xml, kText, "tracked-changes") ||
                       is(xml, kOffice, "annotation") || is(xml, kCompatibility, "Fallback") ||
                       isWord(xml, "sectPr")) {
                // Tables in text boxes and in deleted text are no tables of
                // the body text.
                ok = xml.skipElement();
            }
            if (!ok) {
                error = xml.failureText(documentSubject(m_path));
                return false;
            }
        }
    }

private:
    // The document's main part, as the package's relationships name it.
    std::string mainPart() const
    {
        std::string relations;
        // The relationships entry is read with a 1 MiB limit. The first relationship whose Type
        // ends in /officeDocument names the main part.
        if (zip.readWhole("_rels/.rels", relations, 1 << 20)) {
            QXmlStreamReader xml(QByteArray::fromStdString(relations));
            while (!xml.atEnd()) {
                if (xml.readNext() == Token::StartElement &&
                    xml.name() == QLatin1String("Relationship") &&
                    xml.attributes()
                        .value(QLatin1String("Type"))
                        .endsWith(QLatin1String("/officeDocument"))) {
                    std::string target =
                        xml.attributes().value(QLatin1String("Target")).toString().toStdString();
                    // Zip entry names carry no leading slash, so "/word/document.xml" becomes
                    // "word/document.xml".
                    if (!target.empty() && target.front() == '/')
                        target.erase(0, 1);
                    return target;
                }
            }
        }
        // Used when there is no relationships entry or no matching relationship.
        return "word/document.xml";
    }

    // The paragraph styles that make headings: an outline level, or Word's
    // built-in names "heading 1" to "heading 9".
    void readHeadingStyles(const std::string& part)
    {
        std::string styles;
        // If readWhole fails, the set stays empty and only outline levels in paragraphs mark
        // headings.
        if (!zip.readWhole(part, styles, 16 << 20))
            return;
        QXmlStreamReader xml(QByteArray::fromStdString(styles));
        QString style;
        while (!xml.atEnd()) {
            if (xml.readNext() != Token::StartElement)
                continue;
            const QStringView value =
                xml.attributes().value(xml.namespaceUri().toString(), QLatin1String("val"));
            // Each style element sets the current style id. A name starting with "heading " or an
            // outline level from 0 to 8 found after it adds that id.
            if (xml.name() == QLatin1String("style"))
                style = xml.attributes()
                            .value(xml.namespaceUri().toString(), QLatin1String("styleId"))
                            .toString();
            else if ((xml.name() == QLatin1String("name") &&
                      value.startsWith(QLatin1String("heading "), Qt::CaseInsensitive)) ||
                     (xml.name() == QLatin1String("outlineLvl") && value.toInt() < 9))
                m_headingStyles.insert(style);
        }
    }

    // A paragraph of the body: its text becomes `heading` when it is one.
    bool readWordParagraph(ZipXmlStream& xml, Text& heading)
    {
        bool isHeading = false;
        Text text;
        // The callback walks pPr. A pStyle among the heading styles, or an outline level below 9,
        // makes the paragraph a heading.
        const bool ok = readWordContent(xml, text, [&] {
            return forEachChild(xml, [&] {
                if ((isWord(xml, "pStyle") &&
                     m_headingStyles.count(wordValue(xml).toString()) > 0) ||
                    (isWord(xml, "outlineLvl") && wordValue(xml).toInt() < 9))
                    isHeading = true;
            });
        });
        // A heading paragraph replaces the heading text; other paragraphs leave it as it was.
        if (isHeading) {
            heading.take();
            heading.add(QString::fromStdString(text.take()));
        }
        return ok;
    }

    std::string m_path;
    std::set<QString> m_headingStyles;
};

class TableRowStream final : public SheetRowStream
{
public:
    // Built with the stream just past the table's start element, whose depth marks where the table
    // ends. m_xml refers into m_document, which is declared first and so is initialized before it.
    TableRowStream(const SheetOptions& options, std::unique_ptr<Document> document,
                   std::string path)
        : SheetRowStream(options), m_document(std::move(document)), m_xml(*m_document->content),
          m_path(std::move(path)), m_tableDepth(m_xml.depth())
    {}

protected:
    bool readSheetRow(int64_t& number, std::vector<Cell>& cells) override
    {
        // Copies of an ODT row repeated by number-rows-repeated are handed out first, one per
        // call.
        if (m_repeatsLeft > 0) {
            --m_repeatsLeft;
            number = ++m_row;
            cells = m_repeated;
            return true;
        }
        while (!m_done) {
            const Token token = m_xml.next();
            if (token == Token::Invalid || token == Token::EndDocument)
                return failed();
            // An end tag that takes the stream above the table's level ends the rows. The false
            // that follows, without fail(), means the end.
            if (token == Token::EndElement && m_xml.depth() < m_tableDepth) {
                m_done = true;
                break;
            }
            if (token != Token::StartElement)
                continue;
            if (m_document->odt && is(m_xml, kTable, "table-row")) {
                const int64_t repeat =
                    countOf(attribute(m_xml, kTable, "number-rows-repeated"), kMaxRows);
                const odf::RowRead read = odf::readRow(
                    m_xml, cells, kMaxColumns, [this](Cell& cell) { return readOdfCell(cell); });
                if (read != odf::RowRead::Done)
                    return read == odf::RowRead::TooWide ? tooWide() : failed();
                // A row with no cells returns nothing but still advances the row number by its
                // repeat count, so later rows keep their place in the table.
                if (cells.empty()) {
                    m_row = std::min(m_row + repeat, kMaxRows);
                    continue;
                }
                number = ++m_row;
                // For example, a row read at m_row 4 and repeated 3 times returns as row 5 and
                // leaves 2 copies for rows 6 and 7. The copies stop at kMaxRows.
                if (repeat > 1) {
                    m_repeated = cells;
                    m_repeatsLeft = std::min(repeat, kMaxRows - m_row) - 1;
                }
                return true;
            }
            if (!m_document->odt && isWord(m_xml, "tr")) {
                // readWordRow has already called fail() when it returns false.
                if (!readWordRow(cells))
                    return false;
                number = ++m_row;
                return true;
            }
            // Rows stand in the table itself, in groups of rows (ODT) or in
            // content controls (DOCX); anything else holds no row.
            if (!is(m_xml, kTable, "table-header-rows") && !is(m_xml, kTable, "table-rows") &&
                !is(m_xml, kTable, "table-row-group") && !isWord(m_xml, "sdt") &&
                !isWord(m_xml, "sdtContent") && !isWord(m_xml, "customXml") && !m_xml.skipElement())
                return failed();
        }
        return false;
    }

private:
    // fail() records the message and gives false, so callers can return this directly.
    bool failed() { return fail(m_xml.failureText(documentSubject(m_path))); }

    bool tooWide()
    {
        // The row named is the one being read, m_row + 1.
        return fail(choose("%1 ist beschädigt (Zeile %2 der Tabelle).",
                           "%1 is damaged (row %2 of the table).",
                           {documentSubject(m_path), std::to_string(m_row + 1)}));
    }

    // A row of Word: a cell spanning columns gives its text, then empty
    // cells; a cell that continues one above (vertically merged) is empty.
    bool readWordRow(std::vector<Cell>& cells)
    {
        cells.clear();
        const int level = m_xml.depth();
        while (m_xml.depth() >= level) {
            const Token token = m_xml.next();
            if (token == Token::Invalid || token == Token::EndDocument)
                return failed();
            if (token != Token::StartElement)
                continue;
            // trPr comes before the row's cells, so gridBefore adds empty leading cells.
            if (isWord(m_xml, "trPr")) {
                // Grid columns left out before the row's first cell.
                if (!forEachChild(m_xml, [&] {
                        if (isWord(m_xml, "gridBefore"))
                            cells.resize(
                                static_cast<std::size_t>(countOf(wordValue(m_xml), kMaxColumns)));
                    }))
                    return failed();
            } else if (isWord(m_xml, "tc")) {
                int64_t span = 1;
                bool continued = false;
                Text text;
                if (!readWordContent(m_xml, text, [&] {
                        return forEachChild(m_xml, [&] {
                            if (isWord(m_xml, "gridSpan"))
                                span = countOf(wordValue(m_xml), kMaxColumns);
                            else if (isWord(m_xml, "vMerge") || isWord(m_xml, "hMerge"))
                                continued = wordValue(m_xml) != QLatin1String("restart");
                        });
                    }))
                    return failed();
                // Stops a row from growing past kMaxColumns.
                if (static_cast<int64_t>(cells.size()) + span > kMaxColumns)
                    return tooWide();
                cells.push_back(continued ? Cell{} : Cell::fromText(text.take()));
                // For example, gridSpan 3 adds the cell and then 2 empty cells, so later cells
                // stay under their columns.
                cells.resize(cells.size() + static_cast<std::size_t>(span - 1));
            } else if (!isWord(m_xml, "sdt") && !isWord(m_xml, "sdtContent") &&
                       !isWord(m_xml, "customXml") && !m_xml.skipElement()) {
                return failed();
            }
        }
        return true;
    }

    // A cell with its value where it has one (a number, a date), else its
    // text; the text of a table inside it included.
    bool readOdfCell(Cell& cell)
    {
        // The attributes are copied first, because reading on moves the reader past the cell's
        // start element.
        const QXmlStreamAttributes attributes = m_xml.xml().attributes();
        Text text;
        const int level = m_xml.depth();
        while (m_xml.depth() >= level) {
            const Token token = m_xml.next();
            if (token == Token::Invalid || token == Token::EndDocument)
                return false;
            if (token != Token::StartElement)
                continue;
            // Paragraphs and headings, including those of a table nested in the cell, become lines
            // of the text.
            if (is(m_xml, kText, "p") || is(m_xml, kText, "h")) {
                if (!readOdfParagraph(m_xml, text))
                    return false;
            } else if ((is(m_xml, kOffice, "annotation") ||
                        m_xml.xml().namespaceUri() == kDrawing) &&
                       !m_xml.skipElement()) {
                return false;
            }
        }
        // odf::cellValue chooses between the typed value in the attributes and the text.
        cell = odf::cellValue(attributes, text.take());
        return true;
    }

    std::unique_ptr<Document> m_document; // owns the archive and the content stream
    ZipXmlStream& m_xml;
    std::string m_path;
    int m_tableDepth;
    int64_t m_row = 0;
    std::vector<Cell> m_repeated;
    int64_t m_repeatsLeft = 0;
    bool m_done = false;
};

} // namespace

std::string WordTableReader::name() const
{
    return choose("Tabellen eines Word- oder OpenDocument-Textes (DOCX, ODT)",
                  "Tables of a Word or OpenDocument text (DOCX, ODT)");
}

std::vector<std::string> WordTableReader::fileFilters() const
{
    return {"*.docx", "*.odt"};
}

bool WordTableReader::recognises(const std::string& path) const
{
    // A .docx with the compound file signature is recognised too, so open can report a password or
    // DOC file instead of refusing it.
    return (hasTextExtension(path, {".docx", ".odt"}) && hasZipSignature(path)) ||
           (hasTextExtension(path, {".docx"}) && hasCompoundFileSignature(path));
}

bool WordTableReader::tables(const std::string& path, std::vector<std::string>& names)
{
    return odf::listTables<Document>(path, names, m_lastError);
}

std::unique_ptr<RowStream> WordTableReader::open(const std::string& path, int tableIndex)
{
    std::vector<std::string> names;
    std::unique_ptr<Document> document =
        odf::openTable<Document>(path, tableIndex, names, m_lastError);
    if (!document) {
        // A null result without an error means the document has fewer tables than asked for, and
        // `names` lists those found. For example, tableIndex 3 in a document with two tables reads
        // "has no table 4, only 2".
        if (m_lastError.empty())
            m_lastError = choose(
                "Das Dokument %1 hat keine Tabelle %2, nur %3.",
                "The document %1 has no table %2, only %3.",
                {inQuotes(path), std::to_string(tableIndex + 1), std::to_string(names.size())});
        return nullptr;
    }
    auto stream = std::make_unique<TableRowStream>(options, std::move(document), path);
    // If start fails, its error is kept as the reader's last error.
    if (!stream->start()) {
        m_lastError = stream->error();
        return nullptr;
    }
    return stream;
}

} // namespace exchange
