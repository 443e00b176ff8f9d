#include "exchange/ParadoxReader.h"

#include "exchange/ExchangeTexts.h"
#include "exchange/TextEncoding.h"
#include "exchange/TextFileKind.h"

// paradox.h declares C functions without saying so to C++. pxlib exports the
// decryption of a table's blocks though its header does not declare it.
extern "C" {
#include <paradox.h>
void px_decrypt_db_block(unsigned char* source, unsigned char* target, unsigned long encryption,
                         unsigned long blockSize, unsigned long block);
}

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace exchange {

namespace {

// The table header as the public description of the format lays it out: a
// common header, for tables of version 4 and later a data header, then two
// bytes (type, size) per field.
constexpr std::size_t kCommonHeaderSize = 0x58;
constexpr std::size_t kDataHeaderSize = 0x78;
constexpr std::size_t kBlockHeadSize = 6;
constexpr int kMaxFields = 255;
// Days from 1 January of year 1 (Paradox's day 1) to 30 December 1899.
constexpr int64_t kDayOffset = 693594;
constexpr double kMillisecondsPerDay = 86400000.0;
// A memo's last ten bytes in the record: where in the blob file, its size,
// its modification number.
constexpr int kMemoTrailer = 10;
constexpr uint32_t kMaxMemoSize = 16u << 20;

enum FieldType : unsigned char
{
    kAlpha = pxfAlpha,
    kDate = pxfDate,
    kShort = pxfShort,
    kLong = pxfLong,
    kCurrency = pxfCurrency,
    kNumber = pxfNumber,
    kLogical = pxfLogical,
    kMemo = pxfMemoBLOb,
    kBlob = pxfBLOb,
    kFormattedMemo = pxfFmtMemoBLOb,
    kOle = pxfOLE,
    kGraphic = pxfGraphic,
    kTime = pxfTime,
    kTimestamp = pxfTimestamp,
    kAutoIncrement = pxfAutoInc,
    kBcd = pxfBCD,
    kBytes = pxfBytes,
};

bool knownType(unsigned char type)
{
    switch (type) {
    case kAlpha:
    case kDate:
    case kShort:
    case kLong:
    case kCurrency:
    case kNumber:
    case kLogical:
    case kMemo:
    case kBlob:
    case kFormattedMemo:
    case kOle:
    case kGraphic:
    case kTime:
    case kTimestamp:
    case kAutoIncrement:
    case kBcd:
    case kBytes:
        return true;
    default:
        return false;
    }
}

unsigned word(std::string_view bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]) |
           static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

uint32_t dword(std::string_view bytes, std::size_t at)
{
    return word(bytes, at) | static_cast<uint32_t>(word(bytes, at + 2)) << 16;
}

std::string cannotOpen(const std::string& path)
{
    return choose("Die Datei %1 lässt sich nicht öffnen.", "The file %1 cannot be opened.",
                  {inQuotes(path)});
}

std::string damaged(const std::string& path)
{
    return choose("Die Paradox-Tabelle %1 ist beschädigt oder unvollständig.",
                  "The Paradox table %1 is damaged or incomplete.", {inQuotes(path)});
}

// SQLite databases share the extension .db; saying so saves the user a search.
std::string notATable(const std::string& path, const std::string& head)
{
    std::string text = choose("Die Datei %1 ist keine Paradox-Tabelle.",
                              "The file %1 is not a Paradox table.", {inQuotes(path)});
    if (head.starts_with(std::string_view("SQLite format 3\0", 16)))
        text += choose(" Sie ist eine SQLite-Datenbank; wählen Sie diese Art der Quelle.",
                       " It is an SQLite database; choose that kind of source.");
    return text;
}

// What the reader takes from the header before pxlib sees the file: pxlib
// trusts the header, so a foreign or cut file must not get that far.
struct Layout
{
    std::size_t recordSize = 0;
    std::size_t headerSize = 0;
    std::size_t blockSize = 0;
    std::size_t records = 0;
    std::size_t blocks = 0;
    unsigned firstBlock = 0;
    std::size_t fieldCount = 0;
    unsigned codePage = 0;
    uint32_t encryption = 0; // 0: not encrypted
};

// Whether the first bytes are a Paradox table's header (not an index, not
// another file): known version, block size and field types whose sizes add
// up to the record size.
bool readHead(std::string_view head, Layout& layout)
{
    if (head.size() < kCommonHeaderSize)
        return false;
    const unsigned fileType = static_cast<unsigned char>(head[0x04]);
    const unsigned blockKilobytes = static_cast<unsigned char>(head[0x05]);
    const unsigned version = static_cast<unsigned char>(head[0x39]);
    if ((fileType != pxfFileTypIndexDB && fileType != pxfFileTypNonIndexDB) || blockKilobytes < 1 ||
        blockKilobytes > 32 || version < 3 || version > 12)
        return false;
    layout.recordSize = word(head, 0x00);
    layout.headerSize = word(head, 0x02);
    layout.blockSize = blockKilobytes * 1024;
    layout.records = dword(head, 0x06);
    layout.blocks = word(head, 0x0C);
    layout.firstBlock = word(head, 0x0E);
    layout.fieldCount = word(head, 0x21);
    // Version 5 and later (Paradox 4) have the data header with the code page.
    const bool dataPart = version >= 5;
    const std::size_t fieldsAt = dataPart ? kDataHeaderSize : kCommonHeaderSize;
    if (layout.recordSize == 0 || layout.fieldCount == 0 ||
        layout.fieldCount > static_cast<std::size_t>(kMaxFields) ||
        head.size() < fieldsAt + 2 * layout.fieldCount ||
        layout.headerSize < fieldsAt + 2 * layout.fieldCount)
        return false;
    std::size_t sum = 0;
    for (std::size_t i = 0; i < layout.fieldCount; ++i) {
        const unsigned char type = static_cast<unsigned char>(head[fieldsAt + 2 * i]);
        const unsigned size = static_cast<unsigned char>(head[fieldsAt + 2 * i + 1]);
        if (!knownType(type) || size == 0)
            return false;
        sum += type == kBcd ? 17 : size; // a BCD field's size byte counts its decimals
    }
    if (sum != layout.recordSize)
        return false;
    uint32_t encryption = dword(head, 0x25);
    if (dataPart) {
        if (encryption == 0xFF00FF00)
            encryption = dword(head, 0x5C);
        layout.codePage = word(head, 0x6A);
    }
    layout.encryption = encryption;
    return true;
}

std::string readBytes(std::FILE* file, long at, std::size_t count)
{
    std::string bytes(count, '\0');
    if (std::fseek(file, at, SEEK_SET) != 0)
        return {};
    bytes.resize(std::fread(bytes.data(), 1, count, file));
    return bytes;
}

// The header checked against the file: every block the header counts is
// there, and the chain of blocks ends within them. pxlib follows that chain
// without a limit, so a loop in it would never end.
bool inspect(const std::string& path, Layout& layout, std::string& error)
{
    error.clear();
    std::error_code failure;
    const auto size = std::filesystem::file_size(path, failure);
    std::FILE* file = failure ? nullptr : std::fopen(path.c_str(), "rb");
    if (!file) {
        error = cannotOpen(path);
        return false;
    }
    const std::string head = readBytes(file, 0, kDataHeaderSize + 2 * kMaxFields);
    bool ok = readHead(head, layout);
    if (!ok) {
        error = notATable(path, head);
    } else if (layout.headerSize + layout.blocks * layout.blockSize > size ||
               layout.records >
                   layout.blocks * ((layout.blockSize - kBlockHeadSize) / layout.recordSize) ||
               (layout.records > 0 && layout.firstBlock == 0)) {
        ok = false;
    } else {
        std::size_t steps = 0;
        for (unsigned block = layout.firstBlock; ok && block != 0; ++steps) {
            ok = block <= layout.blocks && steps < layout.blocks;
            const long at = static_cast<long>(layout.headerSize + (block - 1) * layout.blockSize);
            // An encrypted block is decrypted whole, its link with it.
            std::string link =
                ok ? readBytes(file, at, layout.encryption ? layout.blockSize : 2) : std::string{};
            if (layout.encryption && link.size() == layout.blockSize) {
                auto* bytes = reinterpret_cast<unsigned char*>(link.data());
                px_decrypt_db_block(bytes, bytes, layout.encryption, layout.blockSize, block);
            }
            ok = ok && link.size() >= 2;
            block = ok ? word(link, 0) : 0;
        }
    }
    std::fclose(file);
    if (!ok && error.empty())
        error = damaged(path);
    return ok;
}

std::string codePageName(unsigned codePage)
{
    return codePage == 0 ? "CP1252" : "CP" + std::to_string(codePage);
}

// A table open in pxlib, on a file opened read-only here (pxlib's own open
// asks for write access). pxlib's messages are not printed: the reader says
// itself what went wrong, in the user's language.
class Document
{
public:
    Document() = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    ~Document()
    {
        if (m_doc) {
            if (m_opened)
                PX_close(m_doc);
            PX_delete(m_doc);
        }
        if (m_file)
            std::fclose(m_file);
    }

    bool open(const std::string& path)
    {
        m_file = std::fopen(path.c_str(), "rb");
        if (!m_file)
            return false;
        m_doc = PX_new2(&Document::ignore, nullptr, nullptr, nullptr);
        m_opened = m_doc && PX_open_fp(m_doc, m_file) == 0;
        return m_opened;
    }

    pxdoc_t* get() const { return m_doc; }

private:
    static void ignore(pxdoc_t*, int, const char*, void*) {}

    std::FILE* m_file = nullptr;
    pxdoc_t* m_doc = nullptr;
    bool m_opened = false;
};

bool allZero(const unsigned char* bytes, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i])
            return false;
    }
    return true;
}

