/*
 * Reads Access databases (MDB, ACCDB) through libmdb for the import: AccessReader lists a file's
 * user tables and opens one of them as a RowStream of SourceRows. Before libmdb reads a file,
 * checkFile tests its signature, Jet version and whole-page size, and Database then reads the
 * catalog and keeps only the user tables. AccessRowStream binds each column to its own buffer,
 * fetches rows one at a time and turns each column into a Cell, taking fixed-size numbers and
 * dates from the raw page bytes. Failures are kept as text in m_error or m_lastError, and once a
 * stream holds an error, next returns false.
 */
#include "exchange/AccessReader.h"

#include "exchange/ExchangeTexts.h"
#include "exchange/TextFileKind.h"

#include <charconv>
#include <cstring>
#include <filesystem>
#include <mdbtools.h>
#include <string_view>

namespace exchange {

namespace {

// Room for one value as libmdb writes it: texts in UTF-8, memos up to 64 KB.
constexpr std::size_t kBindSize = 64 * 1024;

// The database definition page starts with its type (0), a version word and
// the format's name; the Jet version follows at 0x14.
constexpr std::size_t kVersionAt = 0x14;
// The highest version byte accepted; a larger one gets the newer-version message and never reaches
// libmdb.
constexpr unsigned kNewestVersion = MDB_VER_ACCDB_2019;

std::string cannotOpen(const std::string& path)
{
    return choose("Die Datei %1 lässt sich nicht öffnen.", "The file %1 cannot be opened.",
                  {inQuotes(path)});
}

// Used for every structural failure: a bad size, libmdb refusing the file, an unreadable catalog
// without a key, a table page beyond the file, or bad columns.
std::string damaged(const std::string& path)
{
    return choose("Die Access-Datenbank %1 ist beschädigt oder unvollständig.",
                  "The Access database %1 is damaged or incomplete.", {inQuotes(path)});
}

// Requires more than 0x14 bytes so the version byte exists, the four bytes 00 01 00 00, and one of
// the two 15-character format names at offset 4.
bool hasAccessSignature(std::string_view head)
{
    return head.size() > kVersionAt && head.starts_with(std::string_view("\0\1\0\0", 4)) &&
           (head.substr(4, 15) == "Standard Jet DB" || head.substr(4, 15) == "Standard ACE DB");
}

// What the file must be before libmdb reads it: an Access database of a
// version libmdb knows, made of whole pages (2 KB for Jet 3, else 4 KB). A cut
// file would make libmdb read pages that are not there.
bool checkFile(const std::string& path, std::size_t& pages, std::string& error)
{
    // The error_code overload of file_size does not throw.
    std::error_code failure;
    const auto size = std::filesystem::file_size(path, failure);
    const std::string head = failure ? std::string{} : fileHead(path, 64);
    // An empty head from a non-empty file means the file could not be read. An empty file passes
    // here and then fails the signature test instead.
    if (failure || (head.empty() && size > 0)) {
        error = cannotOpen(path);
        return false;
    }
    if (!hasAccessSignature(head)) {
        error = choose("Die Datei %1 ist keine Access-Datenbank (MDB, ACCDB).",
                       "The file %1 is not an Access database (MDB, ACCDB).", {inQuotes(path)});
        return false;
    }
    // Read as unsigned char so that a byte above 127 compares as a large version, not a negative
    // one.
    const unsigned version = static_cast<unsigned char>(head[kVersionAt]);
    if (version > kNewestVersion) {
        error = choose("Die Access-Datenbank %1 stammt aus einer neueren Access-Version, die "
                       "sich nicht lesen lässt. Speichern Sie sie in Access als Datenbank von "
                       "Access 2007 (ACCDB) und lesen Sie sie dann ein.",
                       "The Access database %1 comes from a newer version of Access that cannot "
                       "be read. Save it in Access as an Access 2007 database (ACCDB), then "
                       "import it.",
                       {inQuotes(path)});
        return false;
    }
    // For example, a 4 KB-page file of 20480 bytes passes with 5 pages. One of 10000 bytes fails
    // because it is not whole pages, and one of 8192 bytes fails because it has fewer than 3
    // pages.
    const std::size_t pageSize = version == MDB_VER_JET3 ? 2048 : 4096;
    // The catalog's definition is on page 2.
    if (size % pageSize != 0 || size < 3 * pageSize) {
        error = damaged(path);
        return false;
    }
    // Kept so that a table whose definition page lies at or beyond this count is refused before
    // libmdb seeks it.
    pages = size / pageSize;
    return true;
}

// An open database with its user tables (no system tables: their flags say
// so, and their names start with "MSys"; nor Access's temporary "~" tables).
class Database
{
public:
    Database() = default;
    // Not copyable: the destructor closes the handle, so a copy would close it twice.
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database()
    {
        if (m_mdb)
            mdb_close(m_mdb);
    }

