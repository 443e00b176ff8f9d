#include "exchange/HtmlReader.h"

#include "exchange/ExchangeTexts.h"
#include "exchange/SheetRowStream.h"
#include "exchange/TextEncoding.h"
#include "exchange/TextFileKind.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <deque>
#include <libxml/HTMLparser.h>
#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

namespace exchange {

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;
// Where a page declares its encoding, as browsers look for it.
constexpr std::size_t kPrescanSize = 4096;

std::string lowerAscii(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The charset a <meta> tag in `head` declares, as in <meta charset="utf-8"> or
// <meta http-equiv="content-type" content="text/html; charset=windows-1252">.
std::string declaredCharset(std::string_view head)
{
    const std::string lower = lowerAscii(head);
    for (std::size_t meta = lower.find("<meta"); meta != std::string::npos;
         meta = lower.find("<meta", meta + 5)) {
        const std::size_t end = lower.find('>', meta);
        const std::string tag = lower.substr(meta, end == std::string::npos ? end : end - meta);
        const std::size_t at = tag.find("charset");
        if (at == std::string::npos)
            continue;
        std::size_t i = at + 7;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i])))
            ++i;
        if (i >= tag.size() || tag[i] != '=')
            continue;
        ++i;
        while (i < tag.size() && (std::isspace(static_cast<unsigned char>(tag[i])) ||
                                  tag[i] == '"' || tag[i] == '\''))
            ++i;
        std::string name;
        for (; i < tag.size() &&
               (std::isalnum(static_cast<unsigned char>(tag[i])) || std::strchr("-_.:", tag[i]));
             ++i)
            name += tag[i];
        if (!name.empty())
            return name;
    }
    return {};
}

// Pages labelled Latin-1 or ASCII are Windows-1252 in practice; browsers read
// them so too.
std::string browserEncoding(const std::string& label)
{
    const std::string lower = lowerAscii(label);
    if (lower == "iso-8859-1" || lower == "latin1" || lower == "iso8859-1" || lower == "us-ascii" ||
        lower == "ascii")
        return "windows-1252";
    return label;
}

bool isBlock(std::string_view name)
{
    static constexpr std::string_view blocks[] = {
        "p",  "div", "li", "ul", "ol", "dl", "dt",  "dd",      "tr",      "table",     "h1",
        "h2", "h3",  "h4", "h5", "h6", "hr", "pre", "address", "section", "blockquote"};
    return std::find(std::begin(blocks), std::end(blocks), name) != std::end(blocks);
}

bool isHeading(std::string_view name)
{
    return name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6';
}

// Text as a browser shows it: runs of white space become one blank, blanks at
// both ends go, <br> and block boundaries become line breaks. A non-breaking
// space is no white space here.
class VisibleText
{
public:
    void add(const char* text, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i) {
            const char c = text[i];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
                m_blank = true;
                continue;
            }
            if (!m_text.empty()) {
                if (m_breaks > 0)
                    m_text.append(static_cast<std::size_t>(m_breaks), '\n');
                else if (m_blank)
                    m_text += ' ';
            }
            m_breaks = 0;
            m_blank = false;
            m_text += c;
        }
    }
    void lineBreak() { ++m_breaks; }
    void blockBoundary() { m_breaks = std::max(m_breaks, 1); }
    void blank() { m_blank = true; }
    std::string take()
    {
        std::string text = std::move(m_text);
        *this = VisibleText();
        return text;
    }

private:
    std::string m_text;
    int m_breaks = 0;
    bool m_blank = false;
};

// Silences libxml2's messages that bypass the parser's own handlers while it lives.
class QuietLibxml
{
public:
    QuietLibxml() : m_handler(xmlGenericError), m_context(xmlGenericErrorContext)
    {
        xmlSetGenericErrorFunc(nullptr, ignore);
    }
    ~QuietLibxml() { xmlSetGenericErrorFunc(m_context, m_handler); }
    QuietLibxml(const QuietLibxml&) = delete;
    QuietLibxml& operator=(const QuietLibxml&) = delete;

private:
    static void ignore(void*, const char*, ...) {}

    xmlGenericErrorFunc m_handler;
    void* m_context;
};

// A row of the chosen table, ready to be handed on.
struct PageRow
{
    int64_t number = 0;
    long line = 0;
    std::vector<Cell> cells;
};

