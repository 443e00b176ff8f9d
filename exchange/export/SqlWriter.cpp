#include "exchange/export/ByteFile.h"
#include "exchange/export/ValueText.h"
#include "exchange/export/Writers.h"

#include <cmath>
#include <cstdio>

namespace exchange {

namespace {

// A script in UTF-8 that creates the table and fills it, in one
// transaction: CREATE TABLE, then one INSERT per row. Only types and
// literals that SQLite, PostgreSQL and the other common databases all
// accept: INTEGER, VARCHAR(n), DOUBLE PRECISION, NUMERIC(15,2) for amounts,
// DATE with ISO texts ('2026-12-18'), BOOLEAN with TRUE and FALSE; NULL
// for an empty value. Names are quoted, so titles with blanks work.
class SqlWriter final : public TableWriter
{
public:
    explicit SqlWriter(const ExportOptions& options) : m_options(options) {}

    bool begin(const std::string& path, const std::vector<ExportColumn>& columns) override
    {
        m_columns = columns;
        if (!m_file.open(path, m_error))
            return false;
        const std::string table = name(m_options.tableName);
        std::string names;
        std::string script = "BEGIN;\n\nCREATE TABLE " + table + " (";
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const std::string column = name(columns[i].title);
            script += i == 0 ? "\n    " : ",\n    ";
            script += column + " " + typeOf(columns[i]);
            names += (i == 0 ? "" : ", ") + column;
        }
        script += "\n);\n\n";
        m_file.write(script);
        m_insert = "INSERT INTO " + table + " (" + names + ") VALUES (";
        return true;
    }

    bool writeRow(const ExportRow& row) override
    {
        m_line = m_insert;
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            if (i > 0)
                m_line += ", ";
            literal(i < row.size() ? row[i] : ExportValue(), m_columns[i].type);
        }
        m_line += ");\n";
        m_file.write(m_line);
        return true;
    }

    bool finish() override
    {
        m_file.write("\nCOMMIT;\n");
        return m_file.close(m_error);
    }

private:
    static std::string typeOf(const ExportColumn& column)
    {
        switch (column.type) {
        case store::FieldType::AutoInc:
            return "INTEGER";
        case store::FieldType::Text:
            return column.width > 0 ? "VARCHAR(" + std::to_string(column.width) + ")" : "TEXT";
        case store::FieldType::Float:
            return "DOUBLE PRECISION";
        case store::FieldType::Currency:
            return "NUMERIC(15,2)";
        case store::FieldType::Date:
            return "DATE";
        case store::FieldType::Boolean:
            return "BOOLEAN";
        }
        return "TEXT";
    }

    // A name in double quotes, its quotes doubled.
    static std::string name(const std::string& text)
    {
        std::string out = "\"";
        for (const char c : text) {
            if (c == '"')
                out += '"';
            if (c != '\0')
                out += c;
        }
        return out + '"';
    }

    void literal(const ExportValue& value, store::FieldType type)
    {
        char number[64];
        switch (value.kind) {
        case ExportValue::Kind::Empty:
            m_line += "NULL";
            return;
        case ExportValue::Kind::Integer:
            m_line += std::to_string(value.integer);
            return;
        case ExportValue::Kind::Number:
            if (!std::isfinite(value.number)) {
                m_line += "NULL";
            } else {
                std::snprintf(number, sizeof number,
                              type == store::FieldType::Currency ? "%.2f" : "%.15g", value.number);
                m_line += number;
            }
            return;
        case ExportValue::Kind::Boolean:
            m_line += value.flag ? "TRUE" : "FALSE";
            return;
        case ExportValue::Kind::Date:
            m_line += "'" + isoDateText(value.date) + "'";
            return;
        case ExportValue::Kind::Text:
            // Quotes doubled; a line break stays inside the literal.
            m_line += '\'';
            for (const char c : value.text) {
                if (c == '\'')
                    m_line += '\'';
                if (c != '\0')
                    m_line += c;
            }
            m_line += '\'';
            return;
        }
    }

    ExportOptions m_options;
    ByteFile m_file;
    std::vector<ExportColumn> m_columns;
    std::string m_insert;
    std::string m_line;
};

} // namespace

std::unique_ptr<TableWriter> makeSqlWriter(const ExportOptions& options)
{
    return std::make_unique<SqlWriter>(options);
}

} // namespace exchange
