#include "dtazv/TextCodec.h"
#include "exchange/ExchangeTexts.h"
#include "exchange/TextEncoding.h"
#include "exchange/export/ByteFile.h"
#include "exchange/export/ValueText.h"
#include "exchange/export/Writers.h"

#include <algorithm>
#include <cstdint>

namespace exchange {

namespace {

// A4 in twips, with margins of 2 cm.
constexpr int kPaperShort = 11906;
constexpr int kPaperLong = 16838;
constexpr int kMargin = 1134;
constexpr int kCellGap = 57;      // between the text and the cell's border
constexpr int kWidestColumn = 40; // characters; longer texts wrap within the cell

std::size_t characters(const std::string& text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// A table in a document for word processors: one row per record, the title
// row repeated on every page, odd data rows tinted. Text is Windows-1252
// with every other character as \uN, so that any reader shows it.
class RtfWriter final : public TableWriter
{
public:
    explicit RtfWriter(const ExportOptions& options) : m_options(options), m_ansi("WINDOWS-1252") {}

    bool begin(const std::string& path, const std::vector<ExportColumn>& columns) override
    {
        if (!m_ansi.isValid())
            return fail(m_ansi.error());
        m_columns = columns;
        if (!m_file.open(path, m_error))
            return false;
        const bool landscape = layOut();
        std::string head = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
                           "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\n"
                           // 1: the tint of odd rows, 2: the lines
                           "{\\colortbl;\\red240\\green251\\blue255;\\red160\\green160\\blue160;}\n"
                           "{\\info{\\title ";
        appendText(head, m_options.tableName);
        head += "}}\n";
        const int width = landscape ? kPaperLong : kPaperShort;
        const int height = landscape ? kPaperShort : kPaperLong;
        head += "\\paperw" + std::to_string(width) + "\\paperh" + std::to_string(height) +
                "\\margl" + std::to_string(kMargin) + "\\margr" + std::to_string(kMargin) +
                "\\margt" + std::to_string(kMargin) + "\\margb" + std::to_string(kMargin) +
                (landscape ? "\\landscape" : "") + "\n\\sectd" + (landscape ? "\\lndscpsxn" : "") +
                "\\pgwsxn" + std::to_string(width) + "\\pghsxn" + std::to_string(height) +
                "\n{\\footer\\pard\\qc\\plain\\f0\\fs16 ";
        appendText(head, choose("Seite", "Page"));
        head += " \\chpgn\\par}\n";
        m_file.write(head);
        if (m_options.titles) {
            std::vector<std::string> titles;
            for (const ExportColumn& column : columns)
                titles.push_back(column.title);
            row(titles, true, false);
        }
        return true;
    }

    bool writeRow(const ExportRow& values) override
    {
        m_texts.clear();
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            const ExportValue value = i < values.size() ? values[i] : ExportValue();
            m_texts.push_back(valueText(value, m_columns[i].type, m_options));
        }
        ++m_rows;
        row(m_texts, false, m_rows % 2 == 1);
        return true;
    }

    bool finish() override
    {
        m_file.write("\\pard\\plain\\f0\\fs" + std::to_string(m_fontSize) + "\\par\n}\n");
        return m_file.close(m_error);
    }

private:
    // Sets the cells' right edges and the font size; true for a landscape
    // page, needed when the columns are wider than a portrait one.
    bool layOut()
    {
        // The characters each column wants, and the fewest it can do with:
        // amounts, dates and the like must not wrap, texts and titles may.
        std::vector<int> wanted;
        std::vector<int> least;
        for (const ExportColumn& column : m_columns) {
            int value = 0;
            switch (column.type) {
            case store::FieldType::Text:
                value = std::min(column.width, kWidestColumn);
                break;
            case store::FieldType::AutoInc:
                value = 6;
                break;
            case store::FieldType::Float:
            case store::FieldType::Currency:
                value = 12;
                break;
            case store::FieldType::Date:
                value = 10;
                break;
            case store::FieldType::Boolean:
                value = static_cast<int>(
                    std::max(characters(m_options.trueText), characters(m_options.falseText)));
                break;
            }
            const int title = m_options.titles ? static_cast<int>(characters(column.title)) : 0;
            wanted.push_back(std::max({value, title, 3}));
            least.push_back(column.type == store::FieldType::Text ? 4 : std::max(value, 3));
        }
        // Twips per character of Arial at a font size (half-points): about
        // half its height.
        const auto twips = [](int characterCount, int fontSize) {
            return characterCount * fontSize * 5 + 2 * kCellGap;
        };
        const auto total = [&](const std::vector<int>& counts, int fontSize) {
            int sum = 0;
            for (const int count : counts)
                sum += twips(count, fontSize);
            return sum;
        };
        const int portrait = kPaperShort - 2 * kMargin;
        const int landscapeWidth = kPaperLong - 2 * kMargin;
        const bool landscape = total(wanted, 18) > portrait;
        const int available = landscape ? landscapeWidth : portrait;
        for (const int size : {18, 16, 14, 12}) {
            m_fontSize = size;
            if (total(wanted, size) <= available)
                break;
        }
        // What does not fit: every column gets its least and the rest of the
        // page in proportion to what more it wants; if even the least is too
        // wide, all are narrowed alike.
        const int all = total(wanted, m_fontSize);
        const int base = total(least, m_fontSize);
        int edge = 0;
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            int width = twips(wanted[i], m_fontSize);
            if (all > available && base >= available) {
                width = twips(least[i], m_fontSize) * available / base;
            } else if (all > available) {
                const double share = double(available - base) / double(all - base);
                width = twips(least[i], m_fontSize) +
                        static_cast<int>((wanted[i] - least[i]) * m_fontSize * 5 * share);
            }
            edge += width;
            m_edges.push_back(edge);
        }
        return landscape;
    }

