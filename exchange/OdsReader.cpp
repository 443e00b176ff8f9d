/*
 * Reads OpenDocument spreadsheets as a stream of rows, straight from the zip package. Spreadsheet
 * opens the archive, checks its mimetype entry and password flag, opens content.xml and then walks
 * forward to the wanted table, collecting sheet names on the way. OdsRowStream carries on over
 * that same XML stream from the table's start, one row per call. It replays repeated rows from a
 * stored copy and counts empty rows without building them. OdsReader::open ties the two together:
 * it seeks the sheet and hands the positioned package to the row stream, which must start
 * successfully before it is returned.
 */
#include "exchange/OdsReader.h"

#include "exchange/ExchangeTexts.h"
#include "exchange/OdfContent.h"
#include "exchange/SheetRowStream.h"
#include "exchange/TextFileKind.h"
#include "exchange/ZipXmlStream.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace exchange {

namespace {

using Token = QXmlStreamReader::TokenType;
using odf::attribute;
using odf::countOf;
using odf::is;
using odf::kOffice;
using odf::kTable;
using odf::kText;

// Compared as a prefix, both of the mimetype entry in open and of the first stored entry in
// recognises.
constexpr char kMimeType[] = "application/vnd.oasis.opendocument.spreadsheet";

// The most a sheet holds in LibreOffice; more is a damaged file, and a
// repeat beyond it must not run on for ever.
constexpr int64_t kMaxColumns = 16384;
// 2^24 = 16,777,216 rows.
constexpr int64_t kMaxRows = int64_t{1} << 24;

std::string notASpreadsheet(const std::string& path)
{
    return choose("Die Datei %1 ist keine OpenDocument-Tabelle (ODS).",
                  "The file %1 is not an OpenDocument spreadsheet (ODS).", {inQuotes(path)});
}

class Spreadsheet
{
public:
    ZipArchive zip;

    bool open(const std::string& path, std::string& error)
    {
        const ZipArchive::Status status = zip.open(path);
        if (status != ZipArchive::Status::Open) {
            error = zipOpenError(status, path, notASpreadsheet(path));
            return false;
        }
        std::string mimeType;
        // rfind(kMimeType, 0) is a starts-with test. Only a mimetype entry that readWhole reads
        // (at most 256 bytes) and that has another type rejects the file; a package without a
        // readable entry goes on to its content.
        if (zip.readWhole("mimetype", mimeType, 256) && mimeType.rfind(kMimeType, 0) != 0) {
            error = notASpreadsheet(path);
            return false;
        }
        if (odf::passwordProtected(zip, path, error))
            return false;
        content = odf::openPart(zip, "content.xml", path, notASpreadsheet(path), error);
        return content != nullptr;
    }

    // Reads up to the start of the table at `wanted` (all through with -1),
    // collecting the names of the tables on the way. False at the end, and
    // with `error` on a failure.
    bool seekTable(int wanted, std::vector<std::string>& names, std::string& error)
    {
        // Valid only after open succeeded; openTable never calls seekTable otherwise.
        ZipXmlStream& xml = *content;
        // Zero until office:spreadsheet starts. After that, tables count only as its direct
        // children, and an end element above its depth means no table is left (false, `error`
        // clear).
        int spreadsheetDepth = 0;
        for (;;) {
            const Token token = xml.next();
            if (token == Token::Invalid) {
                error = xml.failureText(
                    choose("Der Inhalt des Tabellendokuments", "The content of the spreadsheet"));
                return false;
            }
            if (token == Token::EndDocument ||
                (token == Token::EndElement && xml.depth() < spreadsheetDepth))
                return false;
            if (token != Token::StartElement)
                continue;
            if (!spreadsheetDepth && is(xml, kOffice, "spreadsheet")) {
                spreadsheetDepth = xml.depth();
            } else if (spreadsheetDepth && xml.depth() == spreadsheetDepth + 1 &&
                       is(xml, kTable, "table")) {
                names.push_back(attribute(xml, kTable, "name").toString().toStdString());
                // With wanted -1 this never matches, since names holds at least one entry here.
                // With wanted 1, the second table makes the size 2 and returns with the stream at
                // that table's start.
                if (static_cast<int>(names.size()) - 1 == wanted)
                    return true;
                // Skipping the table keeps its rows from being scanned for nested tables.
                if (!xml.skipElement()) {
                    error = xml.failureText(
                        choose("Das Blatt %1", "The sheet %1", {inQuotes(names.back())}));
                    return false;
                }
            }
        }
    }

