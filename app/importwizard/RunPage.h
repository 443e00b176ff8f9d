#pragma once

#include "app/WizardRunPage.h"
#include "exchange/ImportRun.h"

namespace app {

class ImportWizard;

// The last page: what will happen, the saving of the specification, the
// run with its progress, and its result. The wizard can be finished once a
// run has imported; after a failure the pages before can be changed and
// the run started again.
class RunPage : public WizardRunPage
{
    Q_OBJECT

public:
    explicit RunPage(ImportWizard& wizard);

    void initializePage() override;
    bool isComplete() const override;

    // Runs the import as the start button does.
    void startImport();

private:
    void save();
    void showResult(const exchange::ImportResult& outcome);

    ImportWizard& m_wizard;
    bool m_imported = false;
};

} // namespace app
