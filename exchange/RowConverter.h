#pragma once

#include "exchange/FieldMapping.h"
#include "exchange/SourceReader.h"
#include "exchange/ValueConverter.h"

#include <string>
#include <vector>

namespace store {
class Cursor;
} // namespace store

namespace exchange {

// The mapping of one source onto the fields of the import view, and the
// conversion of a source row into their values. The run and the wizard's
// preview both convert through it, so the preview shows what the run stores.
class RowConverter
{
public:
    explicit RowConverter(const ValueFormats& formats) : m_converter(formats) {}

    // Resolves `mapping` against the source's titles and the fields of
    // `target`; false with the reason when a column or field is unknown.
    bool prepare(const store::Cursor& target, const std::vector<MappedColumn>& mapping,
                 const std::vector<std::string>& titles, std::string& error);

    std::size_t columnCount() const { return m_columns.size(); }
    const ResolvedColumn& column(std::size_t i) const { return m_columns[i]; }
    // The field index in the target cursor that column `i` fills.
    int fieldIndex(std::size_t i) const { return m_fields[i].index; }

    // The value that mapped column `i` takes from `row`; false with the
    // reason ("not an amount") when the cell cannot become one.
    bool convertColumn(std::size_t i, const SourceRow& row, Cell& result,
                       std::string& reason) const;
    // Every mapped value of `row`; false with a message that names the row
    // as the user finds it in the source, the column and the value.
    bool convertRow(const RowStream& rows, const SourceRow& row, std::vector<Cell>& values,
                    std::string& error) const;

private:
    struct TargetField
    {
        int index;
        store::FieldType type;
        int width;
        std::string label;
    };

    const Cell& sourceCell(std::size_t i, const SourceRow& row) const;

    ValueConverter m_converter;
    std::vector<ResolvedColumn> m_columns;
    std::vector<TargetField> m_fields;
};

} // namespace exchange