// Numbers are stored big-endian with the sign bit flipped, so that they sort
// as bytes; all bytes zero is an empty field. (pxlib's own integer reader
// reads past its buffer on 64-bit systems.)
bool integerField(const unsigned char* bytes, std::size_t size, int64_t& value)
{
    if (allZero(bytes, size))
        return false;
    uint64_t raw = 0;
    for (std::size_t i = 0; i < size; ++i)
        raw = raw << 8 | bytes[i];
    const unsigned bits = static_cast<unsigned>(size * 8);
    raw ^= uint64_t{1} << (bits - 1);
    if (bits < 64 && (raw >> (bits - 1)) & 1)
        raw |= ~uint64_t{0} << bits;
    value = static_cast<int64_t>(raw);
    return true;
}

// Positive doubles have the sign bit set, negative ones every bit inverted.
bool doubleField(const unsigned char* bytes, double& value)
{
    if (allZero(bytes, 8))
        return false;
    uint64_t raw = 0;
    for (int i = 0; i < 8; ++i)
        raw = raw << 8 | bytes[i];
    raw = (raw >> 63) ? raw & ~(uint64_t{1} << 63) : ~raw;
    std::memcpy(&value, &raw, sizeof value);
    return std::isfinite(value);
}

// Binary-coded decimal: the first byte holds the sign (0x80 set: positive)
// and the number of decimals, then 32 digits of four bits, inverted for a
// negative number.
bool bcdField(const unsigned char* bytes, double& value)
{
    if (bytes[0] == 0)
        return false;
    const bool negative = !(bytes[0] & 0x80);
    const int decimals = bytes[0] & 0x3F;
    double digits = 0;
    for (int i = 2; i < 34; ++i) {
        unsigned digit = (i % 2) ? bytes[i / 2] & 0x0F : bytes[i / 2] >> 4;
        if (negative)
            digit ^= 0x0F;
        if (digit > 9)
            return false;
        digits = digits * 10 + digit;
    }
    value = (negative ? -digits : digits) / std::pow(10.0, decimals);
    return true;
}

