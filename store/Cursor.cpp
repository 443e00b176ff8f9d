/*
 * Keeps a cursor over one SQLite table: the ordered, optionally filtered list of row ids, a
 * current row whose values sit in a buffer, and per-field change flags. Other rows are read on
 * demand through a bounded cache. Field is a thin handle that reads and writes the current row's
 * buffer through the cursor's private members. Edits stay in the buffer until post writes an
 * INSERT or UPDATE naming only the changed columns; moving, refreshing or changing the index or
 * filter first finishes a pending change. open must come before any navigation or editing, and
 * listeners hear each reset, row, state and position change unless controls are disabled.
 */
#include "store/Cursor.h"

#include "store/Filter.h"
#include "store/StoreError.h"
#include "store/ValueLocation.h"

#include <algorithm>
#include <sqlite3.h>
#include <utility>

namespace store {
namespace {

// Upper bound on rows held by valueAt; on reaching it the whole cache is cleared, not single rows.
constexpr std::size_t kRowCacheLimit = 2048;

// Messages for StoreError; requireWritable prefixes kNotEditing with the cursor's name.
const char* kClosedDataset = "Cannot perform this operation on a closed dataset";
const char* kEmptyDataset = "Cannot perform this operation on an empty dataset";
const char* kNotEditing = "Dataset not in edit or insert mode";

// Reads a column into `slot`, reusing the slot's text buffer where it can:
// long walks read the same columns row after row.
void readColumnInto(Value& slot, const Statement& statement, int column, FieldType type)
{
    // The stored kind is checked first, so a NULL becomes an empty Value whatever the field's
    // type.
    const int stored = statement.columnType(column);
    if (stored == SQLITE_NULL) {
        slot = std::monostate{};
        return;
    }
    // Fast paths where the stored kind fits the field's type; each break falls through to the
    // normalised conversion below.
    switch (type) {
    case FieldType::Text:
    case FieldType::Date:
        if (stored == SQLITE_TEXT) {
            const std::string_view text = statement.columnTextView(column);
            // Assigning into a string the slot already holds can keep that string's capacity,
            // which is what makes the reuse pay off during scan.
            if (std::string* buffer = std::get_if<std::string>(&slot))
                buffer->assign(text);
            else
                slot = std::string(text);
            return;
        }
        break;
    case FieldType::Float:
    case FieldType::Currency:
        // An integer stored in a Float or Currency column is taken as a double without going
        // through normalised.
        if (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER) {
            slot = statement.columnDouble(column);
            return;
        }
        break;
    case FieldType::AutoInc:
    case FieldType::Boolean:
        // Only an integer fits here; a float stored for a Boolean or AutoInc field goes on to
        // normalised.
        if (stored == SQLITE_INTEGER) {
            slot = statement.columnInt(column);
            return;
        }
        break;
    }
    // A value of another kind than the field's, as another program may store it.
    if (stored == SQLITE_INTEGER)
        slot = normalised(statement.columnInt(column), type);
    else if (stored == SQLITE_FLOAT)
        slot = normalised(statement.columnDouble(column), type);
    else
        slot = normalised(statement.columnText(column), type);
}

// Starts from a fresh Value, so no buffer is reused; loadRow builds whole rows this way.
Value readColumn(const Statement& statement, int column, FieldType type)
{
    Value value;
    readColumnInto(value, statement, column, type);
    return value;
}

// Reads a value of the cursor's current row through `read`.
template <class Read>
auto readCurrent(const Cursor& cursor, int index, Read read)
{
    // A computed field has no column, so its name is passed instead.
    const Cursor::FieldInfo& info = cursor.fieldInfo(index);
    return readStoredValue(cursor.table(), cursor.currentRowId(),
                           info.column.empty() ? info.name : info.column, read);
}

} // namespace

// ---- Field -----------------------------------------------------------------

const std::string& Field::name() const
{
    // Every accessor looks its field up through fieldInfo, which uses at(), so an index out of
    // range raises std::out_of_range.
    return m_cursor->fieldInfo(m_index).name;
}
FieldType Field::type() const
{
    return m_cursor->fieldInfo(m_index).type;
}
int Field::width() const
{
    return m_cursor->fieldInfo(m_index).width;
}
Value Field::value() const
{
    // Goes through currentValue, so a computed field is recomputed from the current buffer on each
    // call.
    return m_cursor->currentValue(m_index);
}
bool Field::isNull() const
{
    return store::isNull(value());
}
std::string Field::asString() const
{
    return valueAsText(value(), type());
}
int32_t Field::asInteger() const
{
    // The buffered value, pending changes included, is converted inside the lambda; readCurrent
    // only adds the table, row id and column around that conversion.
    const Value stored = value();
    return readCurrent(*m_cursor, m_index, [&] { return valueAsInteger(stored, type()); });
}
int64_t Field::asLargeInt() const
{
    const Value stored = value();
    return readCurrent(*m_cursor, m_index, [&] { return valueAsLargeInt(stored, type()); });
}
double Field::asFloat() const
{
    const Value stored = value();
    return readCurrent(*m_cursor, m_index, [&] { return valueAsFloat(stored, type()); });
}
Money Field::asMoney() const
{
    const Value stored = value();
    return readCurrent(*m_cursor, m_index, [&] { return valueAsMoney(stored, type()); });
}
DateTime Field::asDate() const
{
    const Value stored = value();
    return readCurrent(*m_cursor, m_index, [&] { return valueAsDate(stored, type()); });
}
bool Field::asBoolean() const
{
    const Value stored = value();
    return readCurrent(*m_cursor, m_index, [&] { return valueAsBoolean(stored, type()); });
}
void Field::setString(std::string_view text) const
{
    m_cursor->requireWritable(m_index);
    // Checked here before the conversion so that a browse state or a read-only field raises first;
    // setCurrentValue checks again.
    m_cursor->setCurrentValue(m_index, valueFromText(text, type(), width()));
}
void Field::setFloat(double number) const
{
    m_cursor->requireWritable(m_index);
    m_cursor->setCurrentValue(m_index, valueFromFloat(number, type(), width()));
}
void Field::setInteger(int64_t number) const
{
    m_cursor->requireWritable(m_index);
    // Boolean goes through the float conversion, Text receives the decimal digits cut to the
    // field's width, and every other type goes through setFloat.
    if (type() == FieldType::Boolean || type() == FieldType::AutoInc)
        m_cursor->setCurrentValue(m_index,
                                  valueFromFloat(static_cast<double>(number), type(), width()));
    else if (type() == FieldType::Text)
        m_cursor->setCurrentValue(m_index, cutToCharacters(std::to_string(number), width()));
    else
        setFloat(static_cast<double>(number));
}
void Field::setDate(DateTime date) const
{
    m_cursor->requireWritable(m_index);
    m_cursor->setCurrentValue(m_index, valueFromDate(date, type(), width()));
}
void Field::setBoolean(bool flag) const
{
    m_cursor->requireWritable(m_index);
    m_cursor->setCurrentValue(m_index, valueFromBoolean(flag, type(), width()));
}
void Field::clear() const
{
    m_cursor->requireWritable(m_index);
    // An empty Value is the NULL state that isNull and the writes see.
    m_cursor->setCurrentValue(m_index, Value{});
}

// ---- Cursor: set-up ------------------------------------------------------

Cursor::Cursor(std::string name, Connection& connection, const TableDef& table)
    : m_name(std::move(name)), m_connection(connection), m_table(table)
{
    // By default every table field is offered under its own name, which is also its column.
    for (const FieldDef& f : table.fields)
        m_fields.push_back({f.name, f.name, f.type, f.width, {}});
}

Cursor::~Cursor() = default;

// Replaces the whole field list, so computed fields added earlier are dropped; call it before
// addComputedField and before open, which builds the row SELECT from this list.
void Cursor::offerFields(const std::vector<Offer>& offers)
{
    m_fields.clear();
    for (const Offer& offer : offers) {
        const FieldDef* def = m_table.field(offer.column);
        // A name the table does not know raises, naming the table file and the column.
        if (!def)
            throw StoreError("The table " + m_table.fileName + " has no field " + offer.column);
        // An empty offer name keeps the table's field name; a width of 0 or less keeps the table's
        // width.
        m_fields.push_back({offer.name.empty() ? def->name : offer.name,
                            def->name,
                            def->type,
                            offer.width > 0 ? offer.width : def->width,
                            {}});
    }
}

// The empty column marks the field as computed, so the row SELECT, the writes, scan and summarize
// all skip it.
void Cursor::addComputedField(std::string name, FieldType type, int width, Compute compute)
{
    m_fields.push_back({std::move(name), {}, type, width, std::move(compute)});
}

// Columns of the single-row SELECT in field order, skipping computed fields: fields a, (computed),
// b give columns a, b, and loadRow's column counter maps 0 and 1 to field indexes 0 and 2. If
// every field is computed, "NULL" keeps the SELECT valid.
std::string Cursor::selectColumns() const
{
    std::string columns;
    for (const FieldInfo& f : m_fields) {
        if (!f.column.empty())
            columns += (columns.empty() ? "" : ", ") + quoteIdentifier(f.column);
    }
    return columns.empty() ? "NULL" : columns;
}

// A second open does nothing; otherwise it attaches the table file, prepares the statements that
// read and delete one row by rowid, and loads the row ids.
void Cursor::open()
{
    if (isOpen())
        return;
    // The schema name from attach qualifies every statement this cursor builds.
    m_schema = m_connection.attach(m_table);
    const std::string from = quoteIdentifier(m_schema) + "." + quoteIdentifier(m_table.tableName);
    m_selectRow = Statement(m_connection.handle(),
                            "SELECT " + selectColumns() + " FROM " + from + " WHERE rowid = ?",
                            m_table.fileName);
    m_deleteRow = Statement(m_connection.handle(), "DELETE FROM " + from + " WHERE rowid = ?",
                            m_table.fileName);
    queryRowIds();
    m_state = CursorState::Browse;
    // An empty set leaves row -1 and eof set, and loadCurrent then fills the buffer with empty
    // values.
    m_row = m_rowIds.empty() ? -1 : 0;
    m_eof = m_rowIds.empty();
    loadCurrent();
    notify([](CursorListener& l) { l.cursorReset(); });
}

// A pending edit or insert is dropped, not posted; fields, index name, filter, validators and
// listeners stay for the next open.
void Cursor::close()
{
    if (!isOpen())
        return;
    m_state = CursorState::Inactive;
    m_rowIds.clear();
    m_row = -1;
    m_eof = true;
    // An empty value per field keeps currentValue able to index the buffer while closed.
    m_buffer.assign(m_fields.size(), Value{});
    m_rowCache.clear();
    // The cached writes name the schema from this open, so they are rebuilt after the next one.
    m_writeStatements.clear();
    m_selectRow = Statement();
    m_deleteRow = Statement();
    notify([](CursorListener& l) { l.cursorReset(); });
}

void Cursor::requireOpen() const
{
    if (!isOpen())
        throw StoreError(kClosedDataset);
}

// ---- Cursor: the row set -------------------------------------------------

std::string Cursor::orderClause() const
{
    // Index columns in index order, Text ones case-insensitive, then rowid as the final key so
    // that equal keys keep a repeatable order. For an index on (Name as Text, Year) this gives
    // ORDER BY Name COLLATE NOCASE, Year, rowid; with no index, or a name the table lacks, only
    // ORDER BY rowid.
    std::string order;
    if (const IndexDef* index = m_table.index(m_indexName)) {
        for (const std::string& column : index->fields) {
            const FieldDef* def = m_table.field(column);
            order += quoteIdentifier(column);
            // An index column that is not a table field gets no collation.
            if (def && def->type == FieldType::Text)
                order += " COLLATE NOCASE";
            order += ", ";
        }
    }
    return " ORDER BY " + order + "rowid";
}

// The WHERE is added only when filtering is on and the expression is not empty; field names
// resolve through fieldIndex in any case, and a computed or unknown field passes no column to
// translateFilter.
std::string Cursor::fromWhere(FilterSql& filter) const
{
    std::string sql =
        " FROM " + quoteIdentifier(m_schema) + "." + quoteIdentifier(m_table.tableName);
    if (m_filtered && !m_filter.empty()) {
        filter = translateFilter(m_filter, [this](const std::string& name) {
            std::optional<FilterColumn> column;
            const int index = fieldIndex(name);
            if (index >= 0 && !fieldInfo(index).column.empty())
                column = FilterColumn{fieldInfo(index).column, fieldInfo(index).type};
            return column;
        });
        sql += " WHERE " + filter.where;
    }
    return sql;
}

// The filter's values bind to parameters 1 to n in order, so a statement using this must not put
// other parameters before them.
void Cursor::bindFilter(Statement& statement, const FilterSql& filter) const
{
    for (std::size_t i = 0; i < filter.params.size(); ++i)
        statement.bindValue(static_cast<int>(i + 1), filter.params[i]);
}

std::vector<int64_t> Cursor::selectRowIds(const std::string& order) const
{
    FilterSql filter;
    const std::string sql = "SELECT rowid" + fromWhere(filter) + order;
    Statement query(m_connection.handle(), sql, m_table.fileName);
    bindFilter(query, filter);
    std::vector<int64_t> rowIds;
    // The size of the current set is only a guess at the new one.
    rowIds.reserve(m_rowIds.size());
    while (query.step())
        rowIds.push_back(query.columnInt(0));
    return rowIds;
}

// Runs one statement over all matching rows instead of loading each row through loadRow, and
// leaves the row list, cache and current row untouched.
void Cursor::scan(const std::vector<int>& fieldIndexes,
                  const std::function<void(const ScannedRow&)>& visit) const
{
    requireOpen();
    // Rows read from the table would not show the buffer's pending values, so a pending change
    // must be posted or cancelled first.
    if (m_state != CursorState::Browse)
        throw StoreError(m_name + ": a pending change must be stored before the rows are read");
    std::string columns;
    std::vector<std::string> names;
    std::vector<FieldType> types;
    for (int index : fieldIndexes) {
        const FieldInfo& info = fieldInfo(index);
        // A computed field has no column to select.
        if (info.column.empty())
            throw StoreError(m_name + ": Field '" + info.name + "' is computed");
        columns += ", " + quoteIdentifier(info.column);
        names.push_back(info.column);
        types.push_back(info.type);
    }
    FilterSql filter;
    // The rowid first, so that a value that cannot be read names its row.
    Statement query(m_connection.handle(),
                    "SELECT rowid" + columns + fromWhere(filter) + orderClause(), m_table.fileName);
    bindFilter(query, filter);
    // One ScannedRow is reused for every row; its values are overwritten on the next step, so
    // visit copies what it keeps.
    ScannedRow row(m_table, std::move(names), types);
    while (query.step()) {
        // Column 0 is the rowid; field i is read from column i + 1.
        row.m_rowId = query.columnInt(0);
        for (std::size_t i = 0; i < fieldIndexes.size(); ++i)
            readColumnInto(row.m_values[i], query, static_cast<int>(i + 1), types[i]);
        visit(row);
    }
}

// A computed field gets an all-zero summary. Other fields are added over the rows that pass the
// filter, with NULLs skipped in the count.
Cursor::Summary Cursor::summarize(int index) const
{
    requireOpen();
    Summary summary;
    const FieldInfo& info = fieldInfo(index);
    if (info.column.empty())
        return summary;
    const std::string column = quoteIdentifier(info.column);
    FilterSql filter;
    // Amounts are added here, in whole units of 1/10,000; SQLite's total()
    // would add binary fractions.
    const bool amounts = info.type == FieldType::Currency;
    Money amountSum;
    if (amounts) {
        Statement query(m_connection.handle(), "SELECT " + column + fromWhere(filter),
                        m_table.fileName);
        bindFilter(query, filter);
        Money min, max;
        while (query.step()) {
            if (query.columnType(0) == SQLITE_NULL)
                continue;
            const Money amount = Money::fromDouble(query.columnDouble(0));
            // The first non-NULL amount sets both bounds; later ones only widen them.
            min = summary.values == 0 ? amount : std::min(min, amount);
            max = summary.values == 0 ? amount : std::max(max, amount);
            amountSum += amount;
            ++summary.values;
        }
        summary.min = min.toDouble();
        summary.max = max.toDouble();
    } else {
        // total() is used rather than sum() because it yields a float even when every value is
        // NULL.
        const std::string sql = "SELECT total(" + column + "), count(" + column + "), min(" +
                                column + "), max(" + column + ")" + fromWhere(filter);
        Statement query(m_connection.handle(), sql, m_table.fileName);
        bindFilter(query, filter);
        if (query.step()) {
            summary.sum = query.columnDouble(0);
            summary.values = query.columnInt(1);
            summary.min = query.columnDouble(2);
            summary.max = query.columnDouble(3);
        }
    }
    // The current row's pending value counts instead of its stored one.
    const auto pending = static_cast<std::size_t>(index);
    // In Insert the new row's value is always added; in Edit only when this field was changed.
    // Example: stored sum 100, this row stored 10 and pending 12, giving 100 - 10 + 12 = 102. min
    // and max stay those of the stored rows.
    if (m_state == CursorState::Insert || (m_state == CursorState::Edit && m_changed[pending])) {
        if (m_state == CursorState::Edit) {
            // The stored value is read afresh from the table, not from the buffer or the cache.
            const Value stored = loadRow(currentRowId())[pending];
            if (amounts)
                amountSum -= valueAsMoney(stored, info.type);
            else
                summary.sum -= valueAsFloat(stored, info.type);
            // The count changes only when a stored NULL becomes a value or the other way round.
            summary.values -= isNull(stored) ? 0 : 1;
        }
        if (amounts)
            amountSum += valueAsMoney(m_buffer[pending], info.type);
        else
            summary.sum += valueAsFloat(m_buffer[pending], info.type);
        summary.values += isNull(m_buffer[pending]) ? 0 : 1;
    }
    if (amounts)
        summary.sum = amountSum.toDouble();
    return summary;
}

// Any cached row may belong to a row now gone or changed, so the cache is emptied with each new
// row list.
void Cursor::queryRowIds()
{
    m_rowIds = selectRowIds(orderClause());
    m_rowCache.clear();
}

// Runs the query again and stays on rowId if it is still in the set; otherwise falls back to
// fallbackRow clamped to the last row. Example: on row 7, a requery that drops that row and leaves
// 5 rows lands on row 4. A rowId of 0 is never found, so it always uses the fallback.
void Cursor::requeryKeeping(int64_t rowId, int fallbackRow)
{
    queryRowIds();
    int row = rowOfId(rowId);
    if (row < 0)
        row = std::min(fallbackRow, static_cast<int>(m_rowIds.size()) - 1);
    // max guards a fallback of -1; an empty set always gives -1.
    m_row = m_rowIds.empty() ? -1 : std::max(row, 0);
    m_eof = m_rowIds.empty();
    loadCurrent();
    notify([](CursorListener& l) { l.cursorReset(); });
    notify([this](CursorListener& l) { l.currentRowChanged(m_row); });
}

int Cursor::rowOfId(int64_t rowId) const
{
    // Without an index the rows stand in row-id order, and a new row's id is
    // larger than every other (AUTOINCREMENT), so the order holds until the
    // next query: an import that updates rows by id finds each in log time.
    if (m_indexName.empty()) {
        const auto found = std::lower_bound(m_rowIds.begin(), m_rowIds.end(), rowId);
        return found == m_rowIds.end() || *found != rowId
                   ? -1
                   : static_cast<int>(found - m_rowIds.begin());
    }
    // With an index the rows follow its keys, not their ids, so a linear search is needed.
    const auto found = std::find(m_rowIds.begin(), m_rowIds.end(), rowId);
    return found == m_rowIds.end() ? -1 : static_cast<int>(found - m_rowIds.begin());
}

int64_t Cursor::currentRowId() const
{
    return rowIdAt(m_row);
}

int64_t Cursor::rowIdAt(int row) const
{
    // The insert position (row == size during Insert) and -1 both give 0, the id of a row not yet
    // stored.
    if (row < 0 || row >= static_cast<int>(m_rowIds.size()))
        return 0;
    return m_rowIds[static_cast<std::size_t>(row)];
}

// A row missing from the table, for instance deleted elsewhere, comes back as all empty values.
std::vector<Value> Cursor::loadRow(int64_t rowId) const
{
    std::vector<Value> row(m_fields.size());
    m_selectRow.bind(1, rowId); // left reset after its last use
    if (m_selectRow.step()) {
        int column = 0;
        // The column counter advances only for stored fields, matching the column list from
        // selectColumns.
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            if (!m_fields[i].column.empty())
                row[i] = readColumn(m_selectRow, column++, m_fields[i].type);
        }
    }
    m_selectRow.reset();
    return row;
}

