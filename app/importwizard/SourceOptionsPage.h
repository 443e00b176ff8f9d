#pragma once

#include <QWizardPage>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTableView;

namespace app {

class ImportWizard;
class SourcePreviewModel;

// The options of the chosen source (the sheet, table or row element; for
// text files separator, quote, encoding or column starts; rows to skip and
// the title row) with a preview that is read again on every change.
class SourceOptionsPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit SourceOptionsPage(ImportWizard& wizard);

    void initializePage() override;
    bool isComplete() const override;

    QLabel* tableLabel;
    QComboBox* table;
    QGroupBox* textGroup;
    QRadioButton* delimited;
    QRadioButton* fixedWidth;
    QComboBox* delimiter;
    QLineEdit* otherDelimiter;
    QComboBox* quote;
    QLineEdit* columnStarts;
    QLabel* encodingLabel;
    QComboBox* encoding;
    QLabel* skipLabel;
    QSpinBox* skip;
    QCheckBox* titleRow;
    QTableView* preview;
    QLabel* error;

private:
    void showSpecification();
    void takeOptions();
    void showPreview();

    ImportWizard& m_wizard;
    SourcePreviewModel* m_model;
    bool m_showing = false;
};

} // namespace app
