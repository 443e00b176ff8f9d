/*
 * Reads Lotus 1-2-3 and Quattro Pro worksheets through libwps. readWorksheet checks the file's
 * kind and encryption, and for files without a compound-file signature it checks that the record
 * chain is complete. It then has libwps parse the whole file into a SheetCollector, which records
 * every sheet's name and keeps the cells of one wanted sheet by row number. tables parses with no
 * sheet wanted, only to list the names. open parses again, keeps the chosen sheet, and hands its
 * rows to a LotusRowStream that gives them out in row order, so each call reads the whole file.
 */
#include "exchange/LotusReader.h"

#include "exchange/ExchangeTexts.h"
#include "exchange/SheetRowStream.h"
#include "exchange/TextFileKind.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <librevenge-stream/librevenge-stream.h>
#include <librevenge/librevenge.h>
#include <libwps/libwps.h>
#include <map>

namespace exchange {

namespace {

// More columns than any of these programs has; a cell beyond is damage.
constexpr int kMaxColumns = 1 << 14;

std::string notAWorksheet(const std::string& path)
{
    return choose("Die Datei %1 ist kein Arbeitsblatt von Lotus 1-2-3 oder Quattro Pro.",
                  "The file %1 is not a Lotus 1-2-3 or Quattro Pro worksheet.", {inQuotes(path)});
}

std::string damaged(const std::string& path)
{
    return choose("Die Datei %1 ist unvollständig oder beschädigt.",
                  "The file %1 is incomplete or damaged.", {inQuotes(path)});
}

std::string passwordProtected(const std::string& path)
{
    return choose("Die Datei %1 ist mit einem Kennwort geschützt. Speichern Sie sie bitte ohne "
                  "Kennwort.",
                  "The file %1 is protected by a password. Please save it without one.",
                  {inQuotes(path)});
}

// Every worksheet of these formats but the compound-file ones is a chain of
// records (type, length, body) closed by an EOF record. libwps reads a chain
// cut short without complaint, so the import would lose the rows at its end
// unnoticed; the chain is walked here first.
bool recordsComplete(const std::string& path)
{
    // A size error and a file that cannot be opened both count as incomplete.
    std::error_code failure;
    const auto size = static_cast<std::streamoff>(std::filesystem::file_size(path, failure));
    std::ifstream file(path, std::ios::binary);
    if (failure || !file)
        return false;
    std::streamoff at = 0;
    unsigned char header[4];
    // Each header is four bytes, the type and the body length, both 16-bit little-endian; the walk
    // then seeks past the body.
    while (at + 4 <= size && file.seekg(at).read(reinterpret_cast<char*>(header), 4)) {
        const unsigned type = header[0] | header[1] << 8;
        const unsigned length = header[2] | header[3] << 8;
        // The first such record ends the walk as the closing record; bytes after it are not looked
        // at.
        if (type == 1 && length == 0)
            return true;
        // A header 06 00 08 00 at offset 0 gives type 6 and length 8, so the next header is read
        // at offset 12.
        at += 4 + length;
    }
    // Running out of file, or hitting a short header, before the closing record means the chain
    // was cut short.
    return false;
}

int intOf(const librevenge::RVNGPropertyList& properties, const char* name, int fallback)
{
    const librevenge::RVNGProperty* property = properties[name];
    return property ? property->getInt() : fallback;
}

// What libwps reports of a worksheet: the names of its sheets and the cells
// of the one wanted, by row. Text outside cells (headers, comments, charts)
// is not part of the rows.
class SheetCollector final : public librevenge::RVNGSpreadsheetInterface
{
public:
    // wanted is a zero-based sheet index; -1 matches no sheet, so only names are collected.
    explicit SheetCollector(int wanted) : m_wanted(wanted) {}

    std::vector<std::string> names;
    std::map<int64_t, std::vector<Cell>> rows; // by row number, from 1

