#pragma once

#include <QWizardPage>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace app {

class ExportWizard;

// The options of the chosen format: the title row for every format, and
// for text files the layout, separator, text qualifier, record end and
// character set.
class ExportOptionsPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit ExportOptionsPage(ExportWizard& wizard);

    void initializePage() override;

    QCheckBox* titles;
    QGroupBox* textGroup;
    QRadioButton* delimited;
    QRadioButton* fixedWidth;
    QComboBox* delimiter;
    QLineEdit* otherDelimiter;
    QComboBox* qualifier;
    QComboBox* recordEnd;
    QComboBox* encoding;
    QLabel* note;

private:
    void takeOptions();

    ExportWizard& m_wizard;
    bool m_showing = false;
};

} // namespace app
