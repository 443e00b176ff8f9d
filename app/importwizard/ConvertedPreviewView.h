#pragma once

#include <QWidget>

class QLabel;
class QTableView;

namespace app {

class ConvertedPreviewModel;

// Widens a preview's columns to their contents, up to a width that still
// leaves room for the others.
void fitColumns(QTableView& table);
class ImportWizard;

// The preview of the rows as the import would store them, with a line that
// counts the values that cannot be taken over and names the first. The
// mapping page and the formats page each show one.
class ConvertedPreviewView : public QWidget
{
    Q_OBJECT

public:
    // `hint` follows the count of faults, such as where to set the formats.
    ConvertedPreviewView(ImportWizard& wizard, QWidget* parent, QString hint = {});

    // Converts the wizard's preview with its current settings again.
    void refresh();

    QTableView* table;
    QLabel* summary;
    ConvertedPreviewModel* model() const { return m_model; }

private:
    ImportWizard& m_wizard;
    ConvertedPreviewModel* m_model;
    QString m_hint;
};

} // namespace app
