#pragma once

#include "exchange/ImportRun.h"

#include <QWizardPage>

class QComboBox;
class QLabel;
class QPushButton;

namespace app {

class ImportWizard;

// The last page: what will happen, the saving of the specification, the
// run with its progress, and its result. The wizard can be finished once a
// run has imported; after a failure the pages before can be changed and
// the run started again.
class RunPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit RunPage(ImportWizard& wizard);

    void initializePage() override;
    bool isComplete() const override;

    // Runs the import as the start button does.
    void startImport();

    QLabel* summary;
    QComboBox* specificationName;
    QPushButton* saveSpecification;
    QPushButton* start;
    QLabel* result;

private:
    void save();
    void showResult(const exchange::ImportResult& outcome);

    ImportWizard& m_wizard;
    bool m_imported = false;
};

} // namespace app
