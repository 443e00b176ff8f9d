#pragma once

// What the writers of office files (XLSX, XLS, ODS, ODT, DOCX) share: values
// and texts made fit for them, XML escaping and zip packages. Header only, as
// it serves a handful of writers in this folder and nothing else.

#include "exchange/ExchangeTexts.h"
#include "exchange/export/ByteFile.h"
#include "exchange/export/ExportColumn.h"
#include "exchange/export/ExportOptions.h"
#include "exchange/export/ValueText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <zip.h>

namespace exchange::office {

// Every other data row (the first, third, ...) is shaded in this light blue,
// the program's "MSMoney" colour style; the rows between have no fill.
inline constexpr unsigned kBandRed = 240;
inline constexpr unsigned kBandGreen = 251;
inline constexpr unsigned kBandBlue = 255;
inline constexpr const char* kBandHex = "F0FBFF";

// A text as office files hold it: valid UTF-8, every line break a single
// "\n" (what spreadsheet cells keep and documents turn into their own
// break), tabs kept, other control characters a blank. XML cannot carry
// those, and a byte that is no UTF-8 would break the file: it becomes U+FFFD.
inline std::string cleanText(std::string_view text)
{
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c == '\r') {
                out += '\n';
                i += i + 1 < size && text[i + 1] == '\n' ? 2 : 1;
                continue;
            }
            out += c < 0x20 && c != '\t' && c != '\n' ? ' ' : static_cast<char>(c);
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t code = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07u;
        }
        bool formed = length > 0 && i + length <= size;
        for (std::size_t k = 1; formed && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            formed = (next & 0xC0u) == 0x80u;
            code = (code << 6) | (next & 0x3Fu);
        }
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        formed = formed && code >= kSmallest[length] && code <= 0x10FFFF &&
                 (code < 0xD800 || code > 0xDFFF);
        if (!formed) {
            out += kReplacement;
            ++i;
            continue;
        }
        // U+FFFE and U+FFFF are no characters of XML.
        if (code == 0xFFFE || code == 0xFFFF)
            out += kReplacement;
        else
            out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

// One value as the office formats write it.
struct OfficeValue
{
    enum class Kind
    {
        Empty,
        Text,     // texts, Booleans as the options' texts
        Number,   // Float fields and the row number
        Currency, // amounts
        Date,     // `number` is the day count, the spreadsheets' date serial
    };

    Kind kind = Kind::Empty;
    std::string text; // cleaned; the value as the text formats write it
    double number = 0;
};

inline void officeValueOf(const ExportValue& value, const ExportColumn& column,
                          const ExportOptions& options, OfficeValue& out)
{
    using Kind = OfficeValue::Kind;
    out.kind = Kind::Empty;
    out.number = 0;
    switch (value.kind) {
    case ExportValue::Kind::Empty:
        break;
    case ExportValue::Kind::Text:
    case ExportValue::Kind::Boolean:
        out.kind = Kind::Text;
        break;
    case ExportValue::Kind::Integer:
        out.kind = Kind::Number;
        out.number = static_cast<double>(value.integer);
        break;
    case ExportValue::Kind::Number:
        if (std::isfinite(value.number)) {
            out.kind = column.type == store::FieldType::Currency ? Kind::Currency : Kind::Number;
            out.number = value.number;
        }
        break;
    case ExportValue::Kind::Date:
        if (dtazv::isRepresentable(value.date)) {
            out.kind = Kind::Date;
            out.number = value.date;
        }
        break;
    }
    out.text =
        out.kind == Kind::Empty ? std::string() : cleanText(valueText(value, column.type, options));
}

// The first day a spreadsheet serial shows correctly: before 1 March 1900
// Excel counts a 29 February 1900 that never was, and before 1900 it has no
// dates at all. Earlier dates are written as text.
inline constexpr double kFirstSerialDate = 61;