// Discards any pending values and change flags; a row id of 0 gives an all-empty buffer.
void Cursor::loadCurrent()
{
    const int64_t rowId = currentRowId();
    m_buffer = rowId != 0 ? loadRow(rowId) : std::vector<Value>(m_fields.size());
    m_changed.assign(m_fields.size(), false);
    m_modified = false;
}

// ---- Cursor: moving ------------------------------------------------------

void Cursor::finishPending()
{
    if (m_state == CursorState::Edit || m_state == CursorState::Insert) {
        if (m_modified)
            post();
        else
            cancel();
    }
}

// Does not touch eof; each caller sets it after the move.
void Cursor::moveToRow(int row)
{
    m_row = row;
    loadCurrent();
    notify([row](CursorListener& l) { l.currentRowChanged(row); });
}

void Cursor::first()
{
    requireOpen();
    finishPending();
    moveToRow(m_rowIds.empty() ? -1 : 0);
    m_eof = m_rowIds.empty();
}

// At the last row it only sets eof, so a loop of reading and then next() while not eof visits each
// row once.
void Cursor::next()
{
    requireOpen();
    finishPending();
    if (m_row + 1 < static_cast<int>(m_rowIds.size())) {
        moveToRow(m_row + 1);
        m_eof = false;
    } else {
        m_eof = true;
    }
}