    bool open(const std::string& path, std::string& error)
    {
        if (!checkFile(path, m_pages, error))
            return false;
        m_mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
        if (!m_mdb) {
            error = damaged(path);
            return false;
        }
        mdb_set_bind_size(m_mdb, kBindSize);
        // Booleans then come back as "1" or "0", which is the text that cell compares against.
        mdb_set_boolean_fmt_numbers(m_mdb);
        const GPtrArray* catalog = mdb_read_catalog(m_mdb, MDB_TABLE);
        // Every database lists at least its catalog. A catalog that cannot be
        // read behind a database key is encrypted: libmdb decodes Jet 4's
        // page encoding, not the encryption of password-protected ACCDB files.
        if (!catalog || catalog->len == 0) {
            if (m_mdb->f->db_key != 0)
                error = choose("Die Access-Datenbank %1 ist verschlüsselt oder mit einem "
                               "Kennwort geschützt. Entfernen Sie das Kennwort in Access und "
                               "lesen Sie sie dann ein.",
                               "The Access database %1 is encrypted or protected with a "
                               "password. Remove the password in Access, then import it.",
                               {inQuotes(path)});
            else
                error = damaged(path);
            return false;
        }
        for (unsigned i = 0; i < catalog->len; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
            const std::string_view name = entry->object_name;
            // The order of m_tables is both the order tables() reports names in and the index that
            // open takes.
            if (mdb_is_user_table(entry) && !name.starts_with("~") &&
                g_ascii_strncasecmp(entry->object_name, "MSys", 4) != 0)
                m_tables.push_back(entry);
        }
        return true;
    }

