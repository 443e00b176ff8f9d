/*
 * Reads the tables of SQLite database files as row streams for the import. DatabaseTableReader
 * checks the 16-byte header, opens the file read-only through Database and lists the user's
 * tables. For open(), it hands that Database to a TableRowStream, which selects every column, plus
 * a row id where the table has one, and turns each SQLite value into a number, date, text or empty
 * Cell. Failures become German or English messages through choose and are kept in m_lastError or
 * in the stream's error().
 */
#include "exchange/DatabaseTableReader.h"

#include "exchange/ExchangeTexts.h"
#include "exchange/TextEncoding.h"
#include "exchange/TextFileKind.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <sqlite3.h>

namespace exchange {

namespace {

// The header every SQLite 3 database file starts with. The length argument keeps the trailing NUL
// in the string, which the constructor would drop if given the literal alone.
const std::string kMagic("SQLite format 3\0", 16);

std::string damaged(const std::string& path)
{
    return choose("Die Datenbank %1 ist beschädigt oder unvollständig.",
                  "The database %1 is damaged or incomplete.", {inQuotes(path)});
}

// Why SQLite failed, in the user's words where the reason is plain.
std::string sqliteMessage(sqlite3* db, int code, const std::string& path)
{
    // The mask reduces an extended result code, such as SQLITE_IOERR_READ, to its primary code, so
    // that the cases below catch every variant.
    switch (code & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_IOERR:
        return damaged(path);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return choose("Die Datenbank %1 ist von einem anderen Programm gesperrt.",
                      "The database %1 is locked by another program.", {inQuotes(path)});
    case SQLITE_NOMEM:
        return choose("Für die Datenbank %1 reicht der Arbeitsspeicher nicht.",
                      "There is not enough memory for the database %1.", {inQuotes(path)});
    // Without a connection, the reason comes from the code alone.
    default:
        return choose("Die Datenbank %1 lässt sich nicht lesen: %2",
                      "The database %1 cannot be read: %2",
                      {inQuotes(path), db ? sqlite3_errmsg(db) : sqlite3_errstr(code)});
    }
}

// A path as an SQLite URI, so that parameters can go with it.
std::string fileUri(const std::string& path, const char* parameters)
{
    std::string uri = "file:";
    // Only '%', '?', '#' and control bytes are percent-escaped, since SQLite would read them as an
    // escape, the start of the parameters or a fragment; all other bytes pass unchanged. Example:
    // "a?b.db" with "mode=ro" gives "file:a%3Fb.db?mode=ro".
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20) {
            char escaped[4];
            // Four bytes hold '%', two hex digits and the terminating NUL.
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?" + parameters;
}

// Wraps a name in double quotes and doubles each quote inside it, so the table my"t becomes
// "my""t" and cannot end the identifier early.
std::string quoted(const std::string& name)
{
    std::string text = "\"";
    for (char c : name) {
        text += c;
        if (c == '"')
            text += '"';
    }
    return text + "\"";
}

// Owns one prepared statement and finalizes it on destruction or before the next prepare; copying
// is deleted so that no statement is finalized twice.
class Statement
{
public:
    Statement() = default;
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int prepare(sqlite3* db, const std::string& sql)
    {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        // On failure the handle is left null and the code is returned for the caller to report.
        return sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &m_statement,
                                  nullptr);
    }
    sqlite3_stmt* get() const { return m_statement; }

private:
    sqlite3_stmt* m_statement = nullptr;
};

// A database file opened for reading only, in a way that leaves no file
// beside it: a file in write-ahead-log mode without its -wal and -shm files
// is read as it lies on disk ("immutable"), since no program has it open;
// else SQLite would create both. With them present another program is
// writing, and its log is read along.
class Database
{
public:
    Database() = default;
    ~Database() { sqlite3_close_v2(m_db); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool open(const std::string& path, std::string& error)
    {
        m_path = path;
        std::error_code failure;
        // These checks run before SQLite, so a missing or foreign file gets its own message; the
        // first 100 bytes are the whole database header.
        if (!std::filesystem::is_regular_file(path, failure)) {
            error = choose("Die Datei %1 wurde nicht gefunden.", "The file %1 cannot be found.",
                           {inQuotes(path)});
            return false;
        }
        const std::string header = fileHead(path, 100);
        if (header.size() < 100 || !header.starts_with(kMagic)) {
            error = choose("Die Datei %1 ist keine SQLite-Datenbank.",
                           "The file %1 is not an SQLite database.", {inQuotes(path)});
            return false;
        }
        // Byte 18 is the header's write version, which is 2 in write-ahead-log mode.
        const bool writeAheadLog = header[18] == 2;
        // Passing `failure` keeps exists from throwing; a failed check counts as absent.
        const bool inUse = std::filesystem::exists(path + "-wal", failure) &&
                           std::filesystem::exists(path + "-shm", failure);
        const int code = sqlite3_open_v2(
            fileUri(path, writeAheadLog && !inUse ? "mode=ro&immutable=1" : "mode=ro").c_str(),
            &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        // m_db goes along because SQLite can return a handle even when opening fails; the
        // destructor closes it either way.
        if (code != SQLITE_OK) {
            error = sqliteMessage(m_db, code, path);
            return false;
        }
        // A step waits up to 2000 ms for another program's lock before giving SQLITE_BUSY.
        sqlite3_busy_timeout(m_db, 2000);
        return true;
    }

    // The user's tables in the order of their creation.
    bool tables(std::vector<std::string>& names, std::string& error)
    {
        Statement list;
        // The escaped underscore makes LIKE match the literal prefix "sqlite_", which leaves out
        // SQLite's internal tables such as sqlite_sequence; an unescaped "_" would match any
        // character.
        int code = list.prepare(m_db, "SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                      "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid");
        names.clear();
        // A failed prepare skips the loop and keeps its code. Otherwise steps run until something
        // other than a row comes back, and only SQLITE_DONE counts as success.
        while (code == SQLITE_OK || code == SQLITE_ROW) {
            code = sqlite3_step(list.get());
            if (code == SQLITE_ROW)
                names.emplace_back(
                    reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 0)));
        }
        if (code != SQLITE_DONE) {
            error = sqliteMessage(m_db, code, m_path);
            return false;
        }
        return true;
    }

    sqlite3* handle() const { return m_db; }
    const std::string& path() const { return m_path; }

private:
    sqlite3* m_db = nullptr;
    std::string m_path;
};

// The number of `count` digits at `at`; -1 when they are not all digits.
int digitsAt(std::string_view text, std::size_t at, std::size_t count)
{
    int value = 0;
    const char* first = text.data() + at;
    // from_chars accepts a leading minus, so the isdigit test on the first character is what
    // rejects "-1". The caller must keep at + count within the text. Example:
    // digitsAt("2026-12-18", 5, 2) gives 12.
    const auto [end, result] = std::from_chars(first, first + count, value);
    return result == std::errc() && end == first + count &&
                   std::isdigit(static_cast<unsigned char>(*first))
               ? value
               : -1;
}

// "2026-12-18", "2026-12-18 14:30", "2026-12-18T14:30:00.000": the ISO texts
// SQLite's date functions write.
bool parseIsoDate(std::string_view text, dtazv::DateTime& date)
{
    // A time needs at least "YYYY-MM-DD HH:MM", 16 characters. Any other length except exactly 10
    // fails before an index is read, so the fixed positions below stay in range.
    const bool withTime = text.size() >= 16 && (text[10] == ' ' || text[10] == 'T');
    if ((text.size() != 10 && !withTime) || text[4] != '-' || text[7] != '-')
        return false;
    dtazv::CivilDateTime civil;
    civil.year = digitsAt(text, 0, 4);
    civil.month = digitsAt(text, 5, 2);
    civil.day = digitsAt(text, 8, 2);
    if (withTime) {
        civil.hour = digitsAt(text, 11, 2);
        civil.minute = text[13] == ':' ? digitsAt(text, 14, 2) : -1;
        // Seconds are optional and default to 0, and the characters after them, such as ".000",
        // are not read. Example: "2026-12-18 14:30" gives 14:30:00.
        civil.second = text.size() >= 19 && text[16] == ':' ? digitsAt(text, 17, 2) : 0;
    }
    if (civil.year < 1 || civil.month < 1 || civil.month > 12 || civil.day < 1 || civil.hour < 0 ||
        civil.hour > 23 || civil.minute < 0 || civil.minute > 59 || civil.second < 0 ||
        civil.second > 59)
        return false;
    date = dtazv::encodeDateTime(civil);
    return dtazv::decodeDateTime(date).day == civil.day; // not 31 April
}

class TableRowStream final : public RowStream
{
public:
    explicit TableRowStream(std::unique_ptr<Database> database) : m_database(std::move(database)) {}