// At the first row it stays put; eof is cleared unless the set is empty.
void Cursor::prior()
{
    requireOpen();
    finishPending();
    if (m_row > 0)
        moveToRow(m_row - 1);
    m_eof = m_rowIds.empty();
}

// On an empty set this moves to -1.
void Cursor::last()
{
    requireOpen();
    finishPending();
    moveToRow(static_cast<int>(m_rowIds.size()) - 1);
    m_eof = m_rowIds.empty();
}

// Moving to the current row returns before finishPending, so a pending change stays open. Targets
// are clamped: with 5 rows, moveTo(9) lands on 4 and moveTo(-3) on 0.
void Cursor::moveTo(int row)
{
    requireOpen();
    if (row == m_row)
        return;
    finishPending();
    if (m_rowIds.empty())
        return;
    moveToRow(std::clamp(row, 0, static_cast<int>(m_rowIds.size()) - 1));
    m_eof = false;
}

bool Cursor::eof() const
{
    // With no rows and no pending insert there is nothing to read, whatever m_eof says.
    return m_eof || recordCount() == 0;
}

int Cursor::recordCount() const
{
    // A pending insert counts as one extra row at position size.
    return static_cast<int>(m_rowIds.size()) + (m_state == CursorState::Insert ? 1 : 0);
}

