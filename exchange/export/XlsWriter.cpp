#include "exchange/export/OfficeFiles.h"
#include "exchange/export/Writers.h"

#include <cstring>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

// An Excel 97-2003 workbook: a BIFF8 "Workbook" stream in a compound file.
// The stream holds the workbook globals, then the one worksheet:
//
//   globals: BOF, CODEPAGE (UTF-16), WINDOW1, DATEMODE (1900), FONT x4,
//            FORMAT x2, XF x27, STYLE x6, PALETTE, BOUNDSHEET, EOF
//   sheet:   BOF, COLINFO per column, DIMENSIONS, cells, WINDOW2, EOF
//
// Texts are LABEL records, which carry their string in the cell: a shared
// string table would have to precede the sheet, so every text would have to
// be held until the end. The globals do not depend on the rows and are
// built first, which gives the sheet's offset for BOUNDSHEET at once; only
// DIMENSIONS, which needs the row count, is written again at the end.

namespace exchange {

namespace {

using office::OfficeValue;

constexpr int kMaxRows = 65536; // rows of a BIFF8 sheet
constexpr std::size_t kMaxColumns = 256;
constexpr std::size_t kMaxLabel = 255; // UTF-16 units a LABEL record carries

// Cell formats (XF records) after the 21 style and default records.
constexpr uint16_t kGeneralXf = 15; // the default cell format
constexpr uint16_t kTitleXf = 21;
constexpr uint16_t kDateXf = 22;
constexpr uint16_t kCurrencyXf = 23;
constexpr uint16_t kBandXf = 24; // the same three with the band's fill
constexpr uint16_t kBandDateXf = 25;
constexpr uint16_t kBandCurrencyXf = 26;
constexpr uint16_t kDateFormat = 164;
constexpr uint16_t kCurrencyFormat = 165;
// The palette entry that takes the band colour; its default is a second
// copy of light turquoise (index 27).
constexpr uint16_t kBandColour = 41;

// Excel 97's default colours, indices 8 to 63.
constexpr uint32_t kPalette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

// Record bytes, little-endian.
class Bytes
{
public:
    std::string data;

    Bytes& u8(unsigned value)
    {
        data += static_cast<char>(value & 0xFF);
        return *this;
    }
    Bytes& u16(unsigned value) { return u8(value).u8(value >> 8); }
    Bytes& u32(uint32_t value) { return u16(value & 0xFFFF).u16(value >> 16); }
    Bytes& f64(double value)
    {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return u32(static_cast<uint32_t>(bits)).u32(static_cast<uint32_t>(bits >> 32));
    }
    // A string without its length: one byte per character when every unit
    // fits, as BIFF8 allows, otherwise UTF-16.
    Bytes& characters(const std::u16string& text)
    {
        const bool wide =
            std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0xFF; });
        u8(wide ? 1 : 0);
        for (char16_t c : text) {
            if (wide)
                u16(c);
            else
                u8(c);
        }
        return *this;
    }
    Bytes& shortString(const std::u16string& text) // ShortXLUnicodeString
    {
        return u8(static_cast<unsigned>(text.size())).characters(text);
    }
    Bytes& string(const std::u16string& text) // XLUnicodeString
    {
        return u16(static_cast<unsigned>(text.size())).characters(text);
    }
};

// Appends record `type` with `body` to `out`.
void record(std::string& out, unsigned type, const Bytes& body)
{
    Bytes header;
    header.u16(type).u16(static_cast<unsigned>(body.data.size()));
    out += header.data;
    out += body.data;
}

// The UTF-16 units of a cleaned (valid) UTF-8 text, at most `limit`; a
// surrogate pair is never cut.
std::u16string utf16(std::string_view text, std::size_t limit = kMaxLabel)
{
    std::u16string units;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? c : c & (0x7Fu >> length);
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        i += length;
        if (code >= 0x10000) {
            if (units.size() + 2 > limit)
                break;
            code -= 0x10000;
            units += static_cast<char16_t>(0xD800 + (code >> 10));
            units += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            if (units.size() + 1 > limit)
                break;
            units += static_cast<char16_t>(code);
        }
    }
    return units;
}

