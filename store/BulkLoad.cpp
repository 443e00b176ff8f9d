/*
 * Loads many rows into a cursor's table through one prepared INSERT whose columns are the chosen
 * fields, in list order. The constructor builds that statement, saves the index statements from
 * createStatements and drops the indexes. The set calls and clear fill m_values by position,
 * insert() binds and runs them, and finish() runs the saved index statements. Construction
 * requires an open cursor and a transaction already begun on its connection.
 */
#include "store/BulkLoad.h"

#include "store/StoreError.h"
#include "store/Value.h"

#include <sqlite3.h>

namespace store {

namespace {

void execute(Connection& connection, const std::string& sql, const std::string& fileName)
{
    Statement(connection.handle(), sql, fileName).run();
}

} // namespace

BulkLoad::BulkLoad(Cursor& cursor, std::vector<int> fields)
    : m_cursor(cursor), m_fields(std::move(fields)), m_values(m_fields.size())
{
    if (!cursor.isOpen())
        throw StoreError("The table " + cursor.table().fileName + " is not open.");
    // A nonzero autocommit result means no transaction is open, so a failed load could not roll
    // back the dropped indexes.
    if (sqlite3_get_autocommit(cursor.connection().handle()))
        throw StoreError("A bulk load of " + cursor.table().fileName + " needs a transaction.");
    const TableDef& table = cursor.table();
    const std::string schema = quoteIdentifier(cursor.schemaName());

    std::string columns;
    std::string values;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        columns += (i ? ", " : "") + quoteIdentifier(info(i).column);
        values += i ? ", ?" : "?";
    }
    m_insert = Statement(cursor.connection().handle(),
                         "INSERT INTO " + schema + "." + quoteIdentifier(table.tableName) + " (" +
                             columns + ") VALUES (" + values + ")",
                         table.fileName);

    // The statements that build the indexes again; the first one makes the
    // table and is not needed.
    m_indexStatements = createStatements(table, cursor.schemaName());
    m_indexStatements.erase(m_indexStatements.begin());
    // IF EXISTS lets a missing index pass without error.
    for (const IndexDef& index : table.indexes)
        execute(cursor.connection(),
                "DROP INDEX IF EXISTS " + schema + "." +
                    quoteIdentifier(table.sqliteIndexName(index)),
                table.fileName);
}

const Cursor::FieldInfo& BulkLoad::info(std::size_t position) const
{
    return m_cursor.fieldInfo(m_fields.at(position));
}

void BulkLoad::removeAllRows()
{
    execute(m_cursor.connection(),
            "DELETE FROM " + quoteIdentifier(m_cursor.schemaName()) + "." +
                quoteIdentifier(m_cursor.table().tableName),
            m_cursor.table().fileName);
}

// Values are made with the field's type and width, as the cursor would make them; an unknown
// position throws from at().
void BulkLoad::setText(std::size_t position, std::string_view text)
{
    m_values.at(position) = valueFromText(text, info(position).type, info(position).width);
}

void BulkLoad::setFloat(std::size_t position, double number)
{
    m_values.at(position) = valueFromFloat(number, info(position).type, info(position).width);
}

void BulkLoad::setDate(std::size_t position, DateTime date)
{
    m_values.at(position) = valueFromDate(date, info(position).type, info(position).width);
}

void BulkLoad::clear(std::size_t position)
{
    m_values.at(position) = Value{};
}

int64_t BulkLoad::insert()
{
    // Reset so the same statement can run again; each value is emptied after binding, so a field
    // not set for the next row binds an empty Value.
    m_insert.reset();
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        m_insert.bindValue(static_cast<int>(i + 1), m_values[i]);
        m_values[i] = Value{};
    }
    m_insert.run();
    // The row id of the insert just run, read from the cursor's connection.
    return sqlite3_last_insert_rowid(m_cursor.connection().handle());
}

void BulkLoad::finish()
{
    for (const std::string& statement : m_indexStatements)
        execute(m_cursor.connection(), statement, m_cursor.table().fileName);
    // Emptied so a second finish() runs nothing.
    m_indexStatements.clear();
}

} // namespace store