    // An unnamed third sheet is called "Sheet 3". Row counting restarts with each sheet.
    void openSheet(const librevenge::RVNGPropertyList& properties) override
    {
        const librevenge::RVNGProperty* name = properties["librevenge:sheet-name"];
        std::string text = name ? name->getStr().cstr() : "";
        if (text.empty())
            text = choose("Blatt %1", "Sheet %1", {std::to_string(names.size() + 1)});
        // Compared before push_back, so names.size() is this sheet's zero-based index.
        m_collecting = static_cast<int>(names.size()) == m_wanted;
        names.push_back(std::move(text));
        m_nextRow = 0;
    }
    void closeSheet() override { m_collecting = false; }
    // A row repeated 5 times that starts at 3 puts the next row at 8. A cell without its own row
    // property is stored once, at the first row of the repeat.
    void openSheetRow(const librevenge::RVNGPropertyList& properties) override
    {
        m_row = m_nextRow;
        m_nextRow += std::max(1, intOf(properties, "table:number-rows-repeated", 1));
    }
    void openSheetCell(const librevenge::RVNGPropertyList& properties) override
    {
        // Set for every cell, so text inside cells of other sheets is not gathered.
        m_inCell = m_collecting;
        if (!m_inCell)
            return;
        // The cell's own row and column properties win over the counted row.
        m_cellRow = intOf(properties, "librevenge:row", m_row);
        m_cellColumn = intOf(properties, "librevenge:column", 0);
        m_repeat = std::max(1, intOf(properties, "table:number-columns-repeated", 1));
        // The typed value is fixed now; the text gathered until close is used only when the type
        // gives none.
        m_cell = typedValue(properties);
        m_text.clear();
        m_paragraphs = 0;
    }
    void closeSheetCell() override
    {
        if (!m_inCell)
            return;
        m_inCell = false;
        if (m_cell.kind == Cell::Kind::Empty)
            m_cell = Cell::fromText(m_text);
        // Cells still empty, cells at negative positions and cells reaching past kMaxColumns are
        // dropped. A cell at column 16380 repeated 5 times ends at 16385 and is lost.
        if (m_cell.kind == Cell::Kind::Empty || m_cellRow < 0 || m_cellColumn < 0 ||
            m_cellColumn + m_repeat > kMaxColumns)
            return;
        // Librevenge row 0 is stored as row 1.
        std::vector<Cell>& cells = rows[int64_t{m_cellRow} + 1];
        // The row grows to the cell's last column, with empty cells in any gap. Column 2 repeated
        // 3 times fills columns 2 to 4.
        if (cells.size() < static_cast<std::size_t>(m_cellColumn + m_repeat))
            cells.resize(static_cast<std::size_t>(m_cellColumn + m_repeat));
        std::fill_n(cells.begin() + m_cellColumn, m_repeat, m_cell);
    }

    void openParagraph(const librevenge::RVNGPropertyList&) override
    {
        // Paragraphs after the first begin with a newline, so a cell with two paragraphs reads
        // "a\nb".
        if (inText() && m_paragraphs++ > 0)
            m_text += '\n';
    }
    void insertText(const librevenge::RVNGString& text) override
    {
        if (inText())
            m_text += text.cstr();
    }
    void insertSpace() override { add(" "); }
    void insertTab() override { add("\t"); }
    void insertLineBreak() override { add("\n"); }

    // Sub-documents whose text is no cell's value.
    void openHeader(const librevenge::RVNGPropertyList&) override { ++m_aside; }
    void closeHeader() override { --m_aside; }
    void openFooter(const librevenge::RVNGPropertyList&) override { ++m_aside; }
    void closeFooter() override { --m_aside; }
    void openComment(const librevenge::RVNGPropertyList&) override { ++m_aside; }
    void closeComment() override { --m_aside; }
    void openFootnote(const librevenge::RVNGPropertyList&) override { ++m_aside; }
    void closeFootnote() override { --m_aside; }
    void openFrame(const librevenge::RVNGPropertyList&) override { ++m_aside; }
    void closeFrame() override { --m_aside; }
    void openChart(const librevenge::RVNGPropertyList&) override { ++m_aside; }
    void closeChart() override { --m_aside; }