// A spreadsheet program's typed value in LibreOffice's attributes: sdval holds
// the number, sdnum "language;format language;format code". A format code
// that shows days, months or years makes the number a date serial.
bool isDateFormat(std::string_view sdnum)
{
    const std::size_t first = sdnum.find(';');
    const std::size_t second = first == std::string_view::npos ? first : sdnum.find(';', first + 1);
    if (second == std::string_view::npos)
        return false;
    const std::string language(sdnum.substr(first + 1, second - first - 1));
    const std::string code = lowerAscii(sdnum.substr(second + 1));
    if (code.empty() || code == "general" || code == "standard" || code == "@")
        return false;
    // German format codes of older versions spell day and year T and J.
    const bool german = language == "1031" || language == "2055" || language == "3079" ||
                        language == "4103" || language == "5127";
    bool dayOrYear = false;
    bool month = false;
    bool time = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') {
            const std::size_t close = code.find('"', i + 1);
            i = close == std::string::npos ? code.size() : close;
        } else if (c == '[') {
            const std::size_t close = code.find(']', i + 1);
            i = close == std::string::npos ? code.size() : close;
        } else if (c == '\\') {
            ++i;
        } else if (c == 'd' || c == 'y' || (german && (c == 't' || c == 'j'))) {
            dayOrYear = true;
        } else if (c == 'm') {
            month = true;
        } else if (c == 'h' || c == 's') {
            time = true;
        }
    }
    return dayOrYear || (month && !time);
}

int spanValue(const char* text, int fallback, int largest)
{
    if (!text)
        return 1;
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    int value = 0;
    const auto [end, error] = std::from_chars(text, text + std::strlen(text), value);
    if (error != std::errc() || end == text || value < 0)
        return 1;
    if (value == 0)
        return fallback;
    return std::min(value, largest);
}

// Reads a page through libxml2's HTML push parser, a block at a time, and
// follows its tables: the name of every table (caption, else the heading
// before it) and, for the chosen table, its rows as they complete. Nothing of
// the page is kept but the rows not yet taken.
class PageScanner
{
public:
    // `target` is the index of the table whose rows are wanted, -1 for none.
    explicit PageScanner(int target) : m_target(target) {}
    ~PageScanner()
    {
        if (m_context)
            htmlFreeParserCtxt(m_context);
        if (m_file)
            std::fclose(m_file);
    }
    PageScanner(const PageScanner&) = delete;
    PageScanner& operator=(const PageScanner&) = delete;

