#pragma once

#include <QWizardPage>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace app {

class ExportWizard;

// The first page: the format, the target file, and the saved export
// specifications.
class FormatPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit FormatPage(ExportWizard& wizard);

    void initializePage() override;
    bool validatePage() override;

    QListWidget* formats;
    QLineEdit* file;
    QPushButton* browse;
    QComboBox* specifications;
    QPushButton* loadSpecification;
    QLabel* error;

private:
    void showSpecification();
    void formatChosen();
    void chooseFile();
    void load();

    ExportWizard& m_wizard;
};

} // namespace app
