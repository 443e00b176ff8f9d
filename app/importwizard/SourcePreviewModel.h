#pragma once

#include "app/importwizard/SourcePreview.h"

#include <QAbstractTableModel>

namespace app {

// The source's first rows as they are read: one column per source column,
// titled as the mapping names it, each row headed by its place in the source.
class SourcePreviewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void setPreview(const SourcePreview* preview);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const SourcePreview* m_preview = nullptr;
};

} // namespace app
