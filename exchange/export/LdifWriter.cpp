#include "exchange/export/ByteFile.h"
#include "exchange/export/ValueText.h"
#include "exchange/export/Writers.h"

#include <cmath>
#include <cstdio>
#include <set>

namespace exchange {

namespace {

constexpr std::size_t kLineLength = 76;

std::string base64(const std::string& bytes)
{
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned n = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[n >> 18];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        const unsigned n = static_cast<unsigned char>(bytes[i]) << 16 |
                           (two ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0);
        out += alphabet[n >> 18];
        out += alphabet[(n >> 12) & 63];
        out += two ? alphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Whether LDIF can carry the value as it is: only ASCII without NUL, CR or
// LF, not beginning with a blank, ":" or "<", not ending with a blank.
bool isSafe(const std::string& value)
{
    if (value.empty())
        return true;
    const char first = value.front();
    if (first == ' ' || first == ':' || first == '<' || value.back() == ' ')
        return false;
    for (const char c : value) {
        if (c == '\0' || c == '\r' || c == '\n' || static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// A column title as an attribute name, which holds only ASCII letters,
// digits and "-" and begins with a letter.
std::string attributeName(const std::string& title)
{
    std::string name;
    for (const char c : title) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        name += letter || (c >= '0' && c <= '9') || c == '-' ? c : '-';
    }
    if (name.empty() || !((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        name.insert(0, "x");
    return name;
}

// An attribute value of a distinguished name with the characters escaped
// that would end or change it.
std::string dnValue(const std::string& value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const bool reserved = c == '"' || c == '+' || c == ',' || c == ';' || c == '<' ||
                              c == '>' || c == '\\' || c == '=';
        const bool edge = (i == 0 && (c == ' ' || c == '#')) || (i + 1 == value.size() && c == ' ');
        if (c == '\0') {
            out += "\\00";
            continue;
        }
        if (reserved || edge)
            out += '\\';
        out += c;
    }
    return out;
}

// LDIF (RFC 2849), UTF-8: one entry per row under ou=<table name>, named
// by the transfer's name (cn=...) or, for a row without one, by its number;
// a name that came before gets the row number added, so that every entry
// is distinct. Each value that has one is an attribute named after its
// column's title; empty values are left out, as a directory keeps none.
// Values that LDIF cannot carry as they are go base64-encoded ("::"), long
// lines are folded at 76 characters. Numbers have a point, dates are ISO,
// Booleans TRUE and FALSE as directories write them.
class LdifWriter final : public TableWriter
{
public:
    explicit LdifWriter(const ExportOptions& options) : m_options(options) {}

    bool begin(const std::string& path, const std::vector<ExportColumn>& columns) override
    {
        m_columns = columns;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            m_names.push_back(attributeName(columns[i].title));
            if (columns[i].field == "Name")
                m_nameColumn = static_cast<int>(i);
        }
        if (!m_file.open(path, m_error))
            return false;
        m_file.write("version: 1\n");
        return true;
    }

    bool writeRow(const ExportRow& row) override
    {
        ++m_rows;
        std::string cn;
        if (m_nameColumn >= 0 && static_cast<std::size_t>(m_nameColumn) < row.size() &&
            row[static_cast<std::size_t>(m_nameColumn)].kind == ExportValue::Kind::Text)
            cn = row[static_cast<std::size_t>(m_nameColumn)].text;
        if (cn.empty())
            cn = std::to_string(m_rows);
        if (!m_used.insert(cn).second) {
            cn += " " + std::to_string(m_rows);
            m_used.insert(cn);
        }
        m_entry = "\n";
        line("dn", "cn=" + dnValue(cn) + ",ou=" + dnValue(m_options.tableName));
        line("objectClass", "top");
        for (std::size_t i = 0; i < m_columns.size() && i < row.size(); ++i) {
            const std::string value = valueOf(row[i], m_columns[i].type);
            if (!value.empty())
                line(m_names[i], value);
        }
        m_file.write(m_entry);
        return true;
    }

    bool finish() override { return m_file.close(m_error); }

private:
    static std::string valueOf(const ExportValue& value, store::FieldType type)
    {
        char number[64];
        switch (value.kind) {
        case ExportValue::Kind::Empty:
            return {};
        case ExportValue::Kind::Integer:
            return std::to_string(value.integer);
        case ExportValue::Kind::Number:
            if (!std::isfinite(value.number))
                return {};
            std::snprintf(number, sizeof number,
                          type == store::FieldType::Currency ? "%.2f" : "%.15g", value.number);
            return number;
        case ExportValue::Kind::Boolean:
            return value.flag ? "TRUE" : "FALSE";
        case ExportValue::Kind::Date:
            return isoDateText(value.date);
        case ExportValue::Kind::Text:
            return value.text;
        }
        return {};
    }

    // "name: value", or "name:: base64" for a value LDIF cannot carry as it
    // is, folded: every line after the first begins with a blank.
    void line(const std::string& name, const std::string& value)
    {
        const std::string text = isSafe(value) ? name + ": " + value : name + ":: " + base64(value);
        m_entry.append(text, 0, kLineLength);
        for (std::size_t at = kLineLength; at < text.size(); at += kLineLength - 1) {
            m_entry += "\n ";
            m_entry.append(text, at, kLineLength - 1);
        }
        m_entry += '\n';
    }

    ExportOptions m_options;
    ByteFile m_file;
    std::vector<ExportColumn> m_columns;
    std::vector<std::string> m_names;
    int m_nameColumn = -1;
    std::set<std::string> m_used;
    long long m_rows = 0;
    std::string m_entry;
};

} // namespace

std::unique_ptr<TableWriter> makeLdifWriter(const ExportOptions& options)
{
    return std::make_unique<LdifWriter>(options);
}

} // namespace exchange
