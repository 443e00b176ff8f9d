/*
 * Builds the column lists that an export writes from a transfer cursor's field info.
 * germanColumns() takes each stored field in the cursor's order, titled with its own name.
 * englishColumns() takes eleven named fields in a fixed order with English titles. Each column
 * keeps the field's type and width.
 */
#include "exchange/export/ExportColumn.h"

#include "store/Cursor.h"

namespace exchange {

namespace {

ExportColumn columnOf(const store::Cursor& transfers, const std::string& field, std::string title)
{
    const store::Cursor::FieldInfo& info = transfers.fieldInfo(transfers.fieldIndex(field));
    return {info.name, std::move(title), info.type, info.width};
}

} // namespace

std::vector<ExportColumn> germanColumns(const store::Cursor& transfers)
{
    std::vector<ExportColumn> columns;
    for (int i = 0; i < transfers.fieldCount(); ++i) {
        const store::Cursor::FieldInfo& info = transfers.fieldInfo(i);
        if (!info.column.empty()) // stored fields only, no computed ones
            columns.push_back({info.name, info.name, info.type, info.width});
    }
    return columns;
}

std::vector<ExportColumn> englishColumns(const store::Cursor& transfers)
{
    // Each pair is the field name, then its title; the table's order is the export's column order.
    static const char* const fields[][2] = {
        {"BIC", "BIC"},
        {"IBAN", "IBAN"},
        {"BETRAG", "Amount"},
        {"Name", "Name"},
        {"Name2", "Name2"},
        {"OrtLand", "City State"},
        {"Strasse", "Street"},
        {"Verwendungszweck1", "reason 1"},
        {"Verwendungszweck2", "reason 2"},
        {"Verwendungszweck3", "reason 3"},
        {"Verwendungszweck4", "reason 4"},
    };
    std::vector<ExportColumn> columns;
    for (const auto& [field, title] : fields)
        columns.push_back(columnOf(transfers, field, title));
    return columns;
}

} // namespace exchange