    bool open(const std::string& path, const std::string& encodingOption, std::string& error)
    {
        xmlInitParser();
        m_path = path;
        m_file = std::fopen(path.c_str(), "rb");
        if (!m_file) {
            error = choose("Die Datei %1 lässt sich nicht öffnen.", "The file %1 cannot be opened.",
                           {inQuotes(path)});
            return false;
        }
        const std::string head = fileHead(path, kChunkSize);
        std::size_t bomSize = 0;
        if (startsWithUtf8Bom(head)) {
            m_encoding = "UTF-8";
            bomSize = 3;
        } else if (head.starts_with("\xFF\xFE")) {
            m_encoding = "UTF-16LE";
            bomSize = 2;
        } else if (head.starts_with("\xFE\xFF")) {
            m_encoding = "UTF-16BE";
            bomSize = 2;
        } else if (!encodingOption.empty()) {
            // Chosen by the user, for a page that declares the wrong one.
            m_encoding = encodingOption;
        } else {
            m_encoding = browserEncoding(declaredCharset(head.substr(0, kPrescanSize)));
            // A label no converter knows is ignored, as a browser ignores it.
            if (!m_encoding.empty()) {
                if (xmlCharEncodingHandlerPtr known =
                        xmlFindCharEncodingHandler(m_encoding.c_str()))
                    xmlCharEncCloseFunc(known);
                else
                    m_encoding.clear();
            }
            if (m_encoding.empty())
                m_encoding = guessEncoding(head, head.size() < kChunkSize);
        }
        std::fseek(m_file, static_cast<long>(bomSize), SEEK_SET);

        // Without a converter, libxml2 would take the bytes for ISO-8859-1.
        xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(m_encoding.c_str());
        if (!handler) {
            error = choose("Die Zeichenkodierung %1 ist unbekannt.",
                           "The encoding %1 is not known.", {m_encoding});
            return false;
        }

        htmlSAXHandler sax;
        std::memset(&sax, 0, sizeof sax);
        sax.startElement = [](void* self, const xmlChar* name, const xmlChar** attributes) {
            static_cast<PageScanner*>(self)->startElement(reinterpret_cast<const char*>(name),
                                                          attributes);
        };
        sax.endElement = [](void* self, const xmlChar* name) {
            static_cast<PageScanner*>(self)->endElement(reinterpret_cast<const char*>(name));
        };
        sax.characters = [](void* self, const xmlChar* text, int size) {
            static_cast<PageScanner*>(self)->characters(reinterpret_cast<const char*>(text),
                                                        static_cast<std::size_t>(size));
        };
        sax.ignorableWhitespace = sax.characters;
        // The content of <script> and <style> is no text of the page.
        sax.cdataBlock = [](void*, const xmlChar*, int) {};
        // No error or warning handler: the parser repairs the markup as
        // browsers do, and its complaints would mean nothing to the user.

        m_context =
            htmlCreatePushParserCtxt(&sax, this, nullptr, 0, path.c_str(), XML_CHAR_ENCODING_NONE);
        if (!m_context) {
            xmlCharEncCloseFunc(handler);
            error = choose("Die Seite %1 lässt sich nicht lesen.", "The page %1 cannot be read.",
                           {inQuotes(path)});
            return false;
        }
        htmlCtxtUseOptions(m_context, HTML_PARSE_NONET | HTML_PARSE_IGNORE_ENC |
                                          HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
        xmlSwitchToEncoding(m_context, handler);
        return true;
    }

    // Parses the next block; false at the end of the page (or of the chosen
    // table), with `error` set on a failure.
    bool feed(std::string& error)
    {
        if (m_ended || (m_target >= 0 && m_targetClosed))
            return false;
        // A failed conversion is also told to libxml2's process-wide error
        // handler, which would print it; the user learns of it from us.
        const QuietLibxml quiet;
        m_block.resize(kChunkSize);
        const std::size_t size = std::fread(m_block.data(), 1, m_block.size(), m_file);
        htmlParseChunk(m_context, m_block.data(), static_cast<int>(size), 0);
        if (size < m_block.size()) {
            htmlParseChunk(m_context, nullptr, 0, 1);
            m_ended = true;
        }
        if (conversionFailed()) {
            error = choose(
                "Die Seite %1 enthält ab Zeile %2 Bytes, die kein %3-Text sind.",
                "From line %2 on, the page %1 holds bytes that are not %3 text.",
                {inQuotes(m_path), std::to_string(xmlSAX2GetLineNumber(m_context)), m_encoding});
            m_ended = true;
            return false;
        }
        return true;
    }

    int tableCount() const { return m_tableCount; }
    bool targetSeen() const { return m_target >= 0 && m_target < m_tableCount; }
    std::deque<PageRow>& rows() { return m_rows; }

    std::vector<std::string> tableNames() const
    {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < m_names.size(); ++i) {
            const TableName& name = m_names[i];
            std::string text = !name.caption.empty() ? name.caption : name.heading;
            if (text.empty())
                text = choose("Tabelle %1", "Table %1", {std::to_string(i + 1)});
            std::replace(text.begin(), text.end(), '\n', ' ');
            names.push_back(std::move(text));
        }
        return names;
    }

private:
    struct TableName
    {
        std::string caption;
        std::string heading;
    };

    bool inTarget() const { return !m_open.empty() && m_open.back() == m_target; }

    // libxml2 converts the bytes up to the first one the encoding lacks and
    // keeps the rest; it halts the parser once a whole block fails.
    bool conversionFailed() const
    {
        if (m_context->disableSAX)
            return true;
        const xmlParserInputPtr input = m_context->input;
        return m_ended && input && input->buf && input->buf->raw && xmlBufUse(input->buf->raw) > 0;
    }

    template <typename Action>
    void forEachText(Action action)
    {
        if (m_headingDepth > 0)
            action(m_heading);
        if (m_captionOf >= 0)
            action(m_caption);
        if (m_inCell)
            action(m_cell);
    }

    static const char* attribute(const xmlChar** attributes, const char* wanted)
    {
        for (; attributes && attributes[0]; attributes += 2) {
            if (std::strcmp(reinterpret_cast<const char*>(attributes[0]), wanted) == 0)
                return attributes[1] ? reinterpret_cast<const char*>(attributes[1]) : "";
        }
        return nullptr;
    }

    void startElement(std::string_view name, const xmlChar** attributes)
    {
        if (name == "br")
            forEachText([](VisibleText& text) { text.lineBreak(); });
        else if (name == "td" || name == "th")
            forEachText([](VisibleText& text) { text.blank(); });
        else if (isBlock(name))
            forEachText([](VisibleText& text) { text.blockBoundary(); });

        if (name == "table") {
            m_open.push_back(m_tableCount++);
            m_names.push_back({{}, std::move(m_lastHeading)});
            m_lastHeading.clear();
        } else if (isHeading(name)) {
            if (m_headingDepth++ == 0)
                m_heading.take();
        } else if (name == "caption" && !m_open.empty() && m_captionOf < 0) {
            m_captionOf = m_open.back();
            m_caption.take();
        } else if (name == "tr" && inTarget()) {
            if (m_inRow)
                finishRow();
            startRow();
        } else if ((name == "td" || name == "th") && inTarget()) {
            if (m_inCell)
                finishCell();
            if (!m_inRow)
                startRow();
            startCell(attributes);
        }
    }

