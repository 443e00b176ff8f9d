/*
 * Presents a SourcePreview as a flat table for Qt views. Cells show their text, with numbers
 * formatted for the display locale, and their tooltip names the cell's kind. Headers carry the
 * column names and the rows' places. The model keeps only a pointer, so setPreview must be called
 * again before the preview it points at changes or goes away.
 */
#include "app/importwizard/SourcePreviewModel.h"

#include "app/importwizard/WizardTexts.h"
#include "exchange/SheetRowStream.h"
#include "filecreation/DisplayLocale.h"

namespace app {

void SourcePreviewModel::setPreview(const SourcePreview* preview)
{
    // The reset makes attached views drop and requery every count and cell, since both counts
    // change with the preview.
    beginResetModel();
    m_preview = preview;
    endResetModel();
}

int SourcePreviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_preview ? 0 : static_cast<int>(m_preview->rows.size());
}

int SourcePreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_preview ? 0 : m_preview->columnCount;
}

QVariant SourcePreviewModel::data(const QModelIndex& index, int role) const
{
    if (!m_preview || !index.isValid())
        return {};
    const auto& cells = m_preview->rows[static_cast<std::size_t>(index.row())].cells;
    const auto column = static_cast<std::size_t>(index.column());
    // A row shorter than columnCount shows empty cells in its missing columns.
    const exchange::Cell cell = column < cells.size() ? cells[column] : exchange::Cell();
    switch (role) {
    case Qt::DisplayRole:
        if (cell.kind == exchange::Cell::Kind::Number) {
            QLocale locale = filecreation::displayLocale();
            locale.setNumberOptions(QLocale::OmitGroupSeparator);
            // Numbers get 15 significant digits and no grouping, so 1234.5 shows as 1234,5 under a
            // German locale.
            return locale.toString(cell.number, 'g', 15);
        }
        return fromStd(exchange::cellText(cell));
    case Qt::ToolTipRole:
        switch (cell.kind) {
        case exchange::Cell::Kind::Number:
            return tx("Zahl", "Number");
        case exchange::Cell::Kind::Date:
            return tx("Datum", "Date");
        case exchange::Cell::Kind::Text:
            return tx("Text", "Text");
        case exchange::Cell::Kind::Empty:
            return tx("leer", "empty");
        }
        break;
    case Qt::TextAlignmentRole:
        if (cell.kind == exchange::Cell::Kind::Number || cell.kind == exchange::Cell::Kind::Date)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        break;
    default:
        break;
    }
    return {};
}

QVariant SourcePreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Any role other than display, or a missing preview, falls back to Qt's default headers.
    if (role != Qt::DisplayRole || !m_preview || section < 0)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return fromStd(m_preview->columnName(section));
    // Vertical headers are the rows' places, and sections past that list stay blank.
    if (static_cast<std::size_t>(section) < m_preview->places.size())
        return fromStd(m_preview->places[static_cast<std::size_t>(section)]);
    return {};
}

} // namespace app
