/*
 * Reads the worksheets of Excel 97-2003 (XLS) workbooks through the FreeXL library and turns
 * FreeXL's failures into messages for the user. The local Workbook class checks the file before
 * handing it to FreeXL: it must open, carry the compound-file signature and have no FILEPASS
 * record. It then owns the FreeXL handle until it is destroyed. XlsReader::tables opens a workbook
 * for sheet names only, while XlsReader::open builds an XlsRowStream that selects one sheet. That
 * stream then yields its non-empty rows one by one, converting each FreeXL cell with cellOf.
 */
#include "exchange/XlsReader.h"

#include "exchange/ExchangeTexts.h"
#include "exchange/SheetRowStream.h"
#include "exchange/TextFileKind.h"

#include <cstdio>
#include <cstring>
#include <freexl.h>
#include <vector>

namespace exchange {

namespace {

// Fallback message for any FreeXL code that freexlMessage does not name, for a null handle and for
// a cell or sheet that cannot be read.
std::string damaged(const std::string& path)
{
    return choose("Die Excel-Datei %1 ist beschädigt oder unvollständig.",
                  "The Excel file %1 is damaged or incomplete.", {inQuotes(path)});
}

// Why a file that does not start as a compound file cannot be read, with a
// hint at what it is instead when that is plain: files saved under a wrong
// name are common.
std::string notAWorkbook(const std::string& path, const std::string& head)
{
    // The hint is added only when the head gives it plainly; any other head leaves just the first
    // sentence.
    std::string text =
        choose("Die Datei %1 ist keine Excel-Arbeitsmappe im Format von Excel "
               "97 bis 2003 (XLS).",
               "The file %1 is not an Excel 97-2003 workbook (XLS).", {inQuotes(path)});
    // Skips the three-byte prefix if present, then spaces, tabs and line breaks, so "  <?xml" gets
    // start 2 and counts as markup.
    std::size_t start = head.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (start < head.size() && std::strchr(" \t\r\n", head[start]))
        ++start;
    // A ZIP container is tested at byte 0 of the raw head, not at start, since its signature is
    // never preceded by a prefix or whitespace.
    if (head.starts_with("PK"))
        text += choose(" Sie ist eine neuere Excel-Arbeitsmappe (XLSX) oder eine OpenDocument-"
                       "Tabelle; wählen Sie diese Art der Quelle.",
                       " It is a newer Excel workbook (XLSX) or an OpenDocument spreadsheet; "
                       "choose that kind of source.");
    else if (start < head.size() && head[start] == '<')
        text += choose(" Sie ist eine Webseite oder XML-Datei; wählen Sie diese Art der Quelle.",
                       " It is a web page or an XML file; choose that kind of source.");
    return text;
}

// Whether the workbook's globals begin with a FILEPASS record (0x002F), the
// mark of an encrypted or obfuscated workbook, right after their BOF record
// (BIFF8 or BIFF5). Encrypted records can fail FreeXL before it reports the
// password, so the file itself is asked.
bool announcesPassword(const std::string& path)
{
    // Each entry pairs the BOF bytes of one BIFF version with how far past their first byte the
    // next record's two-byte type is compared.
    static const struct
    {
        std::string bof;
        std::size_t size;
    } globals[] = {{std::string("\x09\x08\x10\x00\x00\x06\x05\x00", 8), 20},
                   {std::string("\x09\x08\x08\x00\x00\x05\x05\x00", 8), 12}};
    // A file that cannot be opened counts as unannounced, so the caller's later steps report it.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    // Holds the last 32 bytes of earlier blocks plus the new block, so a BOF split across two
    // reads is still found.
    std::string window;
    std::vector<char> block(64 * 1024);
    bool found = false;
    bool announced = false;
    // Reads until a BOF is found with its following type in the window, or to the end of the file;
    // a file with no BOF returns false.
    while (!found) {
        const std::size_t size = std::fread(block.data(), 1, block.size(), file);
        if (size == 0)
            break;
        window.append(block.data(), size);
        for (const auto& biff : globals) {
            const std::size_t at = window.find(biff.bof);
            // The BIFF8 entry needs 8+20+2 = 30 bytes from the BOF's start, which the 32 kept
            // bytes can hold. If they are not all read yet, the search repeats after the next
            // block.
            if (at != std::string::npos && at + biff.size + 2 <= window.size()) {
                found = true;
                // Only the first BOF found decides; a BOF is never searched for twice.
                announced = window.compare(at + biff.size, 2, std::string("\x2F\x00", 2)) == 0;
                break;
            }
        }
        // Keep what a BOF record cut by the block's end needs.
        if (window.size() > 32)
            window.erase(0, window.size() - 32);
    }
    std::fclose(file);
    return announced;
}

std::string passwordProtected(const std::string& path)
{
    return choose("Die Excel-Datei %1 ist mit einem Kennwort geschützt. Speichern Sie sie in "
                  "Excel ohne Kennwort und lesen Sie sie dann ein.",
                  "The Excel file %1 is protected with a password. Save it without a password "
                  "in Excel, then import it.",
                  {inQuotes(path)});
}

// Maps a FreeXL return code to the message shown to the user. Codes not listed fall through to
// damaged.
std::string freexlMessage(int code, const std::string& path)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return choose("Die Datei %1 lässt sich nicht öffnen.", "The file %1 cannot be opened.",
                      {inQuotes(path)});
    case FREEXL_INSUFFICIENT_MEMORY:
        return choose("Für die Excel-Datei %1 reicht der Arbeitsspeicher nicht.",
                      "There is not enough memory for the Excel file %1.", {inQuotes(path)});
    case FREEXL_INVALID_CFBF_HEADER:
        // Looks at the first 64 bytes so notAWorkbook can say what the file is instead.
        return notAWorkbook(path, fileHead(path, 64));
    case FREEXL_BIFF_INVALID_BOF:
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return choose("Die Datei %1 enthält keine Excel-Arbeitsmappe, die sich lesen lässt; sie "
                      "stammt vielleicht aus einer älteren Excel-Version oder einem anderen "
                      "Office-Programm. Speichern Sie sie in Excel neu.",
                      "The file %1 holds no Excel workbook that can be read; it may come from an "
                      "older version of Excel or from another Office program. Save it again in "
                      "Excel.",
                      {inQuotes(path)});
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET:
        return choose("Die Excel-Datei %1 enthält Texte in einem Zeichensatz, der sich nicht "
                      "lesen lässt.",
                      "The Excel file %1 holds texts in a character set that cannot be read.",
                      {inQuotes(path)});
    default:
        return damaged(path);
    }
}

