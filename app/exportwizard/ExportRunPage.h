#pragma once

#include "app/WizardRunPage.h"

namespace app {

class ExportWizard;

// The last page: what will be written, the saving of the specification,
// the run and its result. Nothing in the tables changes.
class ExportRunPage : public WizardRunPage
{
    Q_OBJECT

public:
    explicit ExportRunPage(ExportWizard& wizard);

    void initializePage() override;
    bool isComplete() const override;

    // Writes the file (or the clipboard) as the start button does.
    void startExport();

private:
    void save();
    // Writes the target; the message of the result, or empty on success.
    QString writeTarget(long long& rows);
    QString writeClipboard(long long& rows);
    void showResult(bool written, const QString& text);

    ExportWizard& m_wizard;
    bool m_written = false;
};

} // namespace app