// The sheet's or table's name: the options' table name ("Zahlungen" when it
// has none) without the characters spreadsheet programs refuse in sheet
// names, and at most the 31 characters Excel allows.
inline std::string sheetName(const ExportOptions& options)
{
    std::string name;
    std::size_t characters = 0;
    for (char c : cleanText(options.tableName)) {
        const bool starts = (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
        if (starts && characters == 31)
            break;
        if (std::string_view("[]:*?/\\\t\n").find(c) != std::string_view::npos)
            c = '_';
        name += c;
        characters += starts ? 1 : 0;
    }
    // Excel refuses an apostrophe at either end.
    while (!name.empty() && name.front() == '\'')
        name.erase(0, 1);
    while (!name.empty() && name.back() == '\'')
        name.pop_back();
    return name.empty() ? std::string("Zahlungen") : name;
}

// How many characters a column shows at most, for its width: a text field's
// width up to 40, what values of the other kinds take, the title's length at
// least.
inline int columnCharacters(const ExportColumn& column, const ExportOptions& options)
{
    const auto characters = [](std::string_view text) {
        return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
        }));
    };
    int width = 10;
    switch (column.type) {
    case store::FieldType::Text:
        width = std::clamp(column.width, 4, 40);
        break;
    case store::FieldType::AutoInc:
        width = 6;
        break;
    case store::FieldType::Float:
    case store::FieldType::Currency:
        width = 12;
        break;
    case store::FieldType::Date:
        width = 10;
        break;
    case store::FieldType::Boolean:
        width = std::max(characters(options.trueText), characters(options.falseText));
        break;
    }
    return std::max(width, std::min(characters(column.title), 40));
}

// The type size of a document's table: smaller the more columns share the
// width of a landscape page, so that amounts and dates stay on one line.
inline int documentFontPoints(std::size_t columns)
{
    return columns <= 6 ? 10 : columns <= 12 ? 8 : 6;
}

// A column's share of the width of a document's table: what it shows,
// within bounds, so that neither a long text field nor a column of a few
// letters decides the table.
inline int documentColumnWeight(const ExportColumn& column, const ExportOptions& options)
{
    return std::clamp(columnCharacters(column, options), 6, 20);
}

// The widths of a document table's columns, in points, for a table `width`
// points wide: amounts, dates, marks and row numbers get what their values
// need at the table's type size, so they never wrap; the text columns share
// the rest by their weight. Where that leaves a text column less than three
// characters, every column shares the width by its weight.
inline std::vector<double> documentColumnWidths(const std::vector<ExportColumn>& columns,
                                                const ExportOptions& options, double width)
{
    const double character = 0.6 * documentFontPoints(columns.size()); // a digit, roughly
    std::vector<double> widths(columns.size(), 0);
    double fixed = 0;
    double textWeight = 0;
    double allWeight = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int weight = documentColumnWeight(columns[i], options);
        allWeight += weight;
        if (columns[i].type == store::FieldType::Text) {
            textWeight += weight;
            continue;
        }
        ExportColumn valueOnly = columns[i];
        valueOnly.title.clear(); // a long title may wrap; the values may not
        widths[i] = (columnCharacters(valueOnly, options) + 2) * character;
        fixed += widths[i];
    }
    const double rest = width - fixed;
    const auto texts = std::count_if(columns.begin(), columns.end(), [](const ExportColumn& c) {
        return c.type == store::FieldType::Text;
    });
    if (textWeight > 0 && rest < static_cast<double>(texts) * 3 * character) {
        for (std::size_t i = 0; i < columns.size(); ++i)
            widths[i] = width * documentColumnWeight(columns[i], options) / allWeight;
        return widths;
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].type == store::FieldType::Text)
            widths[i] = rest * documentColumnWeight(columns[i], options) / textWeight;
        else if (textWeight == 0)
            widths[i] *= width / fixed; // numbers alone fill the table
    }
    return widths;
}

// `text` escaped for XML character data and attribute values.
inline void appendEscaped(std::string& out, std::string_view text)
{
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
}

// The shortest text that reads back as the same number.
inline void appendNumber(std::string& out, double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// The namespaces of the OpenDocument files this program writes.
inline constexpr const char* kOdfNamespaces =
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\""
    " office:version=\"1.2\"";

// A cleaned text as the content of an OpenDocument paragraph. Runs of blanks,
// tabs and line breaks would collapse into one blank there, so they are
// written as the elements that keep them.
inline void appendOdfText(std::string& out, std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\t') {
            out += "<text:tab/>";
            ++i;
        } else if (c == '\n') {
            out += "<text:line-break/>";
            ++i;
        } else if (c == ' ') {
            std::size_t run = text.find_first_not_of(' ', i);
            run = (run == std::string_view::npos ? text.size() : run) - i;
            // A single blank between words stays as it is.
            const bool between = i > 0 && text[i - 1] != '\t' && text[i - 1] != '\n';
            std::size_t spaces = run;
            if (between) {
                out += ' ';
                --spaces;
            }
            if (spaces == 1)
                out += "<text:s/>";
            else if (spaces > 1)
                out += "<text:s text:c=\"" + std::to_string(spaces) + "\"/>";
            i += run;
        } else {
            const std::size_t end = std::min(text.find_first_of(" \t\n", i), text.size());
            appendEscaped(out, text.substr(i, end - i));
            i = end;
        }
    }
}