    std::unique_ptr<ZipXmlStream> content;
};

class OdsRowStream final : public SheetRowStream
{
public:
    // The stream stands just past the table's start element, so this depth marks the table; an end
    // element below it closes the sheet.
    OdsRowStream(const SheetOptions& options, std::unique_ptr<Spreadsheet> book,
                 std::string sheetName)
        : SheetRowStream(options), m_book(std::move(book)), m_xml(*m_book->content),
          m_sheetName(std::move(sheetName)), m_tableDepth(m_xml.depth())
    {}

protected:
    bool readSheetRow(int64_t& number, std::vector<Cell>& cells) override
    {
        // Copies of a repeated row are served before any more XML is read.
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
            if (token == Token::EndElement && m_xml.depth() < m_tableDepth) {
                m_done = true; // the rows of the next sheet are not this one's
                break;
            }
            if (token != Token::StartElement)
                continue;
            if (is(m_xml, kTable, "table-row")) {
                const int64_t repeat =
                    countOf(attribute(m_xml, kTable, "number-rows-repeated"), kMaxRows);
                const odf::RowRead read = odf::readRow(
                    m_xml, cells, kMaxColumns, [this](Cell& cell) { return readCell(cell); });
                if (read != odf::RowRead::Done)
                    return read == odf::RowRead::TooWide ? damaged(m_row + 1) : failed();
                // Example: with m_row 10 and a repeat of 1048566, m_row becomes 1048576 and no row
                // is returned. The cap keeps a huge repeat from overflowing.
                if (cells.empty()) {
                    // LibreOffice ends a sheet with empty rows repeated to its
                    // last row: counted, never built.
                    m_row = std::min(m_row + repeat, kMaxRows);
                    continue;
                }
                // Example: at m_row 16777215, a repeat of 2 would reach 16777217, which is past
                // kMaxRows, so the row is reported as damaged.
                if (m_row + repeat > kMaxRows)
                    return damaged(m_row + 1);
                // Only the first copy is returned now; the other repeat - 1 copies come from
                // m_repeated.
                number = ++m_row;
                if (repeat > 1) {
                    m_repeated = cells;
                    m_repeatsLeft = repeat - 1;
                }
                return true;
            }
            // Rows stand in the table itself or in groups of rows; anything
            // else (columns, shapes, forms) holds no row of the sheet.
            if (!is(m_xml, kTable, "table-row-group") && !is(m_xml, kTable, "table-header-rows") &&
                !is(m_xml, kTable, "table-rows") && !m_xml.skipElement())
                return failed();
        }
        // End of the sheet with no error set; later calls return here too, since m_done stays set.
        return false;
    }

private:
    std::string subject() const
    {
        return choose("Das Blatt %1", "The sheet %1", {inQuotes(m_sheetName)});
    }

    bool failed() { return fail(m_xml.failureText(subject())); }

    bool damaged(int64_t row)
    {
        return fail(choose("%1 ist beschädigt (Zeile %2).", "%1 is damaged (row %2).",
                           {subject(), std::to_string(row)}));
    }