// ---- Cursor: changing ----------------------------------------------------

void Cursor::setState(CursorState state)
{
    // Listeners hear only real state changes.
    if (m_state == state)
        return;
    m_state = state;
    notify([state](CursorListener& l) { l.stateChanged(state); });
}

// Only from Browse; on an empty set it turns into append. The buffer already holds the row from
// the last move, so only the flags are reset.
void Cursor::edit()
{
    requireOpen();
    if (m_state != CursorState::Browse)
        return;
    if (m_rowIds.empty()) {
        append();
        return;
    }
    m_changed.assign(m_fields.size(), false);
    m_modified = false;
    setState(CursorState::Edit);
}

// Any pending change is finished first; the row before the insert is kept for cancel. The state is
// set directly, not through setState, so listeners hear rowsInserted, currentRowChanged and
// stateChanged in that order.
void Cursor::append()
{
    requireOpen();
    finishPending();
    m_rowBeforeInsert = m_row;
    m_row = static_cast<int>(m_rowIds.size());
    m_buffer.assign(m_fields.size(), Value{});
    m_changed.assign(m_fields.size(), false);
    m_modified = false;
    m_eof = false;
    m_state = CursorState::Insert;
    const int row = m_row;
    notify([row](CursorListener& l) { l.rowsInserted(row, 1); });
    notify([row](CursorListener& l) { l.currentRowChanged(row); });
    notify([](CursorListener& l) { l.stateChanged(CursorState::Insert); });
}

