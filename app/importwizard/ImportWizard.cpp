/*
 * Builds the import wizard and holds the state its pages share: the specification they edit, the
 * source preview, and a copy of the last completed run. When the mode is read-only, it forces Copy
 * mode before any page is created and keeps the mode when a saved specification is applied.
 * runSettings derives a run's settings from the specification with the system's separators, and
 * reloadPreview reads the source again and signals the pages.
 */
#include "app/importwizard/ImportWizard.h"

#include "app/importwizard/FormatsPage.h"
#include "app/importwizard/MappingPage.h"
#include "app/importwizard/ModePage.h"
#include "app/importwizard/RunPage.h"
#include "app/importwizard/SourceOptionsPage.h"
#include "app/importwizard/SourcePage.h"
#include "app/importwizard/WizardTexts.h"
#include "filecreation/DisplayLocale.h"

#include <QAbstractButton>

namespace app {

ImportWizard::ImportWizard(store::PaymentStore& data, const exchange::ImportSpecification& start,
                           bool modeReadOnly, const QString& specificationFolder, QWidget* parent)
    : QWizard(parent), m_data(data), m_spec(start), m_modeReadOnly(modeReadOnly),
      m_specificationFolder(specificationFolder)
{
    setObjectName(QStringLiteral("ImportWizard"));
    setWindowTitle(tx("Import von Zahlungsverkehrsdaten", "Import of payment data"));
    setWizardStyle(QWizard::ModernStyle);
    setOption(QWizard::NoBackButtonOnStartPage);
    setOption(QWizard::HaveHelpButton, false);
    setButtonText(QWizard::BackButton, tx("< Zurück", "< Back"));
    setButtonText(QWizard::NextButton, tx("Weiter >", "Next >"));
    setButtonText(QWizard::FinishButton, tx("Fertig", "Finish"));
    setButtonText(QWizard::CancelButton, tx("Abbrechen", "Cancel"));
    if (m_modeReadOnly)
        m_spec.settings.mode = exchange::ImportMode::Copy;

    // Each page gets its PageId; QWizard visits pages in ascending id order, which sets the order
    // of the steps.
    setPage(SourcePageId, new SourcePage(*this));
    setPage(OptionsPageId, new SourceOptionsPage(*this));
    setPage(MappingPageId, new MappingPage(*this));
    setPage(FormatsPageId, new FormatsPage(*this));
    setPage(ModePageId, new ModePage(*this));
    setPage(RunPageId, new RunPage(*this));
    resize(900, 640);
}

void ImportWizard::applySpecification(const exchange::ImportSpecification& spec)
{
    // The current mode is saved before the whole specification is replaced, so that a read-only
    // Copy survives loading a saved one.
    const exchange::ImportMode mode = m_spec.settings.mode;
    m_spec = spec;
    if (m_modeReadOnly)
        m_spec.settings.mode = mode;
}

void ImportWizard::reloadPreview()
{
    m_preview = SourcePreview::read(m_spec);
    // previewChanged tells listeners to rebuild from the newly read rows.
    emit previewChanged();
}

exchange::ImportSettings ImportWizard::runSettings() const
{
    const QLocale system = filecreation::displayLocale();
    // The system's decimal point and group separator are passed as the values that fill in the
    // specification's empty separators.
    return exchange::withSeparators(m_spec.settings, system.decimalPoint().toStdString(),
                                    system.groupSeparator().toStdString());
}

void ImportWizard::recordCompletedRun()
{
    m_completed = true;
    // A full copy of the specification, so later edits in the wizard do not change what was
    // recorded.
    m_completedSpec = m_spec;
}

} // namespace app