    void endElement(std::string_view name)
    {
        if (name == "table" && !m_open.empty()) {
            if (inTarget()) {
                if (m_inRow)
                    finishRow();
                m_targetClosed = true;
            }
            if (m_captionOf == m_open.back())
                finishCaption();
            m_open.pop_back();
        } else if (isHeading(name) && m_headingDepth > 0) {
            if (--m_headingDepth == 0)
                m_lastHeading = m_heading.take();
        } else if (name == "caption" && m_captionOf >= 0 && !m_open.empty() &&
                   m_captionOf == m_open.back()) {
            finishCaption();
        } else if (name == "tr" && inTarget() && m_inRow) {
            finishRow();
        } else if ((name == "td" || name == "th") && inTarget() && m_inCell) {
            finishCell();
        }

        if (name == "td" || name == "th")
            forEachText([](VisibleText& text) { text.blank(); });
        else if (isBlock(name))
            forEachText([](VisibleText& text) { text.blockBoundary(); });
    }

    void characters(const char* text, std::size_t size)
    {
        forEachText([&](VisibleText& visible) { visible.add(text, size); });
    }

    void finishCaption()
    {
        m_names[static_cast<std::size_t>(m_captionOf)].caption = m_caption.take();
        m_captionOf = -1;
    }

    void startRow()
    {
        m_inRow = true;
        m_row.number = ++m_rowCount;
        m_row.line = xmlSAX2GetLineNumber(m_context);
        m_row.cells.clear();
    }

    void finishRow()
    {
        if (m_inCell)
            finishCell();
        m_inRow = false;
        // Columns a cell of an earlier row still spans, after this row's last cell.
        for (std::size_t column = m_row.cells.size(); column < m_spans.size(); ++column) {
            if (m_spans[column] > 0)
                --m_spans[column];
        }
        const bool holdsAnything =
            std::any_of(m_row.cells.begin(), m_row.cells.end(),
                        [](const Cell& cell) { return cell.kind != Cell::Kind::Empty; });
        if (holdsAnything)
            m_rows.push_back(std::move(m_row));
        m_row = PageRow();
    }

    // Skips the columns that cells of the rows above span into this one.
    void skipSpannedColumns()
    {
        for (std::size_t column = m_row.cells.size();
             column < m_spans.size() && m_spans[column] > 0; ++column) {
            --m_spans[column];
            m_row.cells.emplace_back();
        }
    }

    void startCell(const xmlChar** attributes)
    {
        skipSpannedColumns();
        m_inCell = true;
        m_colspan = spanValue(attribute(attributes, "colspan"), 1, 1000);
        m_rowspan = spanValue(attribute(attributes, "rowspan"), 65534, 65534);
        m_typed = false;
        if (const char* sdval = attribute(attributes, "sdval")) {
            const std::size_t length = std::strlen(sdval);
            const auto [end, error] = std::from_chars(sdval, sdval + length, m_value);
            m_typed = error == std::errc() && end == sdval + length && length > 0;
            const char* sdnum = attribute(attributes, "sdnum");
            m_date = m_typed && sdnum && isDateFormat(sdnum);
        }
    }

    void finishCell()
    {
        m_inCell = false;
        const std::size_t first = m_row.cells.size();
        std::string text = m_cell.take();
        if (!m_typed)
            m_row.cells.push_back(Cell::fromText(std::move(text)));
        else
            m_row.cells.push_back(m_date ? Cell::fromDate(m_value) : Cell::fromNumber(m_value));
        // The value stands in the first of the columns and rows the cell spans.
        m_row.cells.resize(first + static_cast<std::size_t>(m_colspan));
        if (m_rowspan > 1) {
            if (m_spans.size() < m_row.cells.size())
                m_spans.resize(m_row.cells.size());
            for (std::size_t column = first; column < m_row.cells.size(); ++column)
                m_spans[column] = std::max(m_spans[column], m_rowspan - 1);
        }
    }

    std::string m_path;
    std::string m_encoding;
    std::FILE* m_file = nullptr;
    std::vector<char> m_block;
    htmlParserCtxtPtr m_context = nullptr;
    bool m_ended = false;