    // The rest of the interface carries nothing the import needs.
    void setDocumentMetaData(const librevenge::RVNGPropertyList&) override {}
    void startDocument(const librevenge::RVNGPropertyList&) override {}
    void endDocument() override {}
    void definePageStyle(const librevenge::RVNGPropertyList&) override {}
    void defineEmbeddedFont(const librevenge::RVNGPropertyList&) override {}
    void openPageSpan(const librevenge::RVNGPropertyList&) override {}
    void closePageSpan() override {}
    void defineSheetNumberingStyle(const librevenge::RVNGPropertyList&) override {}
    // The row counter moves on when a row opens, so closing a row needs nothing.
    void closeSheetRow() override {}
    void defineChartStyle(const librevenge::RVNGPropertyList&) override {}
    void openChartTextObject(const librevenge::RVNGPropertyList&) override {}
    void closeChartTextObject() override {}
    void openChartPlotArea(const librevenge::RVNGPropertyList&) override {}
    void closeChartPlotArea() override {}
    void insertChartAxis(const librevenge::RVNGPropertyList&) override {}
    void openChartSerie(const librevenge::RVNGPropertyList&) override {}
    void closeChartSerie() override {}
    void defineParagraphStyle(const librevenge::RVNGPropertyList&) override {}
    void closeParagraph() override {}
    void defineCharacterStyle(const librevenge::RVNGPropertyList&) override {}
    void openSpan(const librevenge::RVNGPropertyList&) override {}
    void closeSpan() override {}
    void openLink(const librevenge::RVNGPropertyList&) override {}
    void closeLink() override {}
    void defineSectionStyle(const librevenge::RVNGPropertyList&) override {}
    void openSection(const librevenge::RVNGPropertyList&) override {}
    void closeSection() override {}
    void insertField(const librevenge::RVNGPropertyList&) override {}
    void openOrderedListLevel(const librevenge::RVNGPropertyList&) override {}
    void openUnorderedListLevel(const librevenge::RVNGPropertyList&) override {}
    void closeOrderedListLevel() override {}
    void closeUnorderedListLevel() override {}
    void openListElement(const librevenge::RVNGPropertyList&) override {}
    void closeListElement() override {}
    void insertBinaryObject(const librevenge::RVNGPropertyList&) override {}
    void openTextBox(const librevenge::RVNGPropertyList&) override {}
    void closeTextBox() override {}
    void openTable(const librevenge::RVNGPropertyList&) override {}
    void openTableRow(const librevenge::RVNGPropertyList&) override {}
    void closeTableRow() override {}
    void openTableCell(const librevenge::RVNGPropertyList&) override {}
    void closeTableCell() override {}
    void insertCoveredTableCell(const librevenge::RVNGPropertyList&) override {}
    void closeTable() override {}
    void openGroup(const librevenge::RVNGPropertyList&) override {}
    void closeGroup() override {}
    void defineGraphicStyle(const librevenge::RVNGPropertyList&) override {}
    void drawRectangle(const librevenge::RVNGPropertyList&) override {}
    void drawEllipse(const librevenge::RVNGPropertyList&) override {}
    void drawPolygon(const librevenge::RVNGPropertyList&) override {}
    void drawPolyline(const librevenge::RVNGPropertyList&) override {}
    void drawPath(const librevenge::RVNGPropertyList&) override {}
    void drawConnector(const librevenge::RVNGPropertyList&) override {}
    void insertEquation(const librevenge::RVNGPropertyList&) override {}

private:
    // Text counts only inside a collected cell and outside every header, footer, comment,
    // footnote, frame and chart. m_aside counts their nesting, so a comment inside a frame keeps
    // text out until both close.
    bool inText() const { return m_inCell && m_aside == 0; }
    void add(const char* text)
    {
        if (inText())
            m_text += text;
    }

