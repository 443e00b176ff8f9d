#include "dtazv/DateTime.h"
#include "exchange/ExchangeTexts.h"
#include "exchange/TextEncoding.h"
#include "exchange/export/ByteFile.h"
#include "exchange/export/Writers.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <shapefil.h>
#include <sys/types.h>

namespace exchange {

namespace {

// The file shapelib writes, and the first failure on it (an errno, 0 for
// none). shapelib reports no failed write of its header, nor any from
// DBFClose, so the hooks below keep it here.
struct DbfTarget
{
    std::string path;
    int failure = 0;

    void failed()
    {
        if (failure == 0)
            failure = errno != 0 ? errno : EIO;
    }
};

struct HookedFile
{
    std::FILE* file;
    DbfTarget* target;
};

// Set only while DBFCreateLL opens the file: its hooks know no caller.
thread_local DbfTarget* t_opening = nullptr;

HookedFile* hooked(SAFile file)
{
    return reinterpret_cast<HookedFile*>(file);
}

// shapelib puts ".dbf" in place of the name's extension; the run's file has
// a name of its own, which is opened whatever name shapelib asks for.
SAFile openHook(const char*, const char* access)
{
    std::FILE* file = std::fopen(t_opening->path.c_str(), access);
    if (!file) {
        t_opening->failed();
        return nullptr;
    }
    return reinterpret_cast<SAFile>(new HookedFile{file, t_opening});
}

SAOffset readHook(void* bytes, SAOffset size, SAOffset count, SAFile file)
{
    return std::fread(bytes, size, count, hooked(file)->file);
}

SAOffset writeHook(void* bytes, SAOffset size, SAOffset count, SAFile file)
{
    const SAOffset written = std::fwrite(bytes, size, count, hooked(file)->file);
    if (written != count)
        hooked(file)->target->failed();
    return written;
}

SAOffset seekHook(SAFile file, SAOffset offset, int whence)
{
    if (fseeko(hooked(file)->file, static_cast<off_t>(offset), whence) == 0)
        return 0;
    hooked(file)->target->failed();
    return 1;
}

SAOffset tellHook(SAFile file)
{
    return static_cast<SAOffset>(ftello(hooked(file)->file));
}

int flushHook(SAFile file)
{
    const int result = std::fflush(hooked(file)->file);
    if (result != 0)
        hooked(file)->target->failed();
    return result;
}

int closeHook(SAFile file)
{
    HookedFile* handle = hooked(file);
    const int result = std::fclose(handle->file);
    if (result != 0)
        handle->target->failed();
    delete handle;
    return result;
}

// shapelib removes a ".cpg" file beside the one it creates; nothing beside
// the user's target is the export's to remove.
int removeHook(const char*)
{
    return 0;
}

void errorHook(const char*) {}

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool sameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

// dBase field names have at most ten characters: letters, digits and "_",
// a letter first, and dBase ignores their case. Every other character of
// the title becomes "_", a title that does not start with a letter gets an
// "F" before it, and a name already taken ends in a number instead of its
// last characters: "Verwendung", "Verwendun2", ..., "Verwendu10".
std::vector<std::string> fieldNames(const std::vector<ExportColumn>& columns)
{
    constexpr std::size_t kLength = 10;
    std::vector<std::string> names;
    for (const ExportColumn& column : columns) {
        std::string base;
        for (char c : column.title) {
            if ((static_cast<unsigned char>(c) & 0xC0) == 0x80)
                continue; // one "_" for each character of UTF-8, not each byte
            base += isAsciiLetter(c) || isAsciiDigit(c) ? c : '_';
        }
        if (base.empty() || !isAsciiLetter(base.front()))
            base.insert(0, "F");
        base.resize(std::min(base.size(), kLength));
        const auto taken = [&](const std::string& name) {
            return std::any_of(names.begin(), names.end(),
                               [&](const std::string& other) { return sameName(name, other); });
        };
        std::string name = base;
        for (int number = 2; taken(name); ++number) {
            const std::string suffix = std::to_string(number);
            name = base.substr(0, std::min(base.size(), kLength - suffix.size())) + suffix;
        }
        names.push_back(name);
    }
    return names;
}

struct FieldShape
{
    char type;
    int width;
    int decimals;
};

FieldShape shapeOf(const ExportColumn& column)
{
    switch (column.type) {
    case store::FieldType::Text:
        return {'C', column.width > 0 ? std::min(column.width, 254) : 254, 0};
    case store::FieldType::Currency:
        return {'N', 15, 2};
    case store::FieldType::Float:
        return {'N', 20, 4};
    case store::FieldType::AutoInc:
        return {'N', 10, 0};
    case store::FieldType::Date:
        return {'D', 8, 0};
    case store::FieldType::Boolean:
        return {'L', 1, 0};
    }
    return {'C', 254, 0};
}

// A dBase III+ table ("ANSI"): texts in Windows-1252, which the code page
// mark in the header names, so the writer keeps to it whatever encoding
// the text formats are given. Empty values are blank fields, dBase's own
// empty values.
class DbfWriter final : public TableWriter
{
public:
    DbfWriter() : m_encoder("WINDOWS-1252") {}
    ~DbfWriter() override
    {
        if (m_dbf)
            DBFClose(m_dbf);
    }

