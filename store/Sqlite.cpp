/*
 * Wraps one prepared SQLite statement and turns every failing return code into a StoreError whose
 * message names the table file. A statement is prepared on construction, parameters are bound,
 * then step is called until it returns false, or run is used for statements without rows; reset
 * readies it for the next use. The object owns its statement handle: moves hand the handle over
 * and leave the source null, and the destructor finalizes whatever it holds.
 */
#include "store/Sqlite.h"

#include "store/StoreError.h"

#include <sqlite3.h>
#include <utility>

namespace store {

std::string describeFailure(sqlite3* db, int code, const std::string& fileName)
{
    // An empty file name is reported as "the database".
    const std::string file = fileName.empty() ? std::string("the database") : fileName;
    // Masking to the low byte maps extended result codes onto their primary code, so a busy or
    // locked variant still gets the locked message.
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "The table " + file +
               " is locked by another program. The change was not stored; try again later.";
    case SQLITE_FULL:
        return "The disk holding " + file + " is full. The change was not stored.";
    case SQLITE_READONLY:
        return "The table " + file + " is read-only. The change was not stored.";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return "The file " + file + " is damaged or not a table file.";
    case SQLITE_CANTOPEN:
        return "The table " + file + " cannot be opened.";
    default:
        // Without a connection there is no last error message, so the generic text for the code is
        // used.
        return "Error in " + file + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    }
}

Statement::Statement(sqlite3* db, std::string_view sql, std::string fileName)
    : m_db(db), m_fileName(std::move(fileName))
{
    // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be kept and reused; a failed
    // prepare throws out of the constructor.
    const int code = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                                        SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr);
    if (code != SQLITE_OK)
        fail(code);
}

Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

Statement::Statement(Statement&& other) noexcept
    : m_db(other.m_db), m_statement(std::exchange(other.m_statement, nullptr)),
      m_fileName(std::move(other.m_fileName))
{}

// The statement held so far is finalized before the other's handle is taken; the self-check keeps
// a self-move from finalizing the handle it would keep.
Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(m_statement);
        m_db = other.m_db;
        m_statement = std::exchange(other.m_statement, nullptr);
        m_fileName = std::move(other.m_fileName);
    }
    return *this;
}

void Statement::fail(int code) const
{
    throw StoreError(describeFailure(m_db, code, m_fileName));
}

void Statement::reset()
{
    // Every parameter is bound again before each use, so the bindings stay.
    sqlite3_reset(m_statement);
}

void Statement::bindNull(int index)
{
    if (const int code = sqlite3_bind_null(m_statement, index); code != SQLITE_OK)
        fail(code);
}

void Statement::bind(int index, int64_t value)
{
    if (const int code = sqlite3_bind_int64(m_statement, index, value); code != SQLITE_OK)
        fail(code);
}

void Statement::bind(int index, double value)
{
    if (const int code = sqlite3_bind_double(m_statement, index, value); code != SQLITE_OK)
        fail(code);
}

void Statement::bind(int index, std::string_view value)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so `value` need not outlive this call.
    const int code = sqlite3_bind_text(m_statement, index, value.data(),
                                       static_cast<int>(value.size()), SQLITE_TRANSIENT);
    if (code != SQLITE_OK)
        fail(code);
}

// Alternatives are tried as integer, double, then string; any other alternative, including empty,
// binds NULL.
void Statement::bindValue(int index, const Value& value)
{
    if (const int64_t* whole = std::get_if<int64_t>(&value))
        bind(index, *whole);
    else if (const double* number = std::get_if<double>(&value))
        bind(index, *number);
    else if (const std::string* text = std::get_if<std::string>(&value))
        bind(index, std::string_view(*text));
    else
        bindNull(index);
}

// Any code other than ROW or DONE throws; fail never returns, so nothing follows it.
bool Statement::step()
{
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    sqlite3_reset(m_statement); // release the statement's locks before reporting
    fail(code);
}

void Statement::run()
{
    // Any rows produced are stepped over and dropped.
    while (step()) {
    }
    // Resetting after DONE lets the same statement run again at once.
    sqlite3_reset(m_statement);
}

int Statement::columnType(int column) const
{
    return sqlite3_column_type(m_statement, column);
}

int64_t Statement::columnInt(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double Statement::columnDouble(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

std::string_view Statement::columnTextView(int column) const
{
    // A NULL column gives an empty view; the length comes from sqlite3_column_bytes after the text
    // call, so embedded zero bytes are kept.
    const auto* text = sqlite3_column_text(m_statement, column);
    if (!text)
        return {};
    return {reinterpret_cast<const char*>(text),
            static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column))};
}

std::string Statement::columnText(int column) const
{
    // Unlike columnTextView the result is a copy and survives the next step or reset.
    const auto* text = sqlite3_column_text(m_statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)))
                : std::string();
}

} // namespace store