    // The cell just started; false on a failure of the XML.
    bool readCell(Cell& cell)
    {
        // Copied before the content is read, because the reader moves past the start element.
        const QXmlStreamAttributes attributes = m_xml.xml().attributes();
        m_text.clear();
        bool firstParagraph = true;
        const int level = m_xml.depth();
        // Ends once the cell's end element takes the depth below the cell's own.
        while (m_xml.depth() >= level) {
            const Token token = m_xml.next();
            if (token == Token::Invalid || token == Token::EndDocument)
                return false;
            if (token != Token::StartElement)
                continue;
            if (is(m_xml, kText, "p") || is(m_xml, kText, "h")) {
                // The cell's paragraphs are joined by line breaks, none before the first.
                if (!firstParagraph)
                    m_text += u'\n';
                firstParagraph = false;
                if (!odf::readParagraph(m_xml, m_text))
                    return false;
            } else if (!m_xml.skipElement()) { // notes, pictures, a table inside the cell
                return false;
            }
        }
        cell = odf::cellValue(attributes, m_text.toStdString());
        return true;
    }

    std::unique_ptr<Spreadsheet> m_book; // owns the archive and the content stream
    ZipXmlStream& m_xml;
    std::string m_sheetName;
    int m_tableDepth;
    int64_t m_row = 0;
    std::vector<Cell> m_repeated;
    int64_t m_repeatsLeft = 0;
    bool m_done = false;
    QString m_text;
};

} // namespace

std::string OdsReader::name() const
{
    return choose("OpenDocument-Tabelle (ODS)", "OpenDocument spreadsheet (ODS)");
}

std::vector<std::string> OdsReader::fileFilters() const
{
    return {"*.ods"};
}

bool OdsReader::recognises(const std::string& path) const
{
    // Both the extension and the zip signature are required before the header is parsed.
    if (!hasTextExtension(path, {".ods"}) || !hasZipSignature(path))
        return false;
    // The package's first entry is, as a rule, its type, stored unpacked.
    std::ifstream file(path, std::ios::binary);
    // Zeroed, so the offsets read below stay in range even when the file is shorter than 128
    // bytes; `count` then rejects it.
    char head[128] = {};
    file.read(head, sizeof head);
    const auto count = static_cast<std::size_t>(file.gcount());
    const auto number = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(head[at]) |
                                        static_cast<unsigned char>(head[at + 1]) << 8);
    };
    // Zip local file header: name length at 26, extra length at 28, name at 30, compression method
    // at 8 (0: stored). Example: an 8-byte name with no extra field puts the data at 38.
    const std::size_t nameLength = number(26);
    const std::size_t data = 30 + nameLength + number(28);
    // An unusual layout is not held against the file: it is still recognised, and open judges it.
    if (count < 38 || nameLength != 8 || std::memcmp(head + 30, "mimetype", 8) != 0 ||
        number(8) != 0 || data + std::strlen(kMimeType) > count)
        return true;
    return std::memcmp(head + data, kMimeType, std::strlen(kMimeType)) == 0;
}

bool OdsReader::tables(const std::string& path, std::vector<std::string>& names)
{
    return odf::listTables<Spreadsheet>(path, names, m_lastError);
}

std::unique_ptr<RowStream> OdsReader::open(const std::string& path, int tableIndex)
{
    std::vector<std::string> names;
    std::unique_ptr<Spreadsheet> book =
        odf::openTable<Spreadsheet>(path, tableIndex, names, m_lastError);
    if (!book) {
        // An empty error means the package opened but has no such table; the message counts from
        // 1.
        if (m_lastError.empty())
            m_lastError = choose(
                "Das Tabellendokument %1 hat kein Blatt %2, nur %3.",
                "The spreadsheet %1 has no sheet %2, only %3.",
                {inQuotes(path), std::to_string(tableIndex + 1), std::to_string(names.size())});
        return nullptr;
    }
    // openTable leaves the sought sheet's name last in `names`.
    auto stream = std::make_unique<OdsRowStream>(options, std::move(book), names.back());
    // When starting fails, the stream's own error becomes the reader's.
    if (!stream->start()) {
        m_lastError = stream->error();
        return nullptr;
    }
    return stream;
}

} // namespace exchange