    int m_target;
    int m_tableCount = 0;
    std::vector<int> m_open; // indexes of the tables open at this point
    std::vector<TableName> m_names;
    int m_headingDepth = 0;
    VisibleText m_heading;
    std::string m_lastHeading; // since the last table began
    int m_captionOf = -1;
    VisibleText m_caption;

    bool m_targetClosed = false;
    bool m_inRow = false;
    bool m_inCell = false;
    int64_t m_rowCount = 0;
    PageRow m_row;
    VisibleText m_cell;
    int m_colspan = 1;
    int m_rowspan = 1;
    bool m_typed = false;
    bool m_date = false;
    double m_value = 0;
    std::vector<int> m_spans; // per column, the rows below a cell still covers
    std::deque<PageRow> m_rows;
};

class HtmlRowStream final : public SheetRowStream
{
public:
    HtmlRowStream(const HtmlOptions& options, int table)
        : SheetRowStream(options), m_scanner(table), m_table(table)
    {}

    bool open(const std::string& path, const std::string& encoding)
    {
        m_path = path;
        std::string error;
        return m_scanner.open(path, encoding, error) || fail(error);
    }

    // "row 3 of the table (line 41)": the page's line helps to find the row
    // in the source, the table's row to find it in a browser.
    std::string placeOf(const SourceRow& row) const override
    {
        for (auto at = m_lines.rbegin(); at != m_lines.rend(); ++at) {
            if (at->first == row.position)
                return choose("Zeile %1 der Tabelle (Zeile %2 der Datei)",
                              "row %1 of the table (line %2)",
                              {std::to_string(row.position), std::to_string(at->second)});
        }
        return SheetRowStream::placeOf(row);
    }

protected:
    bool readSheetRow(int64_t& number, std::vector<Cell>& cells) override
    {
        std::deque<PageRow>& rows = m_scanner.rows();
        while (rows.empty()) {
            std::string error;
            if (!m_scanner.feed(error)) {
                if (!error.empty())
                    return fail(error);
                if (!m_scanner.targetSeen())
                    return fail(choose("Die Seite %1 enthält keine Tabelle %2, nur %3.",
                                       "The page %1 holds no table %2, only %3.",
                                       {inQuotes(m_path), std::to_string(m_table + 1),
                                        std::to_string(m_scanner.tableCount())}));
                return false;
            }
        }
        number = rows.front().number;
        cells = std::move(rows.front().cells);
        m_lines.emplace_back(number, rows.front().line);
        if (m_lines.size() > 1024)
            m_lines.pop_front();
        rows.pop_front();
        return true;
    }

private:
    PageScanner m_scanner;
    int m_table;
    std::string m_path;
    std::deque<std::pair<int64_t, long>> m_lines; // of the rows handed on last
};

} // namespace

std::string HtmlReader::name() const
{
    return choose("Webseite (HTML)", "Web page (HTML)");
}

std::vector<std::string> HtmlReader::fileFilters() const
{
    return {"*.html", "*.htm", "*.xhtml"};
}

bool HtmlReader::recognises(const std::string& path) const
{
    if (!hasTextExtension(path, {".html", ".htm", ".xhtml"}))
        return false;
    std::string head = lowerAscii(fileHead(path, kPrescanSize));
    // A page in UTF-16 has a zero byte beside every ASCII letter.
    head.erase(std::remove(head.begin(), head.end(), '\0'), head.end());
    return head.find("<html") != std::string::npos || head.find("<table") != std::string::npos;
}

bool HtmlReader::tables(const std::string& path, std::vector<std::string>& names)
{
    PageScanner scanner(-1);
    if (!scanner.open(path, options.encoding, m_lastError))
        return false;
    std::string error;
    while (scanner.feed(error)) {
    }
    if (!error.empty()) {
        m_lastError = error;
        return false;
    }
    names = scanner.tableNames();
    if (names.empty()) {
        m_lastError = choose("Die Seite %1 enthält keine Tabelle.", "The page %1 holds no table.",
                             {inQuotes(path)});
        return false;
    }
    return true;
}

std::unique_ptr<RowStream> HtmlReader::open(const std::string& path, int tableIndex)
{
    if (tableIndex < 0) {
        m_lastError = choose("Die Seite %1 enthält keine solche Tabelle.",
                             "The page %1 holds no such table.", {inQuotes(path)});
        return nullptr;
    }
    auto stream = std::make_unique<HtmlRowStream>(options, tableIndex);
    if (!stream->open(path, options.encoding) || !stream->start()) {
        m_lastError = stream->error();
        return nullptr;
    }
    return stream;
}

} // namespace exchange
