/*
 * Builds a read-only table of the preview rows as they would be stored, one column per mapped
 * target field. convert clears everything and prepares a RowConverter from the mapping and the
 * source titles, then converts each preview row cell by cell, keeping either the shown value or
 * the raw source text with its reason. It counts the faults as it goes, and the view reads that
 * count afterwards. data turns the stored values into display text, tooltip, colours and
 * alignment, and headerData names the fields across the top and the source places down the side.
 */
#include "app/importwizard/ConvertedPreviewModel.h"

#include "app/importwizard/WizardTexts.h"
#include "exchange/SheetRowStream.h"
#include "filecreation/DisplayLocale.h"
#include "store/Cursor.h"

#include <QBrush>
#include <QColor>
#include <QDate>

namespace app {

bool ConvertedPreviewModel::convert(const store::Cursor& target, const SourcePreview& preview,
                                    const exchange::ImportSettings& settings, std::string& error)
{
    // The reset brackets the clearing and the refill, and endResetModel runs even when prepare
    // fails, so a mapping that does not fit leaves an empty table instead of stale rows.
    beginResetModel();
    m_headers.clear();
    m_places.clear();
    m_rows.clear();
    m_faults = 0;
    exchange::RowConverter converter(settings.formats);
    // When prepare fails, no header or row is added and `error` carries the reason back to the
    // caller.
    const bool prepared = converter.prepare(target, settings.mapping, preview.titles, error);
    if (prepared) {
        for (std::size_t i = 0; i < converter.columnCount(); ++i) {
            const std::string& field = converter.column(i).field;
            // An empty display label falls back to the raw field name.
            const std::string label = target.displayLabel(field);
            m_headers.push_back(fromStd(label.empty() ? field : label));
        }
        for (std::size_t r = 0; r < preview.rows.size(); ++r) {
            const exchange::SourceRow& row = preview.rows[r];
            // m_places runs parallel to m_rows by index and feeds the vertical header; each
            // preview row needs its own entry in preview.places.
            m_places.push_back(fromStd(preview.places[r]));
            std::vector<Value> values;
            for (std::size_t i = 0; i < converter.columnCount(); ++i) {
                exchange::Cell result;
                std::string reason;
                if (converter.convertColumn(i, row, result, reason)) {
                    // A converted cell keeps no reason, which marks it as converted. Its text
                    // comes from shown() with the target field's type, and its number flag is set
                    // for numbers and dates so data() right-aligns them.
                    values.push_back({shown(result, target.fieldInfo(converter.fieldIndex(i)).type),
                                      {},
                                      result.kind == exchange::Cell::Kind::Number ||
                                          result.kind == exchange::Cell::Kind::Date});
                } else {
                    // A failed cell shows the raw text of the source column the mapping points at.
                    // A row shorter than that index gets an empty Cell instead of being read past
                    // its end, and each failure adds one to m_faults.
                    const auto column = static_cast<std::size_t>(converter.column(i).index);
                    const exchange::Cell source =
                        column < row.cells.size() ? row.cells[column] : exchange::Cell();
                    values.push_back({fromStd(exchange::cellText(source)), fromStd(reason)});
                    ++m_faults;
                }
            }
            m_rows.push_back(std::move(values));
        }
    }
    endResetModel();
    return prepared;
}

QString ConvertedPreviewModel::shown(const exchange::Cell& value, store::FieldType type) const
{
    const QLocale locale = filecreation::displayLocale();
    switch (value.kind) {
    case exchange::Cell::Kind::Empty:
        return {};
    case exchange::Cell::Kind::Text:
        return fromStd(value.text);
    case exchange::Cell::Kind::Number:
        // Any nonzero number in a Boolean field reads as True, zero as False. Other numbers get
        // two decimals in the display locale's notation, e.g. 1234.5 shows as 1234.50 with that
        // locale's separators.
        return type == store::FieldType::Boolean
                   ? (value.number != 0 ? tx("Wahr", "True") : tx("Falsch", "False"))
                   : locale.toString(value.number, 'f', 2);
    case exchange::Cell::Kind::Date:
        // Dates use the same cellText as the raw text of a failed cell.
        return fromStd(exchange::cellText(value));
    }
    return {};
}

int ConvertedPreviewModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat, so a valid parent, which asks for children, gets none.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ConvertedPreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_headers.size());
}

QVariant ConvertedPreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // The index comes from this model, and every row holds one Value per header, so both
    // subscripts stay in range.
    const Value& value =
        m_rows[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
    const bool fault = !value.reason.isEmpty();
    switch (role) {
    case Qt::DisplayRole:
        return value.text;
    case Qt::ToolTipRole:
        return fault ? value.reason : QVariant();
    case Qt::BackgroundRole:
        // Faults get a light red background with dark red text; converted cells return no value,
        // so the view's defaults apply.
        return fault ? QBrush(QColor(255, 205, 205)) : QVariant();
    case Qt::ForegroundRole:
        return fault ? QBrush(QColor(160, 0, 0)) : QVariant();
    case Qt::TextAlignmentRole:
        return value.number ? QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return {};
    }
}

QVariant ConvertedPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Other roles and negative sections are left to the base class.
    if (role != Qt::DisplayRole || section < 0)
        return QAbstractTableModel::headerData(section, orientation, role);
    const auto i = static_cast<std::size_t>(section);
    if (orientation == Qt::Horizontal)
        return i < m_headers.size() ? m_headers[i] : QVariant();
    // Rows are labelled with their place in the source; a section beyond the stored places gets no
    // label.
    return i < m_places.size() ? m_places[i] : QVariant();
}

} // namespace app
