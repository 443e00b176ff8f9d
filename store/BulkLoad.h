#pragma once

#include "store/Cursor.h"
#include "store/Sqlite.h"

#include <string_view>
#include <vector>

namespace store {

// Many rows written into the table of an open cursor at once, inside a
// Transaction. The table's indexes are dropped while the rows go in and
// built again by finish(): building an index once from all rows is several
// times quicker than keeping nine of them up to date row by row. Values are
// made as the cursor's fields make them (texts cut to the field's width).
// The cursor sees the rows after a refresh. Leaving without finish() lets
// the transaction's rollback bring the indexes back with everything else.
class BulkLoad
{
public:
    // `fields` are field indexes of `cursor`, the columns each row fills.
    BulkLoad(Cursor& cursor, std::vector<int> fields);
    BulkLoad(const BulkLoad&) = delete;
    BulkLoad& operator=(const BulkLoad&) = delete;

    // Deletes every row of the table.
    void removeAllRows();

    // The value of the field at `position` in the list given, for the next row.
    void setText(std::size_t position, std::string_view text);
    void setFloat(std::size_t position, double number);
    void setDate(std::size_t position, DateTime date);
    void clear(std::size_t position);
    // Stores the row and returns its row id; the values start empty again.
    int64_t insert();

    // Builds the indexes again.
    void finish();

private:
    const Cursor::FieldInfo& info(std::size_t position) const;

    Cursor& m_cursor;
    std::vector<int> m_fields;
    std::vector<Value> m_values;
    Statement m_insert;
    std::vector<std::string> m_indexStatements;
};

} // namespace store
