#pragma once

#include <QWizardPage>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace app {

class ConvertedPreviewView;
class ImportWizard;

// One pick per import field: the source column that fills it, or none. The
// fields are offered under their labels in the current language; below,
// the first rows as they would be stored.
class MappingPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit MappingPage(ImportWizard& wizard);

    void initializePage() override;
    bool isComplete() const override;

    // In the order of the import fields.
    std::vector<QComboBox*> columns;
    QPushButton* matchByName;
    QLabel* missing;
    ConvertedPreviewView* converted;

private:
    void takeMapping();
    void matchColumnsByName();

    ImportWizard& m_wizard;
    std::vector<QLabel*> m_labels;
    bool m_showing = false;
};

} // namespace app
