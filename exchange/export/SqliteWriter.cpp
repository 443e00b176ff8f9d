/*
 * Writes a table into a new SQLite database file through the sqlite3 C API. begin opens the file
 * and builds a CREATE TABLE with one case-insensitively unique column per title, plus an INSERT
 * with one placeholder per column. It then runs BEGIN and CREATE and prepares the INSERT. writeRow
 * binds and steps that one statement per row, and finish finalizes it, commits and closes. The
 * writer owns the connection and the statement, and the destructor releases whatever finish left
 * open.
 */
#include "exchange/export/ByteFile.h"
#include "exchange/export/ValueText.h"
#include "exchange/export/Writers.h"

#include <algorithm>
#include <cctype>
#include <sqlite3.h>

namespace exchange {

namespace {

// Doubles each inner double quote, so a"b becomes "a""b".
std::string quoted(std::string_view identifier)
{
    std::string text = "\"";
    for (char c : identifier) {
        if (c == '"')
            text += '"';
        text += c;
    }
    return text + '"';
}

bool sameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

// Booleans share INTEGER with AutoInc, amounts REAL with floats, and dates TEXT with texts.
const char* sqlType(store::FieldType type)
{
    switch (type) {
    case store::FieldType::AutoInc:
    case store::FieldType::Boolean:
        return "INTEGER";
    case store::FieldType::Currency:
    case store::FieldType::Float:
        return "REAL";
    case store::FieldType::Text:
    case store::FieldType::Date:
        break;
    }
    return "TEXT";
}

// A new SQLite database with one table of the columns' titles, all rows
// written in one transaction. Dates are ISO texts, SQLite's own way of
// keeping dates; Booleans 0 and 1; empty values NULL.
class SqliteWriter final : public TableWriter
{
public:
    explicit SqliteWriter(const ExportOptions& options) : m_tableName(options.tableName) {}
    // After a successful finish both handles are null, and sqlite3_finalize and sqlite3_close_v2
    // do nothing with null.
    ~SqliteWriter() override
    {
        sqlite3_finalize(m_insert);
        sqlite3_close_v2(m_db); // an open transaction is rolled back
    }

    bool begin(const std::string& path, const std::vector<ExportColumn>& columns) override
    {
        m_path = path;
        m_columns = columns;
        // The file exists and is empty, which SQLite takes for a new database.
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return failSqlite();
        sqlite3_extended_result_codes(m_db, 1);

        // Column names are unique regardless of case in SQLite; a title taken
        // gets "_2", "_3", ...
        std::vector<std::string> names;
        std::string create = "CREATE TABLE " + quoted(m_tableName) + " (";
        std::string insert = "INSERT INTO " + quoted(m_tableName) + " VALUES (";
        for (const ExportColumn& column : columns) {
            std::string name = column.title;
            // Titles "Name", "name" and "NAME" become "Name", "name_2" and "NAME_3", because each
            // candidate is checked again against all earlier names.
            for (int number = 2;
                 std::any_of(names.begin(), names.end(),
                             [&](const auto& other) { return sameName(name, other); });
                 ++number)
                name = column.title + "_" + std::to_string(number);
            create += (names.empty() ? "" : ", ") + quoted(name) + " " + sqlType(column.type);
            insert += names.empty() ? "?" : ", ?";
            names.push_back(name);
        }
        create += ")";
        insert += ")";
        // The table is created inside the transaction. Short-circuiting stops at the first failing
        // step, which has already recorded its error.
        return run("BEGIN") && run(create.c_str()) &&
               (sqlite3_prepare_v2(m_db, insert.c_str(), -1, &m_insert, nullptr) == SQLITE_OK ||
                failSqlite());
    }

    bool writeRow(const ExportRow& row) override
    {
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            const ExportValue& value = i < row.size() ? row[i] : ExportValue();
            // SQLite numbers parameters from 1.
            if (!bind(static_cast<int>(i) + 1, value))
                return failSqlite();
        }
        const int stepped = sqlite3_step(m_insert);
        if (stepped != SQLITE_DONE)
            return failSqlite(stepped);
        // The reset readies the statement for the next row. Each row rebinds every parameter, so
        // no value carries over.
        sqlite3_reset(m_insert);
        return true;
    }

    bool finish() override
    {
        // Finalized before closing, since sqlite3_close refuses a connection that still has
        // unfinalized statements.
        sqlite3_finalize(m_insert);
        m_insert = nullptr;
        if (!run("COMMIT"))
            return false;
        const int closed = sqlite3_close(m_db);
        if (closed != SQLITE_OK)
            return failSqlite(closed);
        // Cleared only after a successful close; otherwise the destructor's sqlite3_close_v2
        // releases the connection.
        m_db = nullptr;
        return true;
    }

private:
    bool bind(int index, const ExportValue& value)
    {
        switch (value.kind) {
        case ExportValue::Kind::Empty:
            break;
        case ExportValue::Kind::Text:
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which the Date case needs because its
            // text is a local that is gone once bind returns.
            return sqlite3_bind_text(m_insert, index, value.text.data(),
                                     static_cast<int>(value.text.size()),
                                     SQLITE_TRANSIENT) == SQLITE_OK;
        case ExportValue::Kind::Number:
            return sqlite3_bind_double(m_insert, index, value.number) == SQLITE_OK;
        case ExportValue::Kind::Integer:
            return sqlite3_bind_int64(m_insert, index, value.integer) == SQLITE_OK;
        case ExportValue::Kind::Boolean:
            return sqlite3_bind_int(m_insert, index, value.flag ? 1 : 0) == SQLITE_OK;
        case ExportValue::Kind::Date: {
            const std::string text = isoDateText(value.date);
            return sqlite3_bind_text(m_insert, index, text.data(), static_cast<int>(text.size()),
                                     SQLITE_TRANSIENT) == SQLITE_OK;
        }
        }
        // An Empty value reaches this point and is stored as NULL.
        return sqlite3_bind_null(m_insert, index) == SQLITE_OK;
    }

    bool run(const char* sql)
    {
        const int result = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
        return result == SQLITE_OK || failSqlite(result);
    }

    // With a connection open, the message comes from sqlite3_errmsg and code is unused; without
    // one, sqlite3_errstr turns code into text.
    bool failSqlite(int code = 0)
    {
        const char* reason = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code);
        return fail(cannotWrite(m_path) + " (" + reason + ")");
    }

    std::string m_tableName;
    std::string m_path;
    std::vector<ExportColumn> m_columns;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
};

} // namespace

std::unique_ptr<TableWriter> makeSqliteWriter(const ExportOptions& options)
{
    return std::make_unique<SqliteWriter>(options);
}

} // namespace exchange