Cell dateCell(double days)
{
    if (!dtazv::isRepresentable(days))
        return {};
    return Cell::fromDate(days);
}

// Milliseconds since the start of day 1 as a date with its time of day (the
// fraction counts away from zero before 1899, as the date type keeps it).
Cell timestampCell(double milliseconds)
{
    const double whole = std::floor(milliseconds / kMillisecondsPerDay);
    const double fraction = milliseconds / kMillisecondsPerDay - whole;
    const double day = whole - static_cast<double>(kDayOffset);
    return dateCell(day >= 0 ? day + fraction : day - fraction);
}

class ParadoxRowStream final : public RowStream
{
public:
    const std::vector<std::string>& titles() const override { return m_titles; }
    const std::string& error() const override { return m_error; }

    std::string placeOf(const SourceRow& row) const override
    {
        return choose("Datensatz %1", "record %1", {std::to_string(row.position)});
    }

    bool open(const std::string& path, const Layout& layout)
    {
        m_path = path;
        if (!m_document.open(path))
            return fail(damaged(path));
        pxdoc_t* doc = m_document.get();
        const int count = PX_get_num_fields(doc);
        const pxfield_t* fields = PX_get_fields(doc);
        if (count != static_cast<int>(layout.fieldCount) || !fields ||
            PX_get_recordsize(doc) != static_cast<int>(layout.recordSize))
            return fail(damaged(path));
        m_decoder = std::make_unique<TextDecoder>(codePageName(layout.codePage));
        if (!m_decoder->isValid())
            m_decoder = std::make_unique<TextDecoder>("CP1252");
        for (int i = 0; i < count; ++i) {
            m_fields.push_back({static_cast<unsigned char>(fields[i].px_ftype),
                                static_cast<std::size_t>(fields[i].px_flen)});
            m_titles.push_back(text(fields[i].px_fname ? fields[i].px_fname : ""));
        }
        m_records = PX_get_num_records(doc);
        m_record.resize(layout.recordSize);
        const std::filesystem::path file(path);
        for (const char* extension : {".MB", ".mb"}) {
            std::filesystem::path blobs = file;
            blobs.replace_extension(extension);
            std::error_code failure;
            if (std::filesystem::is_regular_file(blobs, failure)) {
                m_blobPath = blobs.string();
                break;
            }
        }
        return true;
    }