// An open workbook, closed with the object. FreeXL reads the whole workbook
// into memory when it opens it; that is bounded, as a sheet of this format
// has at most 65,536 rows.
class Workbook
{
public:
    Workbook() = default;
    // Closes only a handle that open obtained, so a failed or never-called open leaves nothing to
    // release.
    ~Workbook()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    // Copying is barred because two copies would close the same handle twice.
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // `cells` false opens only what names the sheets.
    bool open(const std::string& path, bool cells, std::string& error)
    {
        // Checked first so a missing or unreadable file gets "cannot be opened" rather than "not a
        // workbook".
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) {
            error = freexlMessage(FREEXL_FILE_NOT_FOUND, path);
            return false;
        }
        std::fclose(file);
        // Runs before the password probe and FreeXL, which would otherwise scan or parse a file of
        // another format.
        if (!hasCompoundFileSignature(path)) {
            error = notAWorkbook(path, fileHead(path, 64));
            return false;
        }
        if (announcesPassword(path)) {
            error = passwordProtected(path);
            return false;
        }
        // freexl_open_info loads only what is needed for sheet names and counts; tables uses it,
        // while XlsRowStream needs the cells.
        const int result = cells ? freexl_open(path.c_str(), &m_handle)
                                 : freexl_open_info(path.c_str(), &m_handle);
        if (result != FREEXL_OK) {
            error = freexlMessage(result, path);
            return false;
        }
        // FreeXL gives no handle, yet no error, for records that make no sense.
        if (!m_handle) {
            error = damaged(path);
            return false;
        }
        // Catches protection that FreeXL detects even though announcesPassword found no FILEPASS
        // right after the BOF.
        if (obfuscated()) {
            error = passwordProtected(path);
            return false;
        }
        return true;
    }

    // Returns 0 when FreeXL refuses the query, so a failed sheet count reads as a workbook with no
    // sheets.
    unsigned info(unsigned short what) const
    {
        unsigned value = 0;
        return freexl_get_info(m_handle, what, &value) == FREEXL_OK ? value : 0;
    }
    bool obfuscated() const { return info(FREEXL_BIFF_PASSWORD) == FREEXL_BIFF_OBFUSCATED; }
    const void* handle() const { return m_handle; }

private:
    const void* m_handle = nullptr;
};

// "2026-12-18", "2026-12-18 14:30:00": the texts FreeXL makes of date cells,
// after it has applied the workbook's date system.
bool parseDate(const char* text, dtazv::DateTime& date)
{
    // sscanf returns the number of fields it filled: "2026-12-18" gives 3 and "2026-12-18
    // 14:30:00" gives 6. "14:30:00" gives 1 because ':' does not match '-', so it is rejected.
    dtazv::CivilDateTime civil;
    const int fields = std::sscanf(text, "%d-%d-%d %d:%d:%d", &civil.year, &civil.month, &civil.day,
                                   &civil.hour, &civil.minute, &civil.second);
    if (fields != 3 && fields != 6)
        return false;
    // Only ranges are checked; the day is not checked against the length of its month.
    if (civil.year < 1 || civil.year > 9999 || civil.month < 1 || civil.month > 12 ||
        civil.day < 1 || civil.day > 31)
        return false;
    date = dtazv::encodeDateTime(civil);
    return true;
}