// Keyed by insert flag and change pattern, so each distinct set of changed columns is prepared
// once. Example: fields a, b, c with only b changed give UPDATE ... SET b = ? WHERE rowid = ?,
// under key (false, {0,1,0}). An insert with nothing changed uses DEFAULT VALUES.
Statement& Cursor::writeStatement(bool insert)
{
    auto key = std::make_pair(insert, m_changed);
    auto found = m_writeStatements.find(key);
    if (found != m_writeStatements.end())
        return found->second;

    const std::string table = quoteIdentifier(m_schema) + "." + quoteIdentifier(m_table.tableName);
    std::string sql;
    if (insert) {
        std::string columns;
        std::string values;
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            if (!m_changed[i])
                continue;
            columns += (columns.empty() ? "" : ", ") + quoteIdentifier(m_fields[i].column);
            values += values.empty() ? "?" : ", ?";
        }
        sql = columns.empty()
                  ? "INSERT INTO " + table + " DEFAULT VALUES"
                  : "INSERT INTO " + table + " (" + columns + ") VALUES (" + values + ")";
    } else {
        std::string assignments;
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            if (m_changed[i])
                assignments += (assignments.empty() ? "" : ", ") +
                               quoteIdentifier(m_fields[i].column) + " = ?";
        }
        sql = "UPDATE " + table + " SET " + assignments + " WHERE rowid = ?";
    }
    return m_writeStatements
        .emplace(std::move(key), Statement(m_connection.handle(), sql, m_table.fileName))
        .first->second;
}