    bool next(SourceRow& row) override
    {
        if (!m_error.empty() || m_next >= m_records)
            return false;
        if (!PX_get_record(m_document.get(), m_next, m_record.data()))
            return fail(choose("Die Paradox-Tabelle %1 ist beschädigt oder unvollständig "
                               "(Datensatz %2).",
                               "The Paradox table %1 is damaged or incomplete (record %2).",
                               {inQuotes(m_path), std::to_string(m_next + 1)}));
        ++m_next;
        row.position = m_next;
        row.cells.clear();
        const auto* bytes = reinterpret_cast<const unsigned char*>(m_record.data());
        for (const Field& field : m_fields) {
            row.cells.push_back(cell(field, bytes));
            bytes += field.size;
        }
        return true;
    }

private:
    struct Field
    {
        unsigned char type;
        std::size_t size;
    };

    bool fail(std::string message)
    {
        m_error = std::move(message);
        return false;
    }

    // Texts in the table's code page; a byte the code page lacks does not
    // lose the text but is taken as Latin-1.
    std::string text(std::string_view bytes)
    {
        bytes = bytes.substr(0, bytes.find('\0'));
        std::string out;
        if (!m_decoder->decode(bytes, out)) {
            out.clear();
            TextDecoder("ISO-8859-1").decode(bytes, out);
        }
        return out;
    }

    Cell cell(const Field& field, const unsigned char* bytes)
    {
        int64_t integer = 0;
        double number = 0;
        switch (field.type) {
        case kAlpha:
            return Cell::fromText(text({reinterpret_cast<const char*>(bytes), field.size}));
        case kShort:
        case kLong:
        case kAutoIncrement:
            if (field.size > 8 || !integerField(bytes, field.size, integer))
                return {};
            return Cell::fromNumber(static_cast<double>(integer));
        case kCurrency:
        case kNumber:
            return field.size == 8 && doubleField(bytes, number) ? Cell::fromNumber(number)
                                                                 : Cell{};
        case kBcd:
            return field.size == 17 && bcdField(bytes, number) ? Cell::fromNumber(number) : Cell{};
        case kLogical:
            return bytes[0] ? Cell::fromNumber((bytes[0] & 0x7F) ? 1 : 0) : Cell{};
        case kDate:
            if (field.size != 4 || !integerField(bytes, 4, integer))
                return {};
            return dateCell(static_cast<double>(integer - kDayOffset));
        case kTime:
            if (field.size != 4 || !integerField(bytes, 4, integer))
                return {};
            return dateCell(static_cast<double>(integer) / kMillisecondsPerDay);
        case kTimestamp:
            return field.size == 8 && doubleField(bytes, number) ? timestampCell(number) : Cell{};
        case kMemo:
        case kFormattedMemo:
            return Cell::fromText(memo(bytes, field.size));
        default:
            // Pictures, OLE objects and binary data have no cell value.
            return {};
        }
    }

