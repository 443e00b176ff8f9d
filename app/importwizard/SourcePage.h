#pragma once

#include <QWizardPage>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace app {

class ImportWizard;

// The first page: the kind of source, its file, and the saved import
// specifications, which can be loaded and deleted here.
class SourcePage : public QWizardPage
{
    Q_OBJECT

public:
    explicit SourcePage(ImportWizard& wizard);

    void initializePage() override;
    bool validatePage() override;

    QListWidget* kinds;
    QLineEdit* file;
    QPushButton* browse;
    QComboBox* specifications;
    QPushButton* loadSpecification;
    QPushButton* deleteSpecification;
    QLabel* error;

private:
    void showSpecification();
    void fillSpecificationList(const QString& current = {});
    void chooseFile();
    void load();
    void remove();

    ImportWizard& m_wizard;
};

} // namespace app
