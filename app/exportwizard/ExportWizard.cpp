/*
 * Builds the export wizard, which holds the specification the pages edit. It fills in a default
 * target file when the specification has none and registers the four pages under their ids.
 */
#include "app/exportwizard/ExportWizard.h"

#include "app/exportwizard/ColumnsPage.h"
#include "app/exportwizard/ExportOptionsPage.h"
#include "app/exportwizard/ExportRunPage.h"
#include "app/exportwizard/FormatPage.h"
#include "app/importwizard/WizardTexts.h"

#include <QDir>
#include <QStandardPaths>

namespace app {

QString defaultExportTarget()
{
    // Falls back to the home folder when the documents location is unknown or does not exist; the
    // file name is always SMExport.TXT.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("SMExport.TXT"));
}

ExportWizard::ExportWizard(const char* objectName, store::PaymentStore& data,
                           std::vector<exchange::ExportColumn> columns,
                           const exchange::ExportSpecification& start,
                           const QString& specificationFolder, const QString& dataDirectory,
                           QWidget* parent)
    : QWizard(parent), m_data(data), m_columns(std::move(columns)), m_spec(start),
      m_specificationFolder(specificationFolder), m_dataDirectory(dataDirectory)
{
    setObjectName(QLatin1String(objectName));
    setWindowTitle(tx("Export der Zahlungsverkehrsdaten", "Export of payment data"));
    setWizardStyle(QWizard::ModernStyle);
    setOption(QWizard::NoBackButtonOnStartPage);
    setButtonText(QWizard::BackButton, tx("< Zurück", "< Back"));
    setButtonText(QWizard::NextButton, tx("Weiter >", "Next >"));
    setButtonText(QWizard::FinishButton, tx("Fertig", "Finish"));
    setButtonText(QWizard::CancelButton, tx("Abbrechen", "Cancel"));
    // This is done before the pages exist, so the format page shows a target on first entry.
    if (m_spec.file.empty())
        m_spec.file = defaultExportTarget().toStdString();

    // QWizard walks pages in ascending id by default, so the enum's order is the page order.
    setPage(FormatPageId, new FormatPage(*this));
    setPage(OptionsPageId, new ExportOptionsPage(*this));
    setPage(ColumnsPageId, new ColumnsPage(*this));
    setPage(RunPageId, new ExportRunPage(*this));
    resize(760, 560);
}

void ExportWizard::recordCompletedRun()
{
    m_completed = true;
    // A value copy, so later edits to m_spec in a reopened wizard do not change what the last run
    // recorded.
    m_completedSpec = m_spec;
}

} // namespace app