// True only when a changed field's column is one of the active index's columns, compared ignoring
// case.
bool Cursor::changesOrder() const
{
    const IndexDef* index = m_table.index(m_indexName);
    if (!index)
        return false;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (!m_changed[i])
            continue;
        for (const std::string& column : index->fields) {
            if (equalsIgnoringCase(column, m_fields[i].column))
                return true;
        }
    }
    return false;
}

// An unmodified edit just returns to Browse; an insert is written even with nothing changed,
// taking the table's defaults.
void Cursor::post()
{
    requireOpen();
    if (m_state == CursorState::Browse)
        return;
    const bool inserting = m_state == CursorState::Insert;
    if (!inserting && !m_modified) {
        setState(CursorState::Browse);
        return;
    }

    // Values bind in field order, the same order writeStatement lists the columns, and an UPDATE's
    // rowid comes last.
    Statement& write = writeStatement(inserting);
    write.reset();
    int parameter = 1;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (m_changed[i])
            write.bindValue(parameter++, m_buffer[i]);
    }
    if (!inserting)
        write.bind(parameter, currentRowId());
    write.run(); // on failure the change stays pending

    if (inserting) {
        // The id SQLite gave the new row on this connection; appending it keeps the list in id
        // order when there is no index.
        const int64_t rowId = sqlite3_last_insert_rowid(m_connection.handle());
        m_rowIds.push_back(rowId);
        m_state = CursorState::Browse;
        notify([](CursorListener& l) { l.stateChanged(CursorState::Browse); });
        if (!m_indexName.empty()) { // a new row takes its place in the order
            requeryKeeping(rowId, m_row);
            return;
        }
        loadCurrent(); // the new row's number and defaults
    } else {
        // The cached copy of this row is stale now; valueAt reads it again.
        m_rowCache.erase(currentRowId());
        // Needs m_changed, so it runs before the flags are cleared.
        const bool reorder = changesOrder();
        m_changed.assign(m_fields.size(), false);
        m_modified = false;
        setState(CursorState::Browse);
        if (reorder) {
            requeryKeeping(currentRowId(), m_row);
            return;
        }
    }
    const int row = m_row;
    notify([row](CursorListener& l) { l.rowChanged(row); });
}