Bytes bof(unsigned kind)
{
    // BIFF8, build and year of Excel 97, lowest version BIFF8.
    return Bytes().u16(0x0600).u16(kind).u16(0x0DBB).u16(0x07CC).u32(0).u32(6);
}

Bytes font(bool bold)
{
    return Bytes()
        .u16(200) // 10 points
        .u16(0)
        .u16(0x7FFF) // automatic colour
        .u16(bold ? 700 : 400)
        .u16(0)
        .u8(0)
        .u8(0)
        .u8(0)
        .u8(0)
        .shortString(u"Arial");
}

// An XF record: `style` for the style records, `fill` the band colour.
Bytes xf(bool style, unsigned font, unsigned format, bool fill, unsigned used)
{
    Bytes body;
    body.u16(font).u16(format);
    body.u16(style ? 0xFFF5 : 0x0001); // locked; a style has no parent, a cell the Normal style
    body.u8(0x20).u8(0).u8(0);         // bottom aligned
    body.u8(used << 2);                // the attributes this record sets
    body.u32(0);                       // no borders
    body.u32(fill ? 1u << 26 : 0);     // solid pattern
    body.u16((fill ? kBandColour : 0x40) | (0x41 << 7));
    return body;
}

// The globals, for a sheet named `sheet` that follows them.
std::string globals(const std::u16string& sheet)
{
    std::string out;
    record(out, 0x0809, bof(0x0005));
    record(out, 0x0042, Bytes().u16(1200)); // CODEPAGE: UTF-16
    record(out, 0x003D,
           Bytes().u16(0).u16(0).u16(0x4000).u16(0x2000).u16(0x0038).u16(0).u16(0).u16(1).u16(
               600));                    // WINDOW1
    record(out, 0x0022, Bytes().u16(0)); // DATEMODE: 1900
    // Fonts 0, 2 and 3 are the normal font, 1 the bold one of the titles.
    for (int i = 0; i < 4; ++i)
        record(out, 0x0031, font(i == 1));
    record(out, 0x041E, Bytes().u16(kDateFormat).string(u"DD.MM.YYYY"));
    record(out, 0x041E, Bytes().u16(kCurrencyFormat).string(u"#,##0.00"));

    // The style records Excel expects: Normal, 14 outline styles, the
    // default cell format, then Comma, Comma [0], Currency, Currency [0]
    // and Percent.
    record(out, 0x00E0, xf(true, 0, 0, false, 0));
    for (int i = 1; i < 15; ++i)
        record(out, 0x00E0, xf(true, 0, 0, false, 0x3D));
    record(out, 0x00E0, xf(false, 0, 0, false, 0));
    for (unsigned format : {43u, 41u, 44u, 42u, 9u})
        record(out, 0x00E0, xf(true, 0, format, false, 0x3E));
    // The cell formats of this writer.
    record(out, 0x00E0, xf(false, 1, 0, false, 0x3F));               // title
    record(out, 0x00E0, xf(false, 0, kDateFormat, false, 0x3F));     // date
    record(out, 0x00E0, xf(false, 0, kCurrencyFormat, false, 0x3F)); // amount
    record(out, 0x00E0, xf(false, 0, 0, true, 0x3F));
    record(out, 0x00E0, xf(false, 0, kDateFormat, true, 0x3F));
    record(out, 0x00E0, xf(false, 0, kCurrencyFormat, true, 0x3F));

    // STYLE: built-in styles by XF index and style number.
    const unsigned styles[][2] = {{0, 0}, {16, 3}, {17, 6}, {18, 4}, {19, 7}, {20, 5}};
    for (const auto& [index, builtIn] : styles)
        record(out, 0x0293, Bytes().u16(0x8000 | index).u8(builtIn).u8(0xFF));

    Bytes palette;
    palette.u16(56);
    for (unsigned i = 0; i < 56; ++i) {
        const uint32_t rgb =
            i + 8 == kBandColour
                ? (office::kBandRed << 16) | (office::kBandGreen << 8) | office::kBandBlue
                : kPalette[i];
        palette.u8(rgb >> 16).u8(rgb >> 8).u8(rgb).u8(0);
    }
    record(out, 0x0092, palette);

    const std::size_t offsetAt = out.size() + 4;
    record(out, 0x0085, Bytes().u32(0).u8(0).u8(0).shortString(sheet)); // BOUNDSHEET
    record(out, 0x000A, Bytes());                                       // EOF
    const std::string offset = Bytes().u32(static_cast<uint32_t>(out.size())).data;
    out.replace(offsetAt, offset.size(), offset);
    return out;
}