    // The cell's value as its format shows it; Empty leaves it to the text.
    static Cell typedValue(const librevenge::RVNGPropertyList& properties)
    {
        // With no value type, the cell takes its text.
        const librevenge::RVNGProperty* type = properties["librevenge:value-type"];
        if (!type)
            return {};
        const std::string kind = type->getStr().cstr();
        const librevenge::RVNGProperty* value = properties["librevenge:value"];
        // A date needs a positive year. Month and day default to 1, so a date carrying only a year
        // becomes the 1st of January.
        if (kind == "date") {
            const int year = intOf(properties, "librevenge:year", 0);
            if (year <= 0)
                return {};
            return Cell::fromDate(dtazv::encodeDate(year, intOf(properties, "librevenge:month", 1),
                                                    intOf(properties, "librevenge:day", 1)));
        }
        // Times become the text HH:MM with seconds dropped: 9 hours and 5 minutes give "09:05".
        // Without an hours property the cell falls back to its text.
        if (kind == "time") {
            if (!properties["librevenge:hours"])
                return {};
            char text[16];
            std::snprintf(text, sizeof text, "%02d:%02d", intOf(properties, "librevenge:hours", 0),
                          intOf(properties, "librevenge:minutes", 0));
            return Cell::fromText(text);
        }
        // Any other value type that has a value is taken as a number.
        if (value)
            return Cell::fromNumber(value->getDouble());
        // libwps leaves out a formula's value when it is 0.
        return properties["librevenge:formula"] ? Cell::fromNumber(0) : Cell{};
    }

