#pragma once

#include "app/importwizard/SourcePreview.h"
#include "exchange/RowConverter.h"

#include <QAbstractTableModel>
#include <memory>

namespace store {
class Cursor;
}

namespace app {

// The preview rows as the import would store them: one column per mapped
// field. A value that cannot be taken over is shown red, with the reason.
class ConvertedPreviewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // Converts `preview` with `settings`' mapping and formats into the fields
    // of `target`; false with the reason when the mapping does not fit.
    bool convert(const store::Cursor& target, const SourcePreview& preview,
                 const exchange::ImportSettings& settings, std::string& error);
    // The cells that cannot be converted.
    int faultCount() const { return m_faults; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Value
    {
        QString text;
        QString reason; // empty: converted
        bool number = false;
    };

    QString shown(const exchange::Cell& value, store::FieldType type) const;

    std::vector<QString> m_headers;
    std::vector<QString> m_places;
    std::vector<std::vector<Value>> m_rows;
    int m_faults = 0;
};

} // namespace app