Bytes dimensions(uint32_t rows, unsigned columns)
{
    return Bytes().u32(0).u32(rows).u16(0).u16(columns).u16(0);
}

// libgsf's types, each a GsfOutput at its start.
GsfOutput* asOutput(GsfOutfile* file)
{
    return reinterpret_cast<GsfOutput*>(file);
}

class XlsWriter final : public TableWriter
{
public:
    explicit XlsWriter(const ExportOptions& options) : m_options(options)
    {
        static const bool initialised = [] {
            gsf_init();
            return true;
        }();
        (void)initialised;
    }
    ~XlsWriter() override { discard(); }

    bool begin(const std::string& path, const std::vector<ExportColumn>& columns) override
    {
        m_path = path;
        m_columns = columns;
        if (columns.size() > kMaxColumns)
            return fail(choose("Eine Excel-Arbeitsmappe (XLS) fasst höchstens 256 Spalten.",
                               "An Excel workbook (XLS) holds at most 256 columns."));
        GError* error = nullptr;
        m_sink = gsf_output_stdio_new(path.c_str(), &error);
        if (!m_sink)
            return fail(gsfFailure(error));
        m_root = gsf_outfile_msole_new(m_sink);
        m_stream = gsf_outfile_new_child(m_root, "Workbook", FALSE);
        if (!m_stream)
            return fail(cannotWrite(path));

        std::string head = globals(utf16(office::sheetName(m_options), 31));
        record(head, 0x0809, bof(0x0010));
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const int width = office::columnCharacters(columns[i], m_options) + 2;
            record(head, 0x007D,
                   Bytes().u16(i).u16(i).u16(width * 256).u16(kGeneralXf).u16(0).u16(0)); // COLINFO
        }
        m_dimensionsAt = head.size();
        record(head, 0x0200, dimensions(0, 0)); // written again at the end
        m_buffer = std::move(head);

        if (m_options.titles) {
            for (std::size_t i = 0; i < columns.size(); ++i)
                label(i, kTitleXf, office::cleanText(columns[i].title));
            m_row = 1;
        }
        return flush(false);
    }

    bool writeRow(const ExportRow& row) override
    {
        if (m_row >= kMaxRows)
            return fail(choose("Eine Excel-Arbeitsmappe (XLS) fasst höchstens 65.536 Zeilen; "
                               "exportieren Sie weniger Zahlungen auf einmal oder wählen Sie "
                               "das Format XLSX.",
                               "An Excel workbook (XLS) holds at most 65,536 rows; export fewer "
                               "transfers at a time or choose the XLSX format."));
        const bool band = m_dataRows % 2 == 0;
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            office::officeValueOf(i < row.size() ? row[i] : ExportValue(), m_columns[i], m_options,
                                  m_value);
            const uint16_t plain = band ? kBandXf : kGeneralXf;
            switch (m_value.kind) {
            case OfficeValue::Kind::Empty:
                if (band) // BLANK with the fill, so that the band is unbroken
                    record(m_buffer, 0x0201, Bytes().u16(m_row).u16(i).u16(plain));
                break;
            case OfficeValue::Kind::Text:
                label(i, plain, m_value.text);
                break;
            case OfficeValue::Kind::Number:
                number(i, plain, m_value.number);
                break;
            case OfficeValue::Kind::Currency:
                number(i, band ? kBandCurrencyXf : kCurrencyXf, m_value.number);
                break;
            case OfficeValue::Kind::Date:
                if (m_value.number >= office::kFirstSerialDate)
                    number(i, band ? kBandDateXf : kDateXf, m_value.number);
                else
                    label(i, plain, m_value.text);
                break;
            }
        }
        ++m_row;
        ++m_dataRows;
        return flush(false);
    }

    bool finish() override
    {
        // WINDOW2: grid, headers, zeros shown; the sheet selected.
        record(m_buffer, 0x023E,
               Bytes().u16(0x06B6).u16(0).u16(0).u16(0x40).u16(0).u16(0).u16(0).u16(0).u16(0));
        record(m_buffer, 0x000A, Bytes());
        // A stream under 4096 bytes would go into the compound file's small
        // blocks, which not every reader of workbooks handles; zeros after the
        // last EOF, as older writers padded, are ignored.
        const gsf_off_t written = gsf_output_tell(m_stream);
        if (written + static_cast<gsf_off_t>(m_buffer.size()) < 4096)
            m_buffer.append(static_cast<std::size_t>(4096 - written) - m_buffer.size(), '\0');
        if (!flush(true))
            return false;

        const std::string patch = [&] {
            std::string out;
            record(
                out, 0x0200,
                dimensions(static_cast<uint32_t>(m_row), static_cast<unsigned>(m_columns.size())));
            return out;
        }();
        if (!gsf_output_seek(m_stream, static_cast<gsf_off_t>(m_dimensionsAt), G_SEEK_SET) ||
            !put(patch) || !gsf_output_seek(m_stream, 0, G_SEEK_END))
            return fail(streamFailure());

        // Closing the compound file closes the file beneath it.
        const bool closed = gsf_output_close(m_stream) && gsf_output_close(asOutput(m_root));
        if (!closed) {
            const std::string message = streamFailure();
            discard();
            return fail(message);
        }
        release();
        return true;
    }

