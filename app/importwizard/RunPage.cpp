/*
 * Last page of the import wizard: it summarises the specification, saves it under a name, runs the
 * import and shows the outcome. initializePage writes an HTML summary into the summary label,
 * adding a warning when Copy would replace stored transfers, offers the saved specification names
 * and clears any earlier result. startImport opens the source and runs exchange::ImportRun on the
 * wizard's data under a modal progress dialog with a cancel button. showResult words and colours
 * the outcome, sets m_imported only after a successful run and emits completeChanged, which lets
 * isComplete enable finishing.
 */
#include "app/importwizard/RunPage.h"

#include "app/importwizard/ImportWizard.h"
#include "app/importwizard/WizardTexts.h"
#include "exchange/SpecificationStore.h"
#include "filecreation/DisplayLocale.h"
#include "store/PaymentStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>

namespace app {

namespace {

// Short mode label for the summary; Copy, and any value not listed, ends at the Copy label after
// the switch.
QString modeText(exchange::ImportMode mode)
{
    switch (mode) {
    case exchange::ImportMode::Append:
        return tx("Anfügen", "Append");
    case exchange::ImportMode::Update:
        return tx("Aktualisieren", "Update");
    case exchange::ImportMode::UpdateOrAppend:
        return tx("Aktualisieren oder anfügen", "Update or append");
    case exchange::ImportMode::Delete:
        return tx("Löschen", "Delete");
    case exchange::ImportMode::AppendNew:
        return tx("Nur neue anfügen", "Append new only");
    case exchange::ImportMode::Copy:
        break;
    }
    return tx("Kopieren", "Copy");
}

} // namespace

RunPage::RunPage(ImportWizard& wizard)
    : WizardRunPage(tx("Als Importspezifikation speichern", "Save as import specification"),
                    tx("Import starten", "Start the import")),
      m_wizard(wizard)
{
    setTitle(tx("Import", "Import"));
    setSubTitle(tx("Der Import übernimmt alle Zeilen oder keine: Bricht er ab, bleiben die "
                   "Zahlungen, wie sie waren.",
                   "The import takes over every row or none: when it stops, the transfers "
                   "stay as they were."));
    connect(saveSpecification, &QPushButton::clicked, this, &RunPage::save);
    connect(start, &QPushButton::clicked, this, &RunPage::startImport);
}

void RunPage::initializePage()
{
    const exchange::ImportSpecification& spec = m_wizard.spec();
    // Count of stored transfers before any run, used only for the Copy warning below.
    const long long stored = m_wizard.data().Zahlung_tt.recordCount();
    QString text = QStringLiteral("<table>");
    const auto line = [&text](const QString& caption, const QString& value) {
        addSummaryLine(text, caption, value);
    };
    line(tx("Quelle:", "Source:"), fromStd(exchange::sourceKindLabel(spec.kind)));
    line(tx("Datei:", "File:"), fromStd(spec.file));
    using exchange::SourceKind;
    // The caption of the table line depends on the kind: row element for XML, sheet for these
    // workbook kinds, table for every other kind except Text, which has no table line.
    const bool workbook = spec.kind == SourceKind::Xlsx || spec.kind == SourceKind::Xls ||
                          spec.kind == SourceKind::Ods || spec.kind == SourceKind::Lotus ||
                          spec.kind == SourceKind::QuattroPro;
    if (spec.kind == SourceKind::Xml)
        line(tx("Element einer Zeile:", "Row element:"), fromStd(spec.table));
    else if (workbook)
        line(tx("Tabellenblatt:", "Sheet:"), fromStd(spec.table));
    else if (spec.kind != SourceKind::Text)
        line(tx("Tabelle:", "Table:"), fromStd(spec.table));
    // This counts the mapping entries, one per mapped field.
    line(tx("Zugeordnete Felder:", "Mapped fields:"),
         QString::number(spec.settings.mapping.size()));
    line(tx("Importart:", "Import mode:"), modeText(spec.settings.mode));
    text += QStringLiteral("</table>");
    // The warning appears only when Copy would replace at least one transfer, e.g. with 120
    // stored: "All 120 stored transfers are replaced by the imported ones."
    if (spec.settings.mode == exchange::ImportMode::Copy && stored > 0)
        text += QStringLiteral("<p><b>%1</b></p>")
                    .arg(tx("Alle %1 vorhandenen Zahlungen werden durch die importierten ersetzt.",
                            "All %1 stored transfers are replaced by the imported ones.")
                             .arg(stored));
    summary->setText(text);

    // The names are read from the specification folder each time the page is shown, so saving or
    // deleting on other pages is reflected.
    offerNames(exchange::SpecificationStore(m_wizard.specificationFolder().toStdString()).names());
    result->clear();
    // Coming back to this page requires a new run before the wizard can finish.
    m_imported = false;
    start->setEnabled(true);
}

void RunPage::save()
{
    // Saving is delegated with a store on the wizard's specification folder, the current
    // specification, the question asked when the name exists and the text shown once saved.
    saveUnderTypedName(exchange::SpecificationStore(m_wizard.specificationFolder().toStdString()),
                       m_wizard.spec(),
                       tx("Die Importspezifikation „%1“ gibt es schon. Ersetzen?",
                          "The import specification \"%1\" exists. Replace it?"),
                       tx("Die Importspezifikation „%1“ ist gespeichert.",
                          "The import specification \"%1\" is saved."));
}

void RunPage::startImport()
{
    exchange::ImportResult outcome;
    std::string error;
    std::unique_ptr<exchange::RowStream> rows = exchange::openSource(m_wizard.spec(), error);
    // A source that cannot be opened is reported as a failed run with the opener's message, before
    // any progress dialog appears.
    if (!rows) {
        outcome.status = exchange::ImportResult::Status::Failed;
        outcome.message = error;
        showResult(outcome);
        return;
    }
    QProgressDialog progress(this);
    progress.setWindowTitle(QStringLiteral("Importiere..."));
    progress.setLabelText(tx("Zeilen werden gelesen...", "Reading rows..."));
    progress.setCancelButtonText(tx("Abbrechen", "Cancel"));
    // A range of 0 to 0 makes QProgressDialog show a busy indicator instead of a percentage.
    progress.setRange(0, 0); // the number of rows is not known before the end
    // A minimum duration of 0 shows the dialog at once instead of after its default delay.
    progress.setMinimumDuration(0);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.show();
    QElapsedTimer sinceShown;
    sinceShown.start();
    // Called by the run with the number of rows read so far. At most once per 50 ms it updates the
    // label and processes events so the dialog repaints and a click on Cancel registers; its
    // result turns false once Cancel has been pressed.
    const auto report = [&](long long read) {
        if (sinceShown.elapsed() >= 50) {
            progress.setLabelText(tx("%1 Zeilen gelesen", "%1 rows read")
                                      .arg(filecreation::displayLocale().toString(read)));
            QApplication::processEvents();
            sinceShown.restart();
        }
        return !progress.wasCanceled();
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The run executes on this thread inside this call; the wait cursor stays until it returns, on
    // every outcome.
    outcome = exchange::ImportRun(m_wizard.data(), m_wizard.runSettings()).run(*rows, report);
    QApplication::restoreOverrideCursor();
    progress.close();
    showResult(outcome);
}

void RunPage::showResult(const exchange::ImportResult& outcome)
{
    using Status = exchange::ImportResult::Status;
    // Read after the run, so it is the number of transfers the list holds now.
    const long long stored = m_wizard.data().Zahlung_tt.recordCount();
    switch (outcome.status) {
    case Status::Imported: {
        const QLocale locale = filecreation::displayLocale();
        QString text = tx("%1 Zahlungen importiert.", "%1 transfers imported.")
                           .arg(locale.toString(outcome.appended));
        // For modes that compare with stored transfers the text counts added, updated and deleted
        // transfers; otherwise only the imported ones.
        if (exchange::needsKeyFields(m_wizard.spec().settings.mode))
            text = tx("%1 angefügt, %2 aktualisiert, %3 gelöscht.",
                      "%1 added, %2 updated, %3 deleted.")
                       .arg(locale.toString(outcome.appended), locale.toString(outcome.updated),
                            locale.toString(outcome.deleted));
        text += QLatin1Char(' ') +
                tx("Die Liste enthält jetzt %1 Zahlungen.", "The list now holds %1 transfers.")
                    .arg(locale.toString(stored));
        result->setStyleSheet(QStringLiteral("color: #006000"));
        result->setText(text);
        // Only a successful run marks the page complete and records the run with the wizard.
        m_imported = true;
        m_wizard.recordCompletedRun();
        break;
    }
    case Status::Cancelled:
        result->setStyleSheet(QStringLiteral("color: #a00000"));
        result->setText(tx("Der Import wurde abgebrochen. Die Zahlungen sind unverändert.",
                           "The import was cancelled. The transfers are unchanged."));
        break;
    case Status::Failed:
        result->setStyleSheet(QStringLiteral("color: #a00000"));
        result->setText(fromStd(outcome.message) + QLatin1Char(' ') +
                        tx("Keine Zahlung wurde geändert.", "No transfer was changed."));
        break;
    }
    // After a successful import the start button stays disabled so the same rows are not imported
    // twice; after a cancel or failure it stays usable for another try.
    start->setEnabled(!m_imported);
    // QWizard queries isComplete again on this signal and so enables finishing.
    emit completeChanged();
}

bool RunPage::isComplete() const
{
    return m_imported;
}

} // namespace app