// In Insert the row not yet stored is removed and the cursor returns to the row it left, clamped
// to the set; in Edit the stored values are reloaded.
void Cursor::cancel()
{
    requireOpen();
    if (m_state == CursorState::Insert) {
        const int removed = m_row;
        m_state = CursorState::Browse;
        m_row = m_rowIds.empty()
                    ? -1
                    : std::clamp(m_rowBeforeInsert, 0, static_cast<int>(m_rowIds.size()) - 1);
        loadCurrent();
        notify([removed](CursorListener& l) { l.rowsRemoved(removed, 1); });
        notify([this](CursorListener& l) { l.currentRowChanged(m_row); });
        notify([](CursorListener& l) { l.stateChanged(CursorState::Browse); });
    } else if (m_state == CursorState::Edit) {
        const bool wasModified = m_modified;
        loadCurrent();
        setState(CursorState::Browse);
        // Listeners heard rowChanged for each change, so they are told once more that the row is
        // back.
        if (wasModified) {
            const int row = m_row;
            notify([row](CursorListener& l) { l.rowChanged(row); });
        }
    }
}

// During an insert this only cancels. Otherwise it deletes the current row by id and removes it
// from the list without a new query, so the next row takes its place; deleting the last of 3 rows
// (row 2) lands on row 1. A pending edit is discarded by loadCurrent, not posted.
void Cursor::remove()
{
    requireOpen();
    if (m_state == CursorState::Insert) {
        cancel();
        return;
    }
    if (m_rowIds.empty())
        throw StoreError(kEmptyDataset);

    const int64_t rowId = currentRowId();
    m_deleteRow.reset();
    m_deleteRow.bind(1, rowId);
    m_deleteRow.run();

    const int removed = m_row;
    m_rowIds.erase(m_rowIds.begin() + removed);
    m_rowCache.erase(rowId);
    m_state = CursorState::Browse;
    m_row = std::min(removed, static_cast<int>(m_rowIds.size()) - 1);
    m_eof = m_rowIds.empty();
    loadCurrent();
    notify([removed](CursorListener& l) { l.rowsRemoved(removed, 1); });
    notify([this](CursorListener& l) { l.currentRowChanged(m_row); });
}

// Picks up rows written elsewhere while staying on the current row where it remains.
void Cursor::refresh()
{
    requireOpen();
    finishPending();
    requeryKeeping(currentRowId(), m_row);
}

// The name is checked before anything changes; an empty name orders by rowid.
void Cursor::setIndexName(const std::string& name)
{
    if (!name.empty() && !m_table.index(name))
        throw StoreError("The table " + m_table.fileName + " has no index " + name);
    if (isOpen())
        finishPending();
    m_indexName = name;
    if (isOpen())
        requeryKeeping(currentRowId(), m_row);
}

void Cursor::setFilter(const std::string& expression)
{
    applyFilter(expression, m_filtered);
}

void Cursor::setFiltered(bool filtered)
{
    if (filtered != m_filtered)
        applyFilter(m_filter, filtered);
}

// While filtering was off and stays off, only the expression is stored. Otherwise the query runs
// again from the first row; if it fails the previous expression and flag come back and the old row
// list is still in place.
void Cursor::applyFilter(std::string expression, bool filtered)
{
    if (isOpen())
        finishPending();
    const std::string previousFilter = std::exchange(m_filter, std::move(expression));
    const bool wasFiltered = std::exchange(m_filtered, filtered);
    if (!isOpen() || (!wasFiltered && !filtered))
        return;
    try {
        requeryKeeping(0, 0); // a filter change starts at the first row
    } catch (...) {
        // A filter that cannot be applied is not left on.
        m_filter = previousFilter;
        m_filtered = wasFiltered;
        throw;
    }
}

// ---- Cursor: fields ------------------------------------------------------

int Cursor::fieldIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (equalsIgnoringCase(m_fields[i].name, name))
            return static_cast<int>(i);
    }
    return -1;
}

void Cursor::setDisplayLabel(std::string_view fieldName, std::string label)
{
    const int index = fieldIndex(fieldName);
    if (index < 0)
        throw StoreError(m_name + ": Field '" + std::string(fieldName) + "' not found");
    m_fields[static_cast<std::size_t>(index)].displayLabel = std::move(label);
}

