#include "exchange/DbfReader.h"

#include "exchange/ExchangeTexts.h"
#include "exchange/TextEncoding.h"
#include "exchange/TextFileKind.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <shapefil.h>

namespace exchange {

namespace {

std::string notFound(const std::string& path)
{
    return choose("Die Datei %1 wurde nicht gefunden.", "The file %1 cannot be found.",
                  {inQuotes(path)});
}

std::string notATable(const std::string& path)
{
    return choose("Die Datei %1 ist keine dBase-Tabelle (DBF).",
                  "The file %1 is not a dBase table (DBF).", {inQuotes(path)});
}

std::string damaged(const std::string& path)
{
    return choose("Die dBase-Tabelle %1 ist beschädigt oder unvollständig.",
                  "The dBase table %1 is damaged or incomplete.", {inQuotes(path)});
}

unsigned word(const std::string& bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

// The first byte of the dBase, FoxBase, FoxPro and Visual FoxPro tables
// (with and without memo file); text and other files rarely start so.
bool isTableVersion(unsigned char version)
{
    static const unsigned char versions[] = {0x02, 0x03, 0x04, 0x05, 0x30, 0x31, 0x32, 0x43,
                                             0x63, 0x7B, 0x83, 0x8B, 0x8E, 0xCB, 0xF5, 0xFB};
    return std::find(std::begin(versions), std::end(versions), version) != std::end(versions);
}

bool isDate(int year, int month, int day)
{
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    const dtazv::CivilDateTime civil = dtazv::decodeDateTime(dtazv::encodeDate(year, month, day));
    return civil.month == month && civil.day == day; // not 31 April
}

// The code page of a .cpg file's text, as ESRI and others write it ("UTF-8",
// "1252", "ANSI 1252", "OEM 850", "88591"), in the spelling iconv knows.
std::string cpgEncoding(std::string text)
{
    text.erase(
        std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); }),
        text.end());
    std::string upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const char* prefix : {"ANSI", "OEM", "CP", "WINDOWS-"}) {
        if (upper.starts_with(prefix) && upper.size() > std::strlen(prefix) &&
            std::isdigit(static_cast<unsigned char>(upper[std::strlen(prefix)])))
            upper.erase(0, std::strlen(prefix));
    }
    if (upper.empty() ||
        !std::all_of(upper.begin(), upper.end(), [](unsigned char c) { return std::isdigit(c); }))
        return text;
    if (upper.starts_with("8859") && upper.size() > 4)
        return "ISO-8859-" + upper.substr(4);
    if (upper.starts_with("125") && upper.size() == 4)
        return "WINDOWS-" + upper;
    if (upper == "65001")
        return "UTF-8";
    return "CP" + upper;
}

// The code page the language driver byte of the header names; empty for
// none or one not known here.
std::string languageDriverEncoding(unsigned char driver)
{
    switch (driver) {
    case 0x01:
        return "CP437";
    case 0x02:
        return "CP850";
    case 0x03:
    case 0x57:
        return "WINDOWS-1252";
    case 0x64:
        return "CP852";
    case 0x65:
        return "CP866";
    case 0xC8:
        return "WINDOWS-1250";
    case 0xC9:
        return "WINDOWS-1251";
    default:
        return {};
    }
}

// The file names shapelib asks its hooks for are made from the table's name
// (with ".dbf", ".DBF", ".cpg", ".CPG"); the table is opened by the name the
// user chose instead, so that any extension does, and nothing else is
// opened: the .cpg file is read here, where its absence is no error.
thread_local const std::string* t_tablePath = nullptr;

SAFile openTableOnly(const char* name, const char*)
{
    const std::string_view asked(name);
    if (!t_tablePath || !(asked.ends_with(".dbf") || asked.ends_with(".DBF")))
        return nullptr;
    return reinterpret_cast<SAFile>(std::fopen(t_tablePath->c_str(), "rb"));
}

void ignoreMessage(const char*)
{
    // Failures are told by the results; shapelib's own texts are English
    // and would go to the terminal.
}

class DbfRowStream final : public RowStream
{
public:
    ~DbfRowStream() override
    {
        if (m_handle)
            DBFClose(m_handle);
    }

    const std::vector<std::string>& titles() const override { return m_titles; }
    const std::string& error() const override { return m_error; }
    std::string placeOf(const SourceRow& row) const override
    {
        return choose("Datensatz %1", "record %1", {std::to_string(row.position)});
    }

