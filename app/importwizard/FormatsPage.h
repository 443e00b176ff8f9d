#pragma once

#include <QWizardPage>

class QComboBox;
class QLabel;
class QLineEdit;

namespace app {

class ConvertedPreviewView;
class ImportWizard;

// How the source spells dates, amounts and yes/no. Empty separators are the
// system's, shown as placeholders.
class FormatsPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit FormatsPage(ImportWizard& wizard);

    void initializePage() override;
    bool validatePage() override;

    QComboBox* dateOrder;
    QLineEdit* decimal;
    QLineEdit* thousands;
    QLineEdit* currency;
    QLineEdit* trueText;
    QLineEdit* falseText;
    QLabel* error;
    ConvertedPreviewView* converted;

private:
    void takeFormats();

    ImportWizard& m_wizard;
    bool m_showing = false;
};

} // namespace app