    MdbHandle* handle() const { return m_mdb; }
    const std::vector<MdbCatalogEntry*>& tables() const { return m_tables; }
    std::size_t pages() const { return m_pages; }

private:
    MdbHandle* m_mdb = nullptr;
    std::size_t m_pages = 0;
    std::vector<MdbCatalogEntry*> m_tables;
};

// The bytes of a fixed-size value (libmdb's own table gives none for Byte).
int fixedSize(int type)
{
    // Every other type gives 0, which makes inPage false in cell, so no raw bytes are read for it.
    switch (type) {
    case MDB_BYTE:
        return 1;
    case MDB_INT:
        return 2;
    case MDB_LONGINT:
    case MDB_FLOAT:
        return 4;
    case MDB_MONEY:
    case MDB_DOUBLE:
    case MDB_DATETIME:
        return 8;
    default:
        return 0;
    }
}

// Copying through memcpy reads a value at any offset of the page buffer without an aligned access;
// the bytes are taken in the host's byte order.
template <typename T>
T raw(const unsigned char* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

class AccessRowStream final : public RowStream
{
public:
    // The body runs before the members are destroyed, so the table definition is freed before
    // m_database closes the handle.
    ~AccessRowStream() override
    {
        if (m_table)
            mdb_free_tabledef(m_table);
    }

    const std::vector<std::string>& titles() const override { return m_titles; }
    const std::string& error() const override { return m_error; }

    // Positions count from 1 in fetch order, as next sets them.
    std::string placeOf(const SourceRow& row) const override
    {
        return choose("Datensatz %1", "record %1", {std::to_string(row.position)});
    }

    bool open(const std::string& path, int tableIndex)
    {
        m_path = path;
        if (!m_database.open(path, m_error))
            return false;
        const auto& tables = m_database.tables();
        // tableIndex counts from 0 but the message shows it from 1, so index 3 in a file with two
        // tables reads "no table 4, only 2".
        if (tableIndex < 0 || static_cast<std::size_t>(tableIndex) >= tables.size())
            return fail(choose(
                "Die Access-Datenbank %1 hat keine Tabelle %2, nur %3.",
                "The Access database %1 has no table %2, only %3.",
                {inQuotes(path), std::to_string(tableIndex + 1), std::to_string(tables.size())}));
        MdbCatalogEntry* entry = tables[static_cast<std::size_t>(tableIndex)];
        // Checked against the page count from checkFile so that libmdb never reads a table page
        // beyond the end of the file.
        if (entry->table_pg >= m_database.pages())
            return fail(damaged(path));
        m_table = mdb_read_table(entry);
        // A column list shorter than num_cols would leave bound indexes with no column behind
        // them.
        if (!m_table || !mdb_read_columns(m_table) || m_table->columns->len != m_table->num_cols)
            return fail(damaged(path));
        m_values.resize(m_table->num_cols);
        for (unsigned i = 0; i < m_table->num_cols; ++i) {
            auto* column = static_cast<MdbColumn*>(g_ptr_array_index(m_table->columns, i));
            m_columns.push_back(column);
            m_titles.emplace_back(column->name);
            // Each buffer holds kBindSize+1 zero bytes. Binding uses column numbers that start at
            // 1.
            m_values[i].assign(kBindSize + 1, '\0');
            mdb_bind_column(m_table, static_cast<int>(i + 1), m_values[i].data(), nullptr);
        }
        mdb_rewind_table(m_table);
        return true;
    }

    bool next(SourceRow& row) override
    {
        // A failed stream stays failed, so a caller that reads on after an error gets no further
        // rows.
        if (!m_error.empty())
            return false;
        if (!mdb_fetch_row(m_table)) {
            // libmdb ends the same way at the end and at a page it cannot read.
            if (m_read < m_table->num_rows)
                fail(choose("Die Access-Datenbank %1 ist beschädigt oder unvollständig "
                            "(nach Datensatz %2).",
                            "The Access database %1 is damaged or incomplete (after record %2).",
                            {inQuotes(m_path), std::to_string(m_read)}));
            return false;
        }
        row.position = ++m_read;
        row.cells.clear();
        for (std::size_t i = 0; i < m_columns.size(); ++i)
            row.cells.push_back(cell(*m_columns[i], i));
        return true;
    }

private:
    bool fail(std::string message)
    {
        m_error = std::move(message);
        return false;
    }

    std::string_view bound(std::size_t i) const
    {
        // A value ends at the first zero byte of its buffer.
        const std::size_t length = std::strlen(m_values[i].data());
        return {m_values[i].data(), length};
    }

    // Numbers, money and dates are taken from the row's bytes (as libmdb
    // found them) rather than from libmdb's texts, which round them.
    Cell cell(const MdbColumn& column, std::size_t i) const
    {
        const MdbHandle* mdb = m_database.handle();
        const int size = fixedSize(column.col_type);
        // present means the row holds bytes for this column; inPage means the whole fixed-size
        // value lies inside pg_buf. When either is false the cell is empty, and bytes points at
        // the buffer start only so that it stays a valid pointer.
        const bool present = column.cur_value_len > 0;
        const bool inPage = column.cur_value_start >= 0 && size > 0 &&
                            column.cur_value_start + size <= static_cast<int>(sizeof mdb->pg_buf);
        const unsigned char* bytes = mdb->pg_buf + (inPage ? column.cur_value_start : 0);
        switch (column.col_type) {
        case MDB_BOOL:
            // Anything other than "1" gives 0, so an empty value reads as false.
            return Cell::fromNumber(bound(i) == "1" ? 1 : 0);
        case MDB_BYTE:
            return present && inPage ? Cell::fromNumber(bytes[0]) : Cell{};
        case MDB_INT:
            return present && inPage ? Cell::fromNumber(raw<int16_t>(bytes)) : Cell{};
        case MDB_LONGINT:
            return present && inPage ? Cell::fromNumber(raw<int32_t>(bytes)) : Cell{};
        case MDB_FLOAT:
            return present && inPage ? Cell::fromNumber(raw<float>(bytes)) : Cell{};
        case MDB_DOUBLE:
            return present && inPage ? Cell::fromNumber(raw<double>(bytes)) : Cell{};
        case MDB_MONEY:
            // Currency: a 64-bit integer of ten-thousandths.
            return present && inPage
                       ? Cell::fromNumber(static_cast<double>(raw<int64_t>(bytes)) / 10000.0)
                       : Cell{};
        case MDB_DATETIME: {
            // Access's dates count days since 30 December 1899, as DateTime does.
            const double value = present && inPage ? raw<double>(bytes) : 0;
            // A date that dtazv::isRepresentable rejects becomes an empty cell rather than a wrong
            // date.
            return present && inPage && dtazv::isRepresentable(value) ? Cell::fromDate(value)
                                                                      : Cell{};
        }
        // Decimal columns have no fixed size here, so libmdb's text is parsed instead. from_chars
        // must consume all of it, so an empty or partly numeric text gives an empty cell.
        case MDB_NUMERIC: {
            const std::string_view text = bound(i);
            double value = 0;
            const auto [end, failure] =
                std::from_chars(text.data(), text.data() + text.size(), value);
            return failure == std::errc() && end == text.data() + text.size()
                       ? Cell::fromNumber(value)
                       : Cell{};
        }
        case MDB_TEXT:
        case MDB_MEMO:
        case MDB_REPID:
            return Cell::fromText(std::string(bound(i)));
        default:
            // OLE objects, binary data, attachments and other complex columns
            // have no cell value.
            return {};
        }
    }

    Database m_database;
    MdbTableDef* m_table = nullptr;
    std::string m_path;
    std::vector<MdbColumn*> m_columns;
    std::vector<std::string> m_titles;
    std::vector<std::vector<char>> m_values;
    // Counts the fetched rows; compared with num_rows to tell a clean end from a page that could
    // not be read.
    unsigned m_read = 0;
    std::string m_error;
};

} // namespace

std::string AccessReader::name() const
{
    return choose("Access-Datenbank (MDB, ACCDB)", "Access database (MDB, ACCDB)");
}

std::vector<std::string> AccessReader::fileFilters() const
{
    return {"*.mdb", "*.accdb"};
}

bool AccessReader::recognises(const std::string& path) const
{
    // Needs both the extension and the signature; the version and size checks wait until the file
    // is opened.
    return hasTextExtension(path, {".mdb", ".accdb"}) && hasAccessSignature(fileHead(path, 64));
}

// Opens a temporary Database only to list the names. A database with no user table counts as an
// error, and names is cleared only on success.
bool AccessReader::tables(const std::string& path, std::vector<std::string>& names)
{
    Database database;
    if (!database.open(path, m_lastError))
        return false;
    if (database.tables().empty()) {
        m_lastError = choose("Die Access-Datenbank %1 enthält keine Tabelle.",
                             "The Access database %1 holds no table.", {inQuotes(path)});
        return false;
    }
    names.clear();
    for (const MdbCatalogEntry* entry : database.tables())
        names.emplace_back(entry->object_name);
    return true;
}

std::unique_ptr<RowStream> AccessReader::open(const std::string& path, int tableIndex)
{
    auto stream = std::make_unique<AccessRowStream>();
    // On failure the stream's error text moves to m_lastError and null is returned, so callers
    // must test the pointer.
    if (!stream->open(path, tableIndex)) {
        m_lastError = stream->error();
        return nullptr;
    }
    return stream;
}

} // namespace exchange