    int m_wanted;
    // True only from the wanted sheet's openSheet to its closeSheet.
    bool m_collecting = false;
    bool m_inCell = false;
    int m_aside = 0;
    int m_row = 0;
    // The row at which the next row element starts.
    int m_nextRow = 0;
    int m_cellRow = 0;
    int m_cellColumn = 0;
    int m_repeat = 1;
    Cell m_cell;
    std::string m_text;
    int m_paragraphs = 0;
};

// Reads the worksheet at `path` whole through libwps; `wanted` is the index
// of the sheet whose cells are kept (-1 for none).
bool readWorksheet(const std::string& path, const std::string& encoding, SheetCollector& sheets,
                   std::string& error)
{
    // Checked first, so a missing path gets its own message.
    std::error_code failure;
    if (!std::filesystem::is_regular_file(path, failure)) {
        error = choose("Die Datei %1 wurde nicht gefunden.", "The file %1 cannot be found.",
                       {inQuotes(path)});
        return false;
    }
    librevenge::RVNGFileStream input(path.c_str());
    libwps::WPSKind kind = libwps::WPS_TEXT;
    libwps::WPSCreator creator = libwps::WPS_MSWORKS;
    bool needsEncoding = false;
    libwps::WPSConfidence confidence = libwps::WPS_CONFIDENCE_NONE;
    // An exception while probing counts as a format libwps does not know.
    try {
        confidence =
            libwps::WPSDocument::isFileFormatSupported(&input, kind, creator, needsEncoding);
    } catch (...) {
        confidence = libwps::WPS_CONFIDENCE_NONE;
    }
    // A document libwps knows that is not a spreadsheet is rejected as well.
    if (confidence == libwps::WPS_CONFIDENCE_NONE || kind != libwps::WPS_SPREADSHEET) {
        error = notAWorksheet(path);
        return false;
    }
    if (confidence == libwps::WPS_CONFIDENCE_SUPPORTED_ENCRYPTION) {
        error = passwordProtected(path);
        return false;
    }
    // Only files without the compound-file signature get the chain walk.
    if (!hasCompoundFileSignature(path) && !recordsComplete(path)) {
        error = damaged(path);
        return false;
    }
    libwps::WPSResult result = libwps::WPS_UNKNOWN_ERROR;
    try {
        // The probe has read from the stream, so it is rewound before parsing.
        input.seek(0, librevenge::RVNG_SEEK_SET);
        // The empty string is the password. The encoding is passed only when libwps reports that
        // the file needs one.
        result =
            libwps::WPSDocument::parse(&input, &sheets, "", needsEncoding ? encoding.c_str() : "");
    } catch (...) {
        result = libwps::WPS_UNKNOWN_ERROR;
    }
    // Every result other than OK, encryption and file access is reported as damage, and so is an
    // exception thrown during the parse.
    switch (result) {
    case libwps::WPS_OK:
        return true;
    case libwps::WPS_ENCRYPTION_ERROR:
        error = passwordProtected(path);
        return false;
    case libwps::WPS_FILE_ACCESS_ERROR:
        error = choose("Die Datei %1 lässt sich nicht öffnen.", "The file %1 cannot be opened.",
                       {inQuotes(path)});
        return false;
    default:
        error = damaged(path);
        return false;
    }
}

class LotusRowStream final : public SheetRowStream
{
public:
    // Owns the collected rows and gives them out in ascending row number. Rows with no kept cell
    // are absent from the map, and the row numbers passed on show the gaps.
    LotusRowStream(const SheetOptions& options, std::map<int64_t, std::vector<Cell>> rows)
        : SheetRowStream(options), m_rows(std::move(rows)), m_next(m_rows.begin())
    {}

protected:
    bool readSheetRow(int64_t& number, std::vector<Cell>& cells) override
    {
        if (m_next == m_rows.end())
            return false;
        number = m_next->first;
        // The cells are moved out, so each row can be read only once.
        cells = std::move(m_next->second);
        ++m_next;
        return true;
    }

private:
    std::map<int64_t, std::vector<Cell>> m_rows;
    std::map<int64_t, std::vector<Cell>>::iterator m_next;
};

} // namespace

std::string LotusReader::name() const
{
    return choose("Arbeitsblatt von Lotus 1-2-3 oder Quattro Pro",
                  "Lotus 1-2-3 or Quattro Pro worksheet");
}

// The same extensions that recognises checks.
std::vector<std::string> LotusReader::fileFilters() const
{
    return {"*.wks", "*.wk1", "*.wk3", "*.wk4", "*.wq1",
            "*.wq2", "*.wb1", "*.wb2", "*.wb3", "*.qpw"};
}

// Needs a listed extension and a libwps probe that finds a spreadsheet; an exception during the
// probe means no.
bool LotusReader::recognises(const std::string& path) const
{
    if (!hasTextExtension(
            path, {".wks", ".wk1", ".wk3", ".wk4", ".wq1", ".wq2", ".wb1", ".wb2", ".wb3", ".qpw"}))
        return false;
    librevenge::RVNGFileStream input(path.c_str());
    libwps::WPSKind kind = libwps::WPS_TEXT;
    libwps::WPSCreator creator = libwps::WPS_MSWORKS;
    bool needsEncoding = false;
    try {
        return libwps::WPSDocument::isFileFormatSupported(&input, kind, creator, needsEncoding) !=
                   libwps::WPS_CONFIDENCE_NONE &&
               kind == libwps::WPS_SPREADSHEET;
    } catch (...) {
        return false;
    }
}

// Parses the whole file with no sheet wanted, only to list the names; errors go to m_lastError.
bool LotusReader::tables(const std::string& path, std::vector<std::string>& names)
{
    SheetCollector sheets(-1);
    if (!readWorksheet(path, encoding, sheets, m_lastError))
        return false;
    names = std::move(sheets.names);
    return true;
}

std::unique_ptr<RowStream> LotusReader::open(const std::string& path, int tableIndex)
{
    SheetCollector sheets(tableIndex);
    if (!readWorksheet(path, encoding, sheets, m_lastError))
        return nullptr;
    // The index can only be checked after the parse, because the names come from it. The message
    // gives the sheet number counted from 1 and the number of sheets.
    if (tableIndex < 0 || static_cast<std::size_t>(tableIndex) >= sheets.names.size()) {
        m_lastError = choose(
            "Das Arbeitsblatt %1 hat kein Blatt %2, nur %3.",
            "The worksheet %1 has no sheet %2, only %3.",
            {inQuotes(path), std::to_string(tableIndex + 1), std::to_string(sheets.names.size())});
        return nullptr;
    }
    auto stream = std::make_unique<LotusRowStream>(options, std::move(sheets.rows));
    // start must succeed before the stream is handed out; otherwise its error becomes lastError.
    if (!stream->start()) {
        m_lastError = stream->error();
        return nullptr;
    }
    return stream;
}

} // namespace exchange
