#pragma once

#include <QWizardPage>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace app {

class ImportWizard;

// The import mode, and for the modes that compare rows with the stored
// transfers the fields that must match. Shown read-only when the settings
// forbid leaving the copy mode.
class ModePage : public QWizardPage
{
    Q_OBJECT

public:
    explicit ModePage(ImportWizard& wizard);

    void initializePage() override;
    bool validatePage() override;

    // In the order of exchange::ImportMode.
    std::vector<QRadioButton*> modes;
    QGroupBox* keyGroup;
    // In the order of the import fields.
    std::vector<QCheckBox*> keys;
    QLabel* note;

private:
    void takeMode();

    ImportWizard& m_wizard;
    QButtonGroup* m_group;
    bool m_showing = false;
};

} // namespace app