private:
    void label(std::size_t column, uint16_t format, std::string_view text)
    {
        record(m_buffer, 0x0204, Bytes().u16(m_row).u16(column).u16(format).string(utf16(text)));
    }
    void number(std::size_t column, uint16_t format, double value)
    {
        record(m_buffer, 0x0203, Bytes().u16(m_row).u16(column).u16(format).f64(value));
    }

    bool put(std::string_view bytes)
    {
        return gsf_output_write(m_stream, bytes.size(),
                                reinterpret_cast<const guint8*>(bytes.data()));
    }
    // Hands the buffer to the stream when it is large, or `always`.
    bool flush(bool always)
    {
        if (!always && m_buffer.size() < (1 << 16))
            return true;
        const bool written = put(m_buffer);
        m_buffer.clear();
        return written || fail(streamFailure());
    }

    std::string gsfFailure(GError* error) const
    {
        std::string message = cannotWrite(m_path);
        if (error) {
            message += std::string(" (") + error->message + ")";
            g_error_free(error);
        }
        return message;
    }
    std::string streamFailure() const
    {
        for (GsfOutput* output : {m_stream, asOutput(m_root), m_sink}) {
            const GError* error = output ? gsf_output_error(output) : nullptr;
            if (error)
                return cannotWrite(m_path) + " (" + error->message + ")";
        }
        return cannotWrite(m_path);
    }

    // Drops the file: an error set on the file makes libgsf remove what it
    // wrote instead of putting it in place when the objects are closed.
    void discard()
    {
        if (m_sink && !gsf_output_is_closed(m_sink)) {
            gsf_output_set_error(m_sink, 0, "discarded");
            if (m_stream && !gsf_output_is_closed(m_stream))
                gsf_output_close(m_stream);
            if (m_root && !gsf_output_is_closed(asOutput(m_root)))
                gsf_output_close(asOutput(m_root));
        }
        release();
    }
    void release()
    {
        if (m_stream)
            g_object_unref(m_stream);
        if (m_root)
            g_object_unref(m_root);
        if (m_sink)
            g_object_unref(m_sink);
        m_stream = nullptr;
        m_root = nullptr;
        m_sink = nullptr;
    }

    ExportOptions m_options;
    std::string m_path;
    std::vector<ExportColumn> m_columns;
    GsfOutput* m_sink = nullptr;
    GsfOutfile* m_root = nullptr;
    GsfOutput* m_stream = nullptr;
    std::string m_buffer;
    std::size_t m_dimensionsAt = 0;
    int m_row = 0;
    long long m_dataRows = 0;
    OfficeValue m_value;
};

} // namespace

std::unique_ptr<TableWriter> makeXlsWriter(const ExportOptions& options)
{
    return std::make_unique<XlsWriter>(options);
}

} // namespace exchange