    bool open(const std::string& path, std::string& error)
    {
        m_path = path;
        std::error_code failure;
        if (!std::filesystem::is_regular_file(path, failure)) {
            error = notFound(path);
            return false;
        }
        const std::string header = fileHead(path, 32);
        if (header.size() < 32 || !isTableVersion(static_cast<unsigned char>(header[0])) ||
            word(header, 8) < 33 || word(header, 10) < 1) {
            error = notATable(path);
            return false;
        }
        if (!chooseEncoding(path, static_cast<unsigned char>(header[29]), error))
            return false;

        SAHooks hooks;
        SASetupDefaultHooks(&hooks);
        hooks.FOpen = openTableOnly;
        hooks.Error = ignoreMessage;
        t_tablePath = &path;
        m_handle = DBFOpenLL(path.c_str(), "rb", &hooks);
        t_tablePath = nullptr;
        if (!m_handle || DBFGetFieldCount(m_handle) < 1) {
            error = damaged(path);
            return false;
        }

        int offset = 1; // after the deletion flag
        for (int i = 0; i < DBFGetFieldCount(m_handle); ++i) {
            char name[XBASE_FLDNAME_LEN_READ + 1] = {};
            int width = 0;
            int decimals = 0;
            DBFGetFieldInfo(m_handle, i, name, &width, &decimals);
            std::string title;
            if (!m_decoder->decode(name, title)) {
                error = damaged(path);
                return false;
            }
            m_titles.push_back(std::move(title));
            m_fields.push_back({DBFGetNativeFieldType(m_handle, i), offset, width});
            offset += width;
        }
        // Fields wider than the record mean a damaged header; fewer records
        // than the header counts, a copy that broke off.
        const auto recordLength = static_cast<std::uintmax_t>(word(header, 10));
        const std::uintmax_t size = std::filesystem::file_size(path, failure);
        if (static_cast<std::uintmax_t>(offset) > recordLength || failure ||
            size < word(header, 8) +
                       recordLength * static_cast<std::uintmax_t>(DBFGetRecordCount(m_handle))) {
            error = damaged(path);
            return false;
        }
        return true;
    }

    bool next(SourceRow& row) override
    {
        if (!m_error.empty())
            return false;
        for (; m_next < DBFGetRecordCount(m_handle); ++m_next) {
            const char* record = DBFReadTuple(m_handle, m_next);
            if (!record) {
                m_error = damaged(m_path);
                return false;
            }
            if (record[0] == '*')
                continue; // deleted, kept in the file until it is packed
            row.position = m_next + 1;
            row.cells.clear();
            for (const Field& field : m_fields) {
                row.cells.emplace_back();
                const std::string_view bytes(record + field.offset,
                                             static_cast<std::size_t>(field.width));
                if (!readCell(field.type, bytes, row.cells.back())) {
                    m_error = choose(
                        "Datensatz %1 der dBase-Tabelle %2 enthält einen Text, "
                        "der nicht in der Codepage %3 geschrieben ist.",
                        "Record %1 of the dBase table %2 holds a text that is not "
                        "written in the code page %3.",
                        {std::to_string(row.position), inQuotes(m_path), m_decoder->encoding()});
                    return false;
                }
            }
            ++m_next;
            return true;
        }
        return false;
    }

private:
    struct Field
    {
        char type;
        int offset;
        int width;
    };

    // A .cpg file beside the table names the code page, else the header's
    // language driver does. Tables that name none come mostly from Windows
    // programs of German offices, whose texts are Windows-1252; a table of a
    // DOS program read so shows wrong umlauts, which its .cpg file mends.
    bool chooseEncoding(const std::string& path, unsigned char driver, std::string& error)
    {
        std::string encoding = languageDriverEncoding(driver);
        std::filesystem::path cpg(path);
        for (const char* extension : {".cpg", ".CPG"}) {
            cpg.replace_extension(extension);
            std::error_code failure;
            if (std::filesystem::is_regular_file(cpg, failure)) {
                const std::string named = cpgEncoding(fileHead(cpg.string(), 256));
                if (!named.empty())
                    encoding = named;
                break;
            }
        }
        if (encoding.empty())
            encoding = "WINDOWS-1252";
        m_decoder = std::make_unique<TextDecoder>(encoding);
        if (!m_decoder->isValid()) {
            error = choose("Die Codepage %1 der dBase-Tabelle %2 ist unbekannt.",
                           "The code page %1 of the dBase table %2 is not known.",
                           {encoding, inQuotes(path)});
            return false;
        }
        return true;
    }

