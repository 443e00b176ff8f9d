/*
 * Binds mapped source columns to target fields and turns source rows into field values. prepare
 * must run first: it resolves the mapping into m_columns and, in the same order, records each
 * column's target field in m_fields, so index i means the same column in both vectors.
 * convertColumn then reads the source cell for column i and hands it to the value converter with
 * that field's type and width. convertRow does this for every column and builds the user's message
 * on the first failure.
 */
#include "exchange/RowConverter.h"

#include "exchange/ExchangeTexts.h"
#include "exchange/SheetRowStream.h"
#include "store/Cursor.h"

#include <cctype>

namespace exchange {

namespace {

// Upper-cases only the first byte, so a place such as "row 12" can open a sentence as "Row 12"; an
// empty text comes back unchanged.
std::string capitalised(std::string text)
{
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

} // namespace

bool RowConverter::prepare(const store::Cursor& target, const std::vector<MappedColumn>& mapping,
                           const std::vector<std::string>& titles, std::string& error)
{
    // Cleared first so that a second prepare does not append to the fields of an earlier mapping.
    m_fields.clear();
    if (mapping.empty()) {
        error = choose("Keinem Feld ist eine Spalte der Quelle zugeordnet.",
                       "No source column is assigned to a field.");
        return false;
    }
    if (!resolveMapping(mapping, titles, m_columns, error))
        return false;
    for (const ResolvedColumn& column : m_columns) {
        const int index = target.fieldIndex(column.field);
        if (index < 0) {
            error = choose("Der Import kann kein Feld %1 füllen.",
                           "The import cannot fill a field %1.", {column.field});
            return false;
        }
        const store::Cursor::FieldInfo& info = target.fieldInfo(index);
        const std::string label = target.displayLabel(info.name);
        // The display label is preferred for messages; a field without one is named by its stored
        // name.
        m_fields.push_back({index, info.type, info.width, label.empty() ? info.name : label});
    }
    return true;
}

const Cell& RowConverter::sourceCell(std::size_t i, const SourceRow& row) const
{
    // A row shorter than the column's source index, for instance one whose trailing empty cells
    // were dropped, reads as this default cell.
    static const Cell empty;
    const auto index = static_cast<std::size_t>(m_columns[i].index);
    return index < row.cells.size() ? row.cells[index] : empty;
}

bool RowConverter::convertColumn(std::size_t i, const SourceRow& row, Cell& result,
                                 std::string& reason) const
{
    return m_converter.convert(sourceCell(i, row), m_fields[i].type, m_fields[i].width, result,
                               reason);
}

bool RowConverter::convertRow(const RowStream& rows, const SourceRow& row,
                              std::vector<Cell>& values, std::string& error) const
{
    // Sized to the column count before the loop, so values[i] lines up with column i even when the
    // loop stops early.
    values.resize(m_columns.size());
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        std::string reason;
        if (!convertColumn(i, row, values[i], reason)) {
            error = choose("%1, Spalte %2: Der Wert %3 ist %4 (Feld %5).",
                           "%1, column %2: the value %3 is %4 (field %5).",
                           {capitalised(rows.placeOf(row)), m_columns[i].label,
                            inQuotes(cellText(sourceCell(i, row))), reason, m_fields[i].label});
            return false;
        }
    }
    return true;
}

} // namespace exchange
