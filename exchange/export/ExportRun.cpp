/*
 * Walks the transfer cursor once and hands each row to a TableWriter as ExportValues, turning
 * stored fields into the kinds the writers expect. toWriter first resolves the column fields to
 * cursor indices, then calls the writer's begin, writeRow per scanned row, and finish, in that
 * order. Any failure or cancellation is thrown as Stopped and caught into a result with no rows
 * and a message. toFile wraps this around a private file beside the target, moves that file into
 * place only on success, and removes it otherwise.
 */
#include "exchange/export/ExportRun.h"

#include "dtazv/DtazvError.h"
#include "exchange/ExchangeTexts.h"
#include "filecreation/OutputFile.h"
#include "store/Cursor.h"
#include "store/ScannedRow.h"

#include <filesystem>
#include <stdexcept>

namespace exchange {

namespace {

// Ends the walk over the rows; carries the writer's reason.
struct Stopped : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The kind is chosen by the column's declared type, not by what is stored. Booleans are handled
// before the null check, so a null mark exports as false, never as Empty. An empty text and a date
// of 0 both become Empty, so writers see a single kind for every absent value.
ExportValue valueOf(const store::ScannedRow& row, std::size_t i, store::FieldType type)
{
    ExportValue value;
    const store::Value& stored = row[i];
    if (type == store::FieldType::Boolean) { // an empty mark reads as false
        value.kind = ExportValue::Kind::Boolean;
        value.flag = row.asBoolean(i);
        return value;
    }
    if (store::isNull(stored))
        return value;
    switch (type) {
    case store::FieldType::Text:
        value.text = row.text(i);
        value.kind = value.text.empty() ? ExportValue::Kind::Empty : ExportValue::Kind::Text;
        break;
    case store::FieldType::Currency:
        value.kind = ExportValue::Kind::Number;
        value.number = row.asMoney(i).toDouble();
        break;
    case store::FieldType::Float:
        value.kind = ExportValue::Kind::Number;
        value.number = row.asFloat(i);
        break;
    case store::FieldType::AutoInc:
        value.kind = ExportValue::Kind::Integer;
        // The row number is read as a float and truncated, for example 42.0 becomes 42.
        value.integer = static_cast<int64_t>(row.asFloat(i));
        break;
    case store::FieldType::Date:
        value.date = row.asDate(i);
        value.kind = value.date == 0 ? ExportValue::Kind::Empty : ExportValue::Kind::Date;
        break;
    case store::FieldType::Boolean:
        break;
    }
    return value;
}

} // namespace

ExportRun::ExportRun(const store::Cursor& transfers, std::vector<ExportColumn> columns)
    : m_transfers(transfers), m_columns(std::move(columns))
{}

ExportResult ExportRun::toWriter(TableWriter& writer, const std::string& path,
                                 const ExportProgress& progress)
{
    ExportResult result;
    try {
        // Fields are resolved before begin, so a missing field stops the run before the writer
        // opens anything.
        std::vector<int> fields;
        for (const ExportColumn& column : m_columns) {
            const int index = m_transfers.fieldIndex(column.field);
            if (index < 0)
                throw Stopped(choose("Die Zahlungen haben kein Feld %1.",
                                     "The transfers have no field %1.", {column.field}));
            fields.push_back(index);
        }
        if (!writer.begin(path, m_columns))
            throw Stopped(writer.error());
        // One buffer is reused for every row: writeRow receives the same vector each time,
        // overwritten column by column.
        ExportRow values(m_columns.size());
        m_transfers.scan(fields, [&](const store::ScannedRow& row) {
            for (std::size_t i = 0; i < m_columns.size(); ++i)
                values[i] = valueOf(row, i, m_columns[i].type);
            if (!writer.writeRow(values))
                throw Stopped(writer.error());
            ++result.rows;
            // Progress is told the count after each row that was written, so after the third row
            // it is called with 3. Answering false cancels the export.
            if (progress && !progress(result.rows))
                throw Stopped(choose("Der Export wurde abgebrochen.", "The export was cancelled."));
        });
        if (!writer.finish())
            throw Stopped(writer.error());
        result.written = true;
    } catch (const std::exception& e) {
        // The result is reset, so rows reads 0 and written is false even when some rows had
        // already gone out.
        result = ExportResult();
        result.message = e.what();
    }
    return result;
}

ExportResult ExportRun::toFile(TableWriter& writer, const std::string& target,
                               const std::string& dataDirectory, const ExportProgress& progress)
{
    ExportResult result;
    // The target is checked before anything is created. The last argument asks for English texts
    // when the German ones are not in use.
    if (const auto refused = filecreation::refusedTarget(target, dataDirectory, !germanTexts())) {
        result.message = *refused;
        return result;
    }
    std::filesystem::path file;
    try {
        file = filecreation::createPrivateFileBeside(target);
    } catch (const std::exception& e) {
        result.message = e.what();
        return result;
    }
    // The rows go into the private file; the target itself is untouched until moveIntoPlace.
    result = toWriter(writer, file.string(), progress);
    if (result.written) {
        try {
            filecreation::moveIntoPlace(file, target);
            return result;
        } catch (const std::exception& e) {
            // A failed move counts as a failed export, with the same reset to 0 rows.
            result = ExportResult();
            result.message = e.what();
        }
    }
    // This is reached on every failure after the private file was created. A removal error is
    // ignored, so it cannot replace the message that explains the failure.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return result;
}

} // namespace exchange