    void row(const std::vector<std::string>& texts, bool titles, bool tinted)
    {
        m_line = "\\trowd\\trgaph" + std::to_string(kCellGap) + "\\trleft0";
        if (titles)
            m_line += "\\trhdr";
        for (const int edge : m_edges) {
            for (const char* side : {"t", "l", "b", "r"})
                m_line += std::string("\\clbrdr") + side + "\\brdrs\\brdrw5\\brdrcf2";
            if (tinted)
                m_line += "\\clcbpat1";
            m_line += "\\cellx" + std::to_string(edge);
        }
        m_line += '\n';
        for (std::size_t i = 0; i < texts.size(); ++i) {
            m_line += "\\pard\\plain\\intbl\\f0\\fs" + std::to_string(m_fontSize);
            if (titles)
                m_line += "\\b";
            else if (isNumeric(m_columns[i].type))
                m_line += "\\qr";
            m_line += ' ';
            appendText(m_line, texts[i]);
            m_line += "\\cell\n";
        }
        m_line += "\\row\n";
        m_file.write(m_line);
    }

    static bool isNumeric(store::FieldType type)
    {
        return type == store::FieldType::AutoInc || type == store::FieldType::Float ||
               type == store::FieldType::Currency;
    }

    // The text with RTF's own characters escaped and every character
    // outside ASCII as \uN, followed by its Windows-1252 byte for readers
    // that know no Unicode (or "?" where that code page lacks it).
    void appendText(std::string& out, const std::string& text)
    {
        std::size_t i = 0;
        while (i < text.size()) {
            const std::size_t start = i;
            const char32_t code = dtazv::text::decodeNext(text, i);
            if (code == '\\' || code == '{' || code == '}') {
                out += '\\';
                out += static_cast<char>(code);
            } else if (code == '\r' || code == '\n') {
                if (code == '\r' && i < text.size() && text[i] == '\n')
                    ++i;
                out += "\\line ";
            } else if (code == '\t') {
                out += "\\tab ";
            } else if (code < 0x20) {
                // no other control character has a meaning in a cell
            } else if (code < 0x80) {
                out += static_cast<char>(code);
            } else if (code <= 0xFFFF) {
                unicode(out, code, text.substr(start, i - start));
            } else {
                // Beyond the 16 bits of \u: a surrogate pair.
                const char32_t offset = code - 0x10000;
                unicode(out, 0xD800 + (offset >> 10), "?");
                unicode(out, 0xDC00 + (offset & 0x3FF), "?");
            }
        }
    }

    void unicode(std::string& out, char32_t code, const std::string& utf8)
    {
        // \u takes a signed 16-bit number.
        out += "\\u" + std::to_string(static_cast<int16_t>(static_cast<uint16_t>(code)));
        m_byte.clear();
        if (utf8 != "?")
            m_ansi.encode(utf8, m_byte);
        if (m_byte.size() == 1 && m_byte[0] != '?') {
            static const char hex[] = "0123456789abcdef";
            const auto b = static_cast<unsigned char>(m_byte[0]);
            out += "\\'";
            out += hex[b >> 4];
            out += hex[b & 0xF];
        } else {
            out += '?';
        }
    }

    ExportOptions m_options;
    TextEncoder m_ansi;
    ByteFile m_file;
    std::vector<ExportColumn> m_columns;
    std::vector<int> m_edges;
    int m_fontSize = 18; // half-points
    std::vector<std::string> m_texts;
    std::string m_line;
    std::string m_byte;
    long long m_rows = 0;
};

} // namespace

std::unique_ptr<TableWriter> makeRtfWriter(const ExportOptions& options)
{
    return std::make_unique<RtfWriter>(options);
}

} // namespace exchange