    // A memo's start is in the record; a longer one is whole in the blob file
    // beside the table. pxlib's reader of blob files crashes in PX_set_blob_file,
    // so the blocks are read here: a single blob (type 2) holds its data after
    // a nine-byte head, a shared block (type 3) points to it from a table of
    // five-byte entries after a twelve-byte head.
    std::string memo(const unsigned char* bytes, std::size_t fieldSize)
    {
        if (fieldSize <= kMemoTrailer)
            return {};
        const std::size_t leader = fieldSize - kMemoTrailer;
        const std::string_view trailer(reinterpret_cast<const char*>(bytes) + leader, kMemoTrailer);
        const uint32_t size = dword(trailer, 4);
        if (size == 0 || size > kMaxMemoSize)
            return {};
        if (size <= leader)
            return text({reinterpret_cast<const char*>(bytes), size});
        const uint32_t place = dword(trailer, 0);
        const long offset = static_cast<long>(place & 0xFFFFFF00u);
        const unsigned index = place & 0xFF;
        if (m_blobPath.empty() || offset == 0)
            return {};
        std::FILE* file = std::fopen(m_blobPath.c_str(), "rb");
        if (!file)
            return {};
        std::string data;
        const std::string head = readBytes(file, offset, 12);
        if (head.size() == 12 && head[0] == 2 && index == 0xFF && dword(head, 3) == size) {
            data = readBytes(file, offset + 9, size);
        } else if (head.size() == 12 && head[0] == 3 && index != 0xFF) {
            const std::string entry =
                readBytes(file, offset + 12 + 5 * static_cast<long>(index), 5);
            if (entry.size() == 5 && (static_cast<unsigned char>(entry[1]) - 1u) * 16u +
                                             static_cast<unsigned char>(entry[4]) ==
                                         size)
                data = readBytes(file, offset + 16 * static_cast<unsigned char>(entry[0]), size);
        }
        std::fclose(file);
        return data.size() == size ? text(data) : std::string{};
    }

    Document m_document;
    std::string m_path;
    std::string m_blobPath;
    std::unique_ptr<TextDecoder> m_decoder;
    std::vector<Field> m_fields;
    std::vector<std::string> m_titles;
    std::string m_record;
    int m_records = 0;
    int m_next = 0;
    std::string m_error;
};

} // namespace

std::string ParadoxReader::name() const
{
    return choose("Paradox-Tabelle", "Paradox table");
}

std::vector<std::string> ParadoxReader::fileFilters() const
{
    return {"*.db"};
}

bool ParadoxReader::recognises(const std::string& path) const
{
    Layout layout;
    return hasTextExtension(path, {".db"}) &&
           readHead(fileHead(path, kDataHeaderSize + 2 * kMaxFields), layout);
}

bool ParadoxReader::tables(const std::string& path, std::vector<std::string>& names)
{
    Layout layout;
    if (!inspect(path, layout, m_lastError))
        return false;
    // A Paradox file holds one table, named after the file.
    names = {std::filesystem::path(path).stem().string()};
    return true;
}

std::unique_ptr<RowStream> ParadoxReader::open(const std::string& path, int tableIndex)
{
    Layout layout;
    m_lastError.clear();
    if (!inspect(path, layout, m_lastError))
        return nullptr;
    if (tableIndex != 0) {
        m_lastError = choose("Die Paradox-Datei %1 hat keine Tabelle %2, nur eine.",
                             "The Paradox file %1 has no table %2, only one.",
                             {inQuotes(path), std::to_string(tableIndex + 1)});
        return nullptr;
    }
    auto stream = std::make_unique<ParadoxRowStream>();
    if (!stream->open(path, layout)) {
        m_lastError = stream->error();
        return nullptr;
    }
    return stream;
}

} // namespace exchange