    // False only for a text the code page does not have.
    bool readCell(char type, std::string_view bytes, Cell& cell)
    {
        const auto blank = [](char c) { return c == ' ' || c == '\0'; };
        switch (type) {
        case 'C': {
            while (!bytes.empty() && blank(bytes.back()))
                bytes.remove_suffix(1);
            return readText(bytes, cell);
        }
        case 'N':
        case 'F': {
            while (!bytes.empty() && blank(bytes.front()))
                bytes.remove_prefix(1);
            while (!bytes.empty() && blank(bytes.back()))
                bytes.remove_suffix(1);
            if (bytes.starts_with('+'))
                bytes.remove_prefix(1);
            double number = 0;
            const auto [end, result] =
                std::from_chars(bytes.data(), bytes.data() + bytes.size(), number);
            if (result == std::errc() && end == bytes.data() + bytes.size()) {
                cell = Cell::fromNumber(number);
                return true;
            }
            // "*****" for a value too wide for its field: left for the import
            // to report.
            return readText(bytes, cell);
        }
        case 'D': {
            int year = 0, month = 0, day = 0;
            if (bytes.size() == 8 && std::all_of(bytes.begin(), bytes.end(), [](char c) {
                    return std::isdigit(static_cast<unsigned char>(c));
                })) {
                std::from_chars(bytes.data(), bytes.data() + 4, year);
                std::from_chars(bytes.data() + 4, bytes.data() + 6, month);
                std::from_chars(bytes.data() + 6, bytes.data() + 8, day);
            }
            if (isDate(year, month, day)) {
                cell = Cell::fromDate(dtazv::encodeDate(year, month, day));
                return true;
            }
            if (std::all_of(bytes.begin(), bytes.end(),
                            [&](char c) { return blank(c) || c == '0'; })) {
                cell = Cell(); // never set
                return true;
            }
            return readText(bytes, cell);
        }
        case 'L': {
            const char mark = bytes.empty() ? ' ' : bytes[0];
            if (std::string_view("TtYy").find(mark) != std::string_view::npos)
                cell = Cell::fromNumber(1);
            else if (std::string_view("FfNn").find(mark) != std::string_view::npos)
                cell = Cell::fromNumber(0);
            else
                cell = Cell(); // "?" or blank: not set
            return true;
        }
        default:
            // Memo fields ('M') hold only the block number of their text in
            // the .dbt file; that text and binary fields have no place in a
            // transfer, so they stay empty.
            cell = Cell();
            return true;
        }
    }

    bool readText(std::string_view bytes, Cell& cell)
    {
        std::string text;
        if (!m_decoder->decode(bytes, text))
            return false;
        cell = Cell::fromText(std::move(text));
        return true;
    }

    DBFHandle m_handle = nullptr;
    std::string m_path;
    std::unique_ptr<TextDecoder> m_decoder;
    std::vector<std::string> m_titles;
    std::vector<Field> m_fields;
    std::string m_error;
    int m_next = 0;
};

} // namespace

std::string DbfReader::name() const
{
    return choose("dBase-Tabelle (DBF)", "dBase table (DBF)");
}

std::vector<std::string> DbfReader::fileFilters() const
{
    return {"*.dbf"};
}

bool DbfReader::recognises(const std::string& path) const
{
    const std::string header = fileHead(path, 32);
    return hasTextExtension(path, {".dbf"}) && header.size() == 32 &&
           isTableVersion(static_cast<unsigned char>(header[0]));
}

bool DbfReader::tables(const std::string& path, std::vector<std::string>& names)
{
    DbfRowStream table;
    if (!table.open(path, m_lastError))
        return false;
    names = {std::filesystem::path(path).filename().string()};
    return true;
}

std::unique_ptr<RowStream> DbfReader::open(const std::string& path, int tableIndex)
{
    auto stream = std::make_unique<DbfRowStream>();
    if (!stream->open(path, m_lastError))
        return nullptr;
    if (tableIndex != 0) {
        m_lastError = choose("Die Datei %1 enthält keine Tabelle %2, nur %3.",
                             "The file %1 has no table %2, only %3.",
                             {inQuotes(path), std::to_string(tableIndex + 1), "1"});
        return nullptr;
    }
    return stream;
}

} // namespace exchange