    const std::vector<std::string>& titles() const override { return m_titles; }
    const std::string& error() const override { return m_error; }
    std::string placeOf(const SourceRow& row) const override
    {
        return choose("Datensatz %1", "record %1", {std::to_string(row.position)});
    }

    // "SELECT *" is prepared first only to learn the table's own column names. The titles come
    // from this statement, so the row id selected later never becomes a title.
    bool open(const std::string& table, std::string& error)
    {
        sqlite3* db = m_database->handle();
        const std::string from = " FROM " + quoted(table);
        int code = m_rows.prepare(db, "SELECT *" + from);
        if (code != SQLITE_OK) {
            error = sqliteMessage(db, code, m_database->path());
            return false;
        }
        for (int i = 0; i < sqlite3_column_count(m_rows.get()); ++i)
            m_titles.emplace_back(sqlite3_column_name(m_rows.get(), i));
        // The row id is the row's place as other programs show it; a table
        // may name a column after one of its three names, and a table made
        // WITHOUT ROWID has none: its rows are counted.
        for (const char* alias : {"rowid", "_rowid_", "oid"}) {
            const bool taken = std::any_of(m_titles.begin(), m_titles.end(), [&](const auto& t) {
                return sqlite3_stricmp(t.c_str(), alias) == 0;
            });
            // The first alias no column uses is selected ahead of the columns. If all three are
            // taken, the loop ends with plain "SELECT *" still prepared, and rows are counted.
            if (!taken) {
                if (m_rows.prepare(db, std::string("SELECT ") + alias + ", *" + from) == SQLITE_OK)
                    m_firstColumn = 1;
                else
                    m_rows.prepare(db, "SELECT *" + from);
                break;
            }
        }
        // Columns whose declared type contains DATE or TIME in any case, such as "datetime" or
        // "TIMESTAMP", are marked so that their ISO texts become dates. A column declared without
        // a type gets an empty type and is not marked.
        for (std::size_t i = 0; i < m_titles.size(); ++i) {
            const char* declared =
                sqlite3_column_decltype(m_rows.get(), static_cast<int>(i) + m_firstColumn);
            std::string type = declared ? declared : "";
            std::transform(type.begin(), type.end(), type.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            m_dateColumns.push_back(type.find("DATE") != std::string::npos ||
                                    type.find("TIME") != std::string::npos);
        }
        return true;
    }

    bool next(SourceRow& row) override
    {
        // After an error or the last row, calls return false without stepping the statement again.
        if (!m_error.empty() || m_done)
            return false;
        sqlite3_stmt* rows = m_rows.get();
        const int code = sqlite3_step(rows);
        if (code != SQLITE_ROW) {
            m_done = true;
            if (code != SQLITE_DONE)
                m_error = sqliteMessage(m_database->handle(), code, m_database->path());
            return false;
        }
        ++m_count;
        // Example: with the row id selected, the row with rowid 57 gets position 57 even after
        // deletions; without it, the third row read gets 3.
        row.position = m_firstColumn ? sqlite3_column_int64(rows, 0) : m_count;
        row.cells.clear();
        for (std::size_t i = 0; i < m_titles.size(); ++i)
            row.cells.push_back(
                cellOf(rows, static_cast<int>(i) + m_firstColumn, m_dateColumns[i]));
        return true;
    }

private:
    Cell cellOf(sqlite3_stmt* rows, int column, bool dateColumn)
    {
        // The storage class of each value decides the cell, not the declared type, since SQLite
        // lets any column hold any class.
        switch (sqlite3_column_type(rows, column)) {
        case SQLITE_INTEGER:
            return Cell::fromNumber(static_cast<double>(sqlite3_column_int64(rows, column)));
        case SQLITE_FLOAT:
            return Cell::fromNumber(sqlite3_column_double(rows, column));
        case SQLITE_TEXT: {
            const std::string_view text(
                reinterpret_cast<const char*>(sqlite3_column_text(rows, column)),
                static_cast<std::size_t>(sqlite3_column_bytes(rows, column)));
            dtazv::DateTime date = 0;
            // A text in a date column that does not parse, such as "18.12.2026", stays text.
            if (dateColumn && parseIsoDate(text, date))
                return Cell::fromDate(date);
            if (isValidUtf8(text))
                return Cell::fromText(std::string(text));
            // SQLite stores whatever bytes a program hands it; texts that are
            // not UTF-8 come from Windows programs that wrote their code page.
            std::string decoded;
            return m_windows.decode(text, decoded) ? Cell::fromText(std::move(decoded)) : Cell();
        }
        case SQLITE_BLOB: {
            // Programs that keep texts as blobs are read; pictures and other
            // binary data have no place in a transfer and stay empty.
            const std::string_view bytes(
                static_cast<const char*>(sqlite3_column_blob(rows, column)),
                static_cast<std::size_t>(sqlite3_column_bytes(rows, column)));
            // A blob holding a NUL byte is taken as binary, even where its bytes would pass as
            // UTF-8.
            if (bytes.find('\0') == std::string_view::npos && isValidUtf8(bytes))
                return Cell::fromText(std::string(bytes));
            return Cell();
        }
        default:
            // NULL values give an empty cell.
            return Cell();
        }
    }

    // Members are destroyed in reverse order, so m_rows, declared after this field, is finalized
    // before the connection closes.
    std::unique_ptr<Database> m_database;
    Statement m_rows;
    int m_firstColumn = 0; // 1 when the statement selects the row id first
    std::vector<std::string> m_titles;
    std::vector<bool> m_dateColumns;
    TextDecoder m_windows{"WINDOWS-1252"};
    std::string m_error;
    int64_t m_count = 0;
    bool m_done = false;
};

} // namespace

std::string DatabaseTableReader::name() const
{
    return choose("Datenbanktabelle (ADT, SQLite)", "Database table (ADT, SQLite)");
}

std::vector<std::string> DatabaseTableReader::fileFilters() const
{
    return {"*.adt", "*.sqlite", "*.sqlite3", "*.db", "*.db3"};
}

bool DatabaseTableReader::recognises(const std::string& path) const
{
    // A file starting with the magic header is recognised whatever its extension.
    return fileHead(path, 16) == kMagic;
}

bool DatabaseTableReader::tables(const std::string& path, std::vector<std::string>& names)
{
    Database database;
    // The connection opened for listing closes when `database` goes out of scope; a failure leaves
    // its message in m_lastError.
    return database.open(path, m_lastError) && database.tables(names, m_lastError);
}

std::unique_ptr<RowStream> DatabaseTableReader::open(const std::string& path, int tableIndex)
{
    // The tables are listed anew, so tableIndex counts in the same creation order that tables()
    // gave.
    auto database = std::make_unique<Database>();
    std::vector<std::string> names;
    if (!database->open(path, m_lastError) || !database->tables(names, m_lastError))
        return nullptr;
    // Example: index 3 in a database with two tables reports "no table 4, only 2", since users
    // count from 1.
    if (tableIndex < 0 || static_cast<std::size_t>(tableIndex) >= names.size()) {
        m_lastError =
            choose("Die Datenbank %1 enthält keine Tabelle %2, nur %3.",
                   "The database %1 has no table %2, only %3.",
                   {inQuotes(path), std::to_string(tableIndex + 1), std::to_string(names.size())});
        return nullptr;
    }
    // On success the stream owns the connection; if its open fails, destroying the stream closes
    // the connection.
    auto stream = std::make_unique<TableRowStream>(std::move(database));
    if (!stream->open(names[static_cast<std::size_t>(tableIndex)], m_lastError))
        return nullptr;
    return stream;
}

} // namespace exchange