    bool begin(const std::string& path, const std::vector<ExportColumn>& columns) override
    {
        if (!m_encoder.isValid())
            return fail(m_encoder.error());
        m_target.path = path;
        SAHooks hooks;
        SASetupDefaultHooks(&hooks);
        hooks.FOpen = openHook;
        hooks.FRead = readHook;
        hooks.FWrite = writeHook;
        hooks.FSeek = seekHook;
        hooks.FTell = tellHook;
        hooks.FFlush = flushHook;
        hooks.FClose = closeHook;
        hooks.Remove = removeHook;
        hooks.Error = errorHook;
        t_opening = &m_target;
        m_dbf = DBFCreateLL(path.c_str(), "LDID/87", &hooks); // 0x57: Windows-1252
        t_opening = nullptr;
        if (!m_dbf)
            return failWrite();
        const dtazv::CivilDateTime today = dtazv::decodeDateTime(dtazv::localNow());
        DBFSetLastModifiedDate(m_dbf, today.year - 1900, today.month, today.day);

        m_names = fieldNames(columns);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const FieldShape shape = shapeOf(columns[i]);
            if (DBFAddNativeFieldType(m_dbf, m_names[i].c_str(), shape.type, shape.width,
                                      shape.decimals) < 0)
                return fail(choose("Die Spalte %1 passt nicht mehr in die dBase-Tabelle.",
                                   "The column %1 no longer fits into the dBase table.",
                                   {inQuotes(columns[i].title)}));
            m_shapes.push_back(shape);
        }
        return true;
    }

    bool writeRow(const ExportRow& row) override
    {
        const int record = DBFGetRecordCount(m_dbf);
        for (std::size_t i = 0; i < m_shapes.size(); ++i) {
            const ExportValue& value = i < row.size() ? row[i] : ExportValue();
            if (!writeField(record, static_cast<int>(i), value))
                return false;
        }
        return true;
    }

    bool finish() override
    {
        DBFClose(m_dbf);
        m_dbf = nullptr;
        return m_target.failure == 0 || failWrite();
    }

private:
    bool writeField(int record, int field, const ExportValue& value)
    {
        const FieldShape& shape = m_shapes[static_cast<std::size_t>(field)];
        char buffer[32];
        switch (value.kind) {
        case ExportValue::Kind::Empty:
            break;
        case ExportValue::Kind::Text:
            m_bytes.clear();
            m_encoder.encode(value.text, m_bytes);
            if (m_bytes.size() > static_cast<std::size_t>(shape.width))
                m_bytes.resize(static_cast<std::size_t>(shape.width));
            return direct(record, field, m_bytes);
        case ExportValue::Kind::Boolean:
            return checked(DBFWriteLogicalAttribute(m_dbf, record, field, value.flag ? 'T' : 'F'));
        case ExportValue::Kind::Date: {
            const dtazv::CivilDateTime civil = dtazv::decodeDateTime(value.date);
            std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", civil.year, civil.month,
                          civil.day);
            return direct(record, field, buffer);
        }
        case ExportValue::Kind::Number:
        case ExportValue::Kind::Integer: {
            // Formatted here: shapelib's printf follows the C locale, which
            // Qt sets from the environment, and a German one writes "1250,50".
            const double number = value.kind == ExportValue::Kind::Integer
                                      ? static_cast<double>(value.integer)
                                      : value.number + 0.0; // no "-0.00"
            const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number,
                                                    std::chars_format::fixed, shape.decimals);
            const auto length = static_cast<std::size_t>(end - buffer);
            if (error != std::errc() || length > static_cast<std::size_t>(shape.width))
                return fail(choose("Eine Zahl ist zu groß für das dBase-Feld %1.",
                                   "A number is too large for the dBase field %1.",
                                   {m_names[static_cast<std::size_t>(field)]}));
            return direct(record, field,
                          std::string(static_cast<std::size_t>(shape.width) - length, ' ') +
                              std::string(buffer, length));
        }
        }
        // Blanks; written all the same, as the first field written makes the record.
        return direct(record, field, {});
    }

    // The bytes as they are, padded with blanks to the field's width.
    bool direct(int record, int field, const std::string& bytes)
    {
        return checked(
            DBFWriteAttributeDirectly(m_dbf, record, field, const_cast<char*>(bytes.c_str())));
    }

    bool checked(int result) { return result != 0 || failWrite(); }

    bool failWrite()
    {
        std::string message = cannotWrite(m_target.path);
        if (m_target.failure != 0)
            message += std::string(" (") + std::strerror(m_target.failure) + ")";
        return fail(message);
    }

    TextEncoder m_encoder;
    DbfTarget m_target;
    DBFHandle m_dbf = nullptr;
    std::vector<FieldShape> m_shapes;
    std::vector<std::string> m_names;
    std::string m_bytes;
};

} // namespace

std::unique_ptr<TableWriter> makeDbfWriter(const ExportOptions&)
{
    return std::make_unique<DbfWriter>();
}

} // namespace exchange