// The manifest of an OpenDocument package with content.xml and styles.xml.
inline std::string odfManifest(std::string_view mediaType)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<manifest:manifest xmlns:manifest=\""
                      "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
                      "manifest:version=\"1.2\">"
                      "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
                      "manifest:media-type=\"";
    xml += mediaType;
    xml += "\"/>"
           "<manifest:file-entry manifest:full-path=\"content.xml\" "
           "manifest:media-type=\"text/xml\"/>"
           "<manifest:file-entry manifest:full-path=\"styles.xml\" "
           "manifest:media-type=\"text/xml\"/>"
           "</manifest:manifest>";
    return xml;
}

// An entry of a package written piece by piece into a file of its own beside
// the package, so that a long table never lies whole in memory. The file is
// removed with the object.
class StreamedEntry
{
public:
    StreamedEntry() = default;
    ~StreamedEntry()
    {
        if (m_path.empty())
            return;
        std::string ignored;
        if (m_open)
            m_file.close(ignored);
        std::error_code error;
        std::filesystem::remove(m_path, error);
    }
    StreamedEntry(const StreamedEntry&) = delete;
    StreamedEntry& operator=(const StreamedEntry&) = delete;

    bool open(std::string path, std::string& error)
    {
        m_path = std::move(path);
        m_open = m_file.open(m_path, error);
        return m_open;
    }
    void write(std::string_view bytes) { m_file.write(bytes); }
    bool close(std::string& error)
    {
        m_open = false;
        return m_file.close(error);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    ByteFile m_file;
    bool m_open = false;
};

// A zip package, written when it is closed; a package that is not closed
// leaves no file.
class ZipPackage
{
public:
    ZipPackage() = default;
    ~ZipPackage()
    {
        if (m_archive)
            zip_discard(m_archive);
    }
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    bool open(const std::string& path, std::string& error)
    {
        m_path = path;
        int code = 0;
        m_archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (m_archive)
            return true;
        zip_error_t reason;
        zip_error_init_with_code(&reason, code);
        error = cannotWrite(path) + " (" + zip_error_strerror(&reason) + ")";
        zip_error_fini(&reason);
        return false;
    }

    // `stored`: not compressed, as OpenDocument wants its "mimetype" entry.
    bool add(const char* name, std::string bytes, std::string& error, bool stored = false)
    {
        const std::string& buffer = m_buffers.emplace_back(std::move(bytes));
        return addSource(name, zip_source_buffer(m_archive, buffer.data(), buffer.size(), 0),
                         stored, error);
    }
    // The file is read when the package is closed.
    bool addFile(const char* name, const std::string& file, std::string& error)
    {
        return addSource(name, zip_source_file(m_archive, file.c_str(), 0, 0), false, error);
    }

    bool close(std::string& error)
    {
        if (zip_close(m_archive) == 0) {
            m_archive = nullptr;
            return true;
        }
        error = cannotWrite(m_path) + " (" + zip_strerror(m_archive) + ")";
        zip_discard(m_archive);
        m_archive = nullptr;
        return false;
    }

private:
    bool addSource(const char* name, zip_source_t* source, bool stored, std::string& error)
    {
        const zip_int64_t index =
            source ? zip_file_add(m_archive, name, source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
        } else if (!stored || zip_set_file_compression(m_archive, static_cast<zip_uint64_t>(index),
                                                       ZIP_CM_STORE, 0) == 0) {
            return true;
        }
        error = cannotWrite(m_path) + " (" + zip_strerror(m_archive) + ")";
        return false;
    }

    zip_t* m_archive = nullptr;
    std::string m_path;
    std::deque<std::string> m_buffers; // buffers the archive reads at its close
};

} // namespace exchange::office