// An unknown name gives an empty string; a field without a label gives its name.
std::string Cursor::displayLabel(std::string_view fieldName) const
{
    const int index = fieldIndex(fieldName);
    if (index < 0)
        return {};
    const FieldInfo& info = fieldInfo(index);
    return info.displayLabel.empty() ? info.name : info.displayLabel;
}

Field Cursor::field(std::string_view name)
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw StoreError(m_name + ": Field '" + std::string(name) + "' not found");
    return Field(*this, index);
}

// A computed field receives the whole buffer; before the first open the buffer is empty and an
// empty value is returned.
Value Cursor::currentValue(int index) const
{
    const FieldInfo& info = fieldInfo(index);
    if (info.compute)
        return info.compute(*this, m_buffer);
    return m_buffer.empty() ? Value{} : m_buffer[static_cast<std::size_t>(index)];
}

// Checks in order: open, then computed or AutoInc, then Browse state, so each raises its own
// message.
void Cursor::requireWritable(int index) const
{
    requireOpen();
    const FieldInfo& info = fieldInfo(index);
    if (info.compute || info.type == FieldType::AutoInc)
        throw StoreError(m_name + ": Field '" + info.name + "' cannot be modified");
    if (m_state == CursorState::Browse)
        throw StoreError(m_name + ": " + kNotEditing);
}

void Cursor::setValidator(std::string_view fieldName, Validator validator)
{
    const int index = fieldIndex(fieldName);
    if (index < 0)
        throw StoreError(m_name + ": Field '" + std::string(fieldName) + "' not found");
    // Keyed by field index; setting again replaces the earlier validator.
    m_validators[index] = std::move(validator);
}

// The validator runs before the comparison, even for an unchanged value, and may raise with the
// buffer untouched. An equal value sets no flag, so it is left out of the next write.
void Cursor::setCurrentValue(int index, Value value)
{
    requireWritable(index);
    if (const auto validator = m_validators.find(index); validator != m_validators.end())
        validator->second(*this, value);
    auto& slot = m_buffer[static_cast<std::size_t>(index)];
    if (slot == value)
        return; // storing the same value again changes nothing
    slot = std::move(value);
    m_changed[static_cast<std::size_t>(index)] = true;
    m_modified = true;
    const int row = m_row;
    notify([row](CursorListener& l) { l.rowChanged(row); });
}

// Out-of-range rows or fields give an empty value. The current row, including a pending insert,
// comes from the buffer with its pending values; other rows come from the cache or loadRow.
Value Cursor::valueAt(int row, int index) const
{
    if (!isOpen() || row < 0 || row >= recordCount() || index < 0 || index >= fieldCount())
        return {};
    if (row == m_row)
        return currentValue(index);
    const int64_t rowId = m_rowIds[static_cast<std::size_t>(row)];
    auto cached = m_rowCache.find(rowId);
    if (cached == m_rowCache.end()) {
        if (m_rowCache.size() >= kRowCacheLimit)
            m_rowCache.clear();
        cached = m_rowCache.emplace(rowId, loadRow(rowId)).first;
    }
    const FieldInfo& info = fieldInfo(index);
    return info.compute ? info.compute(*this, cached->second)
                        : cached->second[static_cast<std::size_t>(index)];
}

// Returns a new list without changing the cursor's order; equal values fall back to rowid order,
// and a computed field returns the current order.
std::vector<int64_t> Cursor::rowIdsOrderedBy(int index, bool ascending) const
{
    requireOpen();
    const FieldInfo& info = fieldInfo(index);
    if (info.column.empty())
        return m_rowIds;
    return selectRowIds(" ORDER BY " + quoteIdentifier(info.column) +
                        (info.type == FieldType::Text ? " COLLATE NOCASE" : "") +
                        (ascending ? " ASC" : " DESC") + ", rowid");
}

// ---- Cursor: listeners ---------------------------------------------------

void Cursor::addListener(CursorListener* listener)
{
    // The same listener may be added twice and then hears everything twice; removeListener removes
    // every copy.
    m_listeners.push_back(listener);
}

void Cursor::removeListener(CursorListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener),
                      m_listeners.end());
}

void Cursor::disableControls()
{
    ++m_disabled;
}

// A call while not disabled is ignored; only the call that brings the count back to 0 tells
// listeners.
void Cursor::enableControls()
{
    if (m_disabled == 0 || --m_disabled > 0)
        return;
    notify([](CursorListener& l) { l.cursorReset(); });
    notify([this](CursorListener& l) { l.currentRowChanged(m_row); });
}

template <class Call>
void Cursor::notify(Call&& call)
{
    if (m_disabled > 0)
        return;
    // Iterates over a copy so that a listener may add or remove listeners while being called.
    for (CursorListener* listener : std::vector<CursorListener*>(m_listeners))
        call(*listener);
}

} // namespace store