// Integers and doubles become numbers, and dates become dates when parseDate accepts their text,
// else texts. Times and strings become texts, and any other type becomes an empty cell.
Cell cellOf(const FreeXL_CellValue& value)
{
    switch (value.type) {
    case FREEXL_CELL_INT:
        return Cell::fromNumber(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return Cell::fromNumber(value.value.double_value);
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME: {
        dtazv::DateTime date = 0;
        if (parseDate(value.value.text_value, date))
            return Cell::fromDate(date);
        return Cell::fromText(value.value.text_value);
    }
    case FREEXL_CELL_TIME: // "14:30:00", no field takes a time of day alone
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        // A null text from FreeXL becomes an empty string rather than a null pointer.
        return Cell::fromText(value.value.text_value ? value.value.text_value : "");
    default:
        return Cell();
    }
}

class XlsRowStream final : public SheetRowStream
{
public:
    explicit XlsRowStream(const SheetOptions& options) : SheetRowStream(options) {}

    // sheet counts from 0; the message shows it from 1, so index 3 in a two-sheet workbook reads
    // "no sheet 4, only 2".
    bool open(const std::string& path, int sheet)
    {
        std::string error;
        if (!m_workbook.open(path, true, error))
            return fail(error);
        const unsigned sheets = m_workbook.info(FREEXL_BIFF_SHEET_COUNT);
        if (sheet < 0 || static_cast<unsigned>(sheet) >= sheets)
            return fail(
                choose("Die Excel-Datei %1 hat kein Blatt %2, nur %3.",
                       "The Excel file %1 has no sheet %2, only %3.",
                       {inQuotes(path), std::to_string(sheet + 1), std::to_string(sheets)}));
        // The selected sheet's size is stored for readSheetRow, which walks every row and column
        // inside it.
        if (freexl_select_active_worksheet(m_workbook.handle(),
                                           static_cast<unsigned short>(sheet)) != FREEXL_OK ||
            freexl_worksheet_dimensions(m_workbook.handle(), &m_rows, &m_columns) != FREEXL_OK)
            return fail(damaged(path));
        m_path = path;
        return true;
    }

protected:
    // Each returned row has exactly m_columns cells, and rows whose cells are all empty are passed
    // over. If rows 0 and 1 are empty and row 2 is not, number is 3 and m_next is 3, so the next
    // call starts at row 3.
    bool readSheetRow(int64_t& number, std::vector<Cell>& cells) override
    {
        // FreeXL gives the count of rows and columns, despite what its header says.
        for (; m_next < m_rows; ++m_next) {
            cells.assign(m_columns, Cell());
            bool holdsAnything = false;
            for (unsigned short column = 0; column < m_columns; ++column) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(m_workbook.handle(), m_next, column, &value) != FREEXL_OK)
                    return fail(damaged(m_path));
                cells[column] = cellOf(value);
                holdsAnything = holdsAnything || cells[column].kind != Cell::Kind::Empty;
            }
            // number is 1-based, one more than FreeXL's 0-based row index.
            if (holdsAnything) {
                number = ++m_next;
                return true;
            }
        }
        // Reached when m_next equals m_rows; later calls return false again without reading.
        return false;
    }

private:
    Workbook m_workbook;
    std::string m_path;
    // Row and column counts of the selected sheet; both stay 0 until open succeeds.
    unsigned m_rows = 0;
    unsigned short m_columns = 0;
    // 0-based index of the next row to read, carried between calls to readSheetRow.
    unsigned m_next = 0;
};

} // namespace

std::string XlsReader::name() const
{
    return choose("Excel-Arbeitsmappe (XLS)", "Excel workbook (XLS)");
}

std::vector<std::string> XlsReader::fileFilters() const
{
    return {"*.xls"};
}

// Both the extension and the compound-file signature must match.
bool XlsReader::recognises(const std::string& path) const
{
    return hasTextExtension(path, {".xls"}) && hasCompoundFileSignature(path);
}

// Opens the workbook for information only; the names come in FreeXL's sheet order, so their
// positions are the indexes that open expects.
bool XlsReader::tables(const std::string& path, std::vector<std::string>& names)
{
    Workbook workbook;
    if (!workbook.open(path, false, m_lastError))
        return false;
    const unsigned sheets = workbook.info(FREEXL_BIFF_SHEET_COUNT);
    std::vector<std::string> found;
    for (unsigned sheet = 0; sheet < sheets; ++sheet) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(workbook.handle(), static_cast<unsigned short>(sheet),
                                      &name) != FREEXL_OK) {
            m_lastError = damaged(path);
            return false;
        }
        // A sheet without a name is listed as an empty string, so the positions stay aligned with
        // the sheet indexes.
        found.emplace_back(name ? name : "");
    }
    // Also reached when the sheet count cannot be read, as info then returns 0.
    if (found.empty()) {
        m_lastError = choose("Die Excel-Datei %1 enthält kein Tabellenblatt.",
                             "The Excel file %1 holds no worksheet.", {inQuotes(path)});
        return false;
    }
    names = std::move(found);
    return true;
}

std::unique_ptr<RowStream> XlsReader::open(const std::string& path, int tableIndex)
{
    auto stream = std::make_unique<XlsRowStream>(options);
    // The sheet is selected before start is called; if either fails, the stream's error moves to
    // m_lastError and no stream is returned.
    if (!stream->open(path, tableIndex) || !stream->start()) {
        m_lastError = stream->error();
        return nullptr;
    }
    return stream;
}

} // namespace exchange
