/*
 * Runs one import by converting each source row with the RowConverter and writing it into the
 * store's Import_tt cursor. For modes that only add rows the writes go through a BulkLoad; for
 * modes that match rows they go row by row through apply. run calls prepare before anything else,
 * which checks the cursor and mapping and turns the key field names into converter column
 * positions. Inside one transaction it then opens the load or indexes the existing rows by key.
 * Each converted row lands in m_converted, which keyOfConverted and both writeConverted read, so
 * convertRow must come first. Any failure throws and skips the commit, a cancel rolls back, and
 * both cursors are refreshed at every end.
 */
#include "exchange/ImportRun.h"

#include "exchange/ExchangeTexts.h"
#include "store/BulkLoad.h"
#include "store/Money.h"
#include "store/PaymentStore.h"
#include "store/Transaction.h"

#include <optional>
#include <stdexcept>

namespace exchange {

namespace {

// Ends a run; the transaction that is left undone restores the transfers.
struct RunFailure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// One key part, the same for a stored value and a converted cell that a user
// would call equal: amounts in whole units of 1/10,000, dates by their day.
std::string keyPart(const Cell& cell)
{
    // Each kind gets its own one-letter prefix, so the text "5" and the amount 5 never give the
    // same part. Numbers go through Money units, so a stored amount and a converted double that
    // round alike compare equal.
    switch (cell.kind) {
    case Cell::Kind::Text:
        return "s" + cell.text;
    case Cell::Kind::Number:
        return "m" + std::to_string(store::Money::fromDouble(cell.number).units());
    case Cell::Kind::Date:
        // A zero date gives the same part as an empty cell, so an empty stored date matches an
        // empty source cell.
        return cell.date == 0 ? std::string("-")
                              : "d" + std::to_string(static_cast<long long>(cell.date));
    case Cell::Kind::Empty:
        break;
    }
    return "-";
}

// Reads one scanned stored value as the kind of Cell the converter produces, so keyPart sees both
// sides alike. Currency and Float are read as money and then as double, Date as a date, and every
// other type as text. A null value becomes an empty cell.
Cell storedCell(const store::ScannedRow& row, std::size_t i, store::FieldType type)
{
    if (store::isNull(row[i]))
        return Cell();
    switch (type) {
    case store::FieldType::Currency:
    case store::FieldType::Float:
        return Cell::fromNumber(row.asMoney(i).toDouble());
    case store::FieldType::Date:
        return Cell::fromDate(row.asDate(i));
    default:
        return Cell::fromText(row.text(i));
    }
}

} // namespace

// m_converter is built from m_settings.formats, which works because m_settings is declared, and so
// initialised, before m_converter.
ImportRun::ImportRun(store::PaymentStore& store, ImportSettings settings)
    : m_store(store), m_target(store.Import_tt), m_settings(std::move(settings)),
      m_converter(m_settings.formats)
{}

// Fills m_keyColumns for the modes that match rows. On false, error holds the reason and nothing
// has been written.
bool ImportRun::prepare(const RowStream& rows, std::string& error)
{
    if (!m_target.isOpen()) {
        error = choose("Die Zahlungen sind nicht geöffnet.", "The transfers are not open.");
        return false;
    }
    // From here on the converter's column positions are what m_keyColumns refers to.
    if (!m_converter.prepare(m_target, m_settings.mapping, rows.titles(), error))
        return false;
    m_keyColumns.clear();
    if (!needsKeyFields(m_settings.mode))
        return true;
    if (m_settings.keyFields.empty()) {
        error = choose("Diese Importart braucht die Felder, an denen Zeilen verglichen werden.",
                       "This import mode needs the fields by which rows match.");
        return false;
    }
    // A key field must be fed by one of the converter's columns, because a source row's key is
    // built from converted values only. The search takes the first column that writes to the
    // field.
    for (const std::string& key : m_settings.keyFields) {
        const int index = m_target.fieldIndex(key);
        std::size_t position = 0;
        while (position < m_converter.columnCount() && m_converter.fieldIndex(position) != index)
            ++position;
        // A name the target does not know (index below 0) fails here just like a known field that
        // no column fills.
        if (index < 0 || position == m_converter.columnCount()) {
            error =
                choose("Das Vergleichsfeld %1 wird aus keiner Spalte der Quelle gefüllt.",
                       "The field %1 by which rows match is not filled from the source.", {key});
            return false;
        }
        m_keyColumns.push_back(position);
    }
    return true;
}

// Indexes every stored row by its key. The key fields are scanned in the order of m_keyColumns, so
// the parts come in the same order as in keyOfConverted. Several stored rows may share one key,
// and each keeps its row id in that key's list.
void ImportRun::indexExistingRows()
{
    m_rowsByKey.clear();
    std::vector<int> fields;
    std::vector<store::FieldType> types;
    for (std::size_t position : m_keyColumns) {
        fields.push_back(m_converter.fieldIndex(position));
        types.push_back(m_target.fieldInfo(m_converter.fieldIndex(position)).type);
    }
    m_target.scan(fields, [&](const store::ScannedRow& row) {
        std::string key;
        for (std::size_t i = 0; i < row.size(); ++i)
            key += keyPart(storedCell(row, i, types[i])) + '\x1F';
        m_rowsByKey[key].push_back(row.rowId());
    });
}

// Same form as the stored keys; it reads m_converted, so it is only meaningful after convertRow.
std::string ImportRun::keyOfConverted() const
{
    std::string key;
    for (std::size_t position : m_keyColumns)
        key += keyPart(m_converted[position]) + '\x1F';
    return key;
}

// Writes each converted cell into the field its converter column feeds, at the cursor's current
// row. The caller has already put that row into edit or append state.
void ImportRun::writeConverted()
{
    for (std::size_t i = 0; i < m_converted.size(); ++i) {
        const store::Field field = m_target.field(m_converter.fieldIndex(i));
        const Cell& value = m_converted[i];
        switch (value.kind) {
        case Cell::Kind::Empty:
            field.clear();
            break;
        case Cell::Kind::Text:
            field.setString(value.text);
            break;
        case Cell::Kind::Number:
            field.setFloat(value.number);
            break;
        case Cell::Kind::Date:
            field.setDate(value.date);
            break;
        }
    }
    // post stores the row before the caller moves on to another row id.
    m_target.post();
}

// Slot i is the i-th field given to the load, which run builds in converter column order, so it
// matches converted cell i.
void ImportRun::writeConverted(store::BulkLoad& load)
{
    for (std::size_t i = 0; i < m_converted.size(); ++i) {
        const Cell& value = m_converted[i];
        switch (value.kind) {
        case Cell::Kind::Empty:
            load.clear(i);
            break;
        case Cell::Kind::Text:
            load.setText(i, value.text);
            break;
        case Cell::Kind::Number:
            load.setFloat(i, value.number);
            break;
        case Cell::Kind::Date:
            load.setDate(i, value.date);
            break;
        }
    }
    load.insert();
}

// Acts on one converted row by mode. Update and UpdateOrAppend overwrite every matching row,
// Delete removes every matching row, and UpdateOrAppend and AppendNew add a row when none matches.
// Any other case, such as Update with no match or AppendNew with a match, leaves the table as it
// is.
void ImportRun::apply(ImportResult& result)
{
    const ImportMode mode = m_settings.mode;
    const std::string key = keyOfConverted();
    const auto found = m_rowsByKey.find(key);
    // A key that is present but holds no row ids counts as no match.
    const bool matches = found != m_rowsByKey.end() && !found->second.empty();
    if (matches && (mode == ImportMode::Update || mode == ImportMode::UpdateOrAppend)) {
        for (long long rowId : found->second) {
            m_target.moveTo(m_target.rowOfId(rowId));
            m_target.edit();
            writeConverted();
            ++result.updated;
        }
    } else if (matches && mode == ImportMode::Delete) {
        for (long long rowId : found->second) {
            m_target.moveTo(m_target.rowOfId(rowId));
            m_target.remove();
            ++result.deleted;
        }
        // Dropping the key makes a later source row with the same key find nothing, so it does not
        // try to reach rows already removed.
        m_rowsByKey.erase(found);
    } else if (!matches && (mode == ImportMode::UpdateOrAppend || mode == ImportMode::AppendNew)) {
        // The new row counts as present for the rows that follow it.
        m_target.append();
        writeConverted();
        // Recorded after post, so under UpdateOrAppend a later duplicate updates this new row, and
        // under AppendNew it is skipped.
        m_rowsByKey[key].push_back(m_target.currentRowId());
        ++result.appended;
    }
}

// Any cursor left in edit or insert state is cancelled first so that refresh can reread the rows.
// Closed cursors are skipped.
void ImportRun::refreshCursors()
{
    for (store::Cursor* cursor : {&m_store.Import_tt, &m_store.Zahlung_tt}) {
        if (!cursor->isOpen())
            continue;
        if (cursor->state() != store::CursorState::Browse)
            cursor->cancel();
        cursor->refresh();
    }
}

ImportResult ImportRun::run(RowStream& rows, const ImportProgress& progress)
{
    ImportResult result;
    std::string error;
    // prepare runs before the transaction opens, so a setup error writes nothing, yet the cursors
    // are still refreshed.
    if (!prepare(rows, error)) {
        result.status = ImportResult::Status::Failed;
        result.message = error;
        refreshCursors();
        return result;
    }
    try {
        // Pending edits are stored before the transaction starts, so a rollback of this run does
        // not take them with it.
        m_store.PostPendingEdits();
        store::Transaction transaction(m_store.connection);
        m_target.refresh();
        // Copy and append only add rows: they go in past the cursor, with
        // the indexes built once at the end.
        std::optional<store::BulkLoad> load;
        if (!needsKeyFields(m_settings.mode)) {
            std::vector<int> fields;
            for (std::size_t i = 0; i < m_converter.columnCount(); ++i)
                fields.push_back(m_converter.fieldIndex(i));
            load.emplace(m_target, std::move(fields));
            // Copy clears the table inside the transaction, so a failed or cancelled copy keeps
            // the old rows.
            if (m_settings.mode == ImportMode::Copy)
                load->removeAllRows();
        } else {
            // Matching modes need the whole key index before the first source row.
            indexExistingRows();
        }

        SourceRow row;
        long long read = 0;
        bool cancelled = false;
        for (;;) {
            // The first call gets 0. Because the check comes before next, progress is also asked
            // once after the last row.
            if (progress && !progress(read)) {
                cancelled = true;
                break;
            }
            if (!rows.next(row))
                break;
            ++read;
            // One row that cannot be converted ends the whole run as Failed.
            if (!m_converter.convertRow(rows, row, m_converted, error))
                throw RunFailure(error);
            if (load) {
                writeConverted(*load);
                // In Copy mode too, every bulk-loaded row counts as appended.
                ++result.appended;
            } else {
                apply(result);
            }
        }
        // This is checked before the cancel is handled, so a source error reported by then makes
        // the run Failed rather than Cancelled.
        if (!rows.error().empty())
            throw RunFailure(rows.error());
        if (cancelled) {
            transaction.rollback();
            // Counts are reset because no row of the run remains.
            result = ImportResult();
            result.status = ImportResult::Status::Cancelled;
        } else {
            if (load)
                load->finish();
            transaction.commit();
        }
    } catch (const std::exception& e) {
        // The transaction has been rolled back on the way here.
        result = ImportResult();
        result.status = ImportResult::Status::Failed;
        // The message is the conversion error, the source's error, or the text of any other
        // exception thrown inside the try.
        result.message = e.what();
    }
    refreshCursors();
    return result;
}

} // namespace exchange
