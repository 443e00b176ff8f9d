/*
 * Runs the export described by the wizard's specification and reports its outcome on the final
 * page. initializePage builds a summary, offers saved specification names and resets the run. The
 * start button calls startExport, which writes to the clipboard through writeClipboard or to the
 * target through writeTarget; each returns an empty string on success or a message. showResult
 * then shows the message, records the run in the wizard and sets m_written, which isComplete
 * returns, so the page counts as complete only after a successful write.
 */
#include "app/exportwizard/ExportRunPage.h"

#include "app/Desktop.h"
#include "app/Dialogs.h"
#include "app/exportwizard/ExportWizard.h"
#include "app/importwizard/WizardTexts.h"
#include "exchange/export/ExportRun.h"
#include "filecreation/DisplayLocale.h"
#include "store/PaymentStore.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>

namespace app {

namespace {

using exchange::ExportFormat;

// This always uses the German texts, the same call FormatPage uses for its list and filter.
QString label(ExportFormat format)
{
    return fromStd(exchange::exportFormatLabel(format, exchange::germanTexts()));
}

} // namespace

ExportRunPage::ExportRunPage(ExportWizard& wizard)
    : WizardRunPage(tx("Als Exportspezifikation speichern", "Save as export specification"),
                    tx("Export starten", "Start the export")),
      m_wizard(wizard)
{
    setTitle(tx("Export", "Export"));
    setSubTitle(tx("Alle Zahlungen werden in der Reihenfolge der Liste geschrieben, markierte "
                   "wie unmarkierte.",
                   "Every transfer is written in the order of the list, marked or not."));
    connect(saveSpecification, &QPushButton::clicked, this, &ExportRunPage::save);
    connect(start, &QPushButton::clicked, this, &ExportRunPage::startExport);
}

void ExportRunPage::initializePage()
{
    const exchange::ExportSpecification& spec = m_wizard.spec();
    QString text = QStringLiteral("<table>");
    const auto line = [&text](const QString& caption, const QString& value) {
        addSummaryLine(text, caption, value);
    };
    line(tx("Format:", "Format:"), label(spec.format));
    // The file line appears only for formats that write a file, matching when the file field is
    // enabled on the format page.
    if (exchange::writesFile(spec.format))
        line(tx("Datei:", "File:"), QDir::toNativeSeparators(fromStd(spec.file)));
    line(tx("Spalten:", "Columns:"), QString::number(spec.columns.size()));
    line(tx("Zahlungen:", "Transfers:"),
         filecreation::displayLocale().toString(m_wizard.data().Zahlung_tt.recordCount()));
    text += QStringLiteral("</table>");
    summary->setText(text);

    offerNames(
        exchange::ExportSpecificationStore(m_wizard.specificationFolder().toStdString()).names());
    // Entering the page again clears the last result and reopens the start button, so each visit
    // needs a new run before the page is complete.
    result->clear();
    m_written = false;
    start->setEnabled(true);
}

void ExportRunPage::save()
{
    saveUnderTypedName(
        exchange::ExportSpecificationStore(m_wizard.specificationFolder().toStdString()),
        m_wizard.spec(),
        tx("Die Exportspezifikation „%1“ gibt es schon. Ersetzen?",
           "The export specification \"%1\" exists. Replace it?"),
        tx("Die Exportspezifikation „%1“ ist gespeichert.",
           "The export specification \"%1\" is saved."));
}

QString ExportRunPage::writeTarget(long long& rows)
{
    const exchange::ExportSpecification& spec = m_wizard.spec();
    std::vector<exchange::ExportColumn> columns;
    std::string error;
    // The specification's field names are turned into columns of the set; a failure returns
    // chooseColumns's message before any writer is made.
    if (!exchange::chooseColumns(m_wizard.columnSet(), spec.columns, columns, error))
        return fromStd(error);
    std::unique_ptr<exchange::TableWriter> writer = exchange::makeWriter(spec.format, spec.options);
    const exchange::ExportResult written =
        exchange::ExportRun(m_wizard.data().Zahlung_tt, columns)
            .toFile(*writer, spec.file, m_wizard.dataDirectory().toStdString());
    // rows is set from the result even when the write fails; startExport shows it only on success.
    rows = written.rows;
    return written.written ? QString() : fromStd(written.message);
}

QString ExportRunPage::writeClipboard(long long& rows)
{
    // The rows as tab-separated text and as an HTML table, so that a
    // spreadsheet program takes them cell by cell.
    QTemporaryDir folder;
    std::vector<exchange::ExportColumn> columns;
    std::string error;
    if (!folder.isValid() ||
        !exchange::chooseColumns(m_wizard.columnSet(), m_wizard.spec().columns, columns, error))
        return fromStd(error);
    // A copy, so the specification keeps its own settings. Both passes are forced to UTF-8 and
    // delimited because both files are read back with fromUtf8 and pasted cell by cell.
    exchange::ExportOptions options = m_wizard.spec().options;
    options.encoding = "UTF-8";
    options.fixedWidth = false;
    QByteArray texts[2];
    const ExportFormat formats[2] = {ExportFormat::Text, ExportFormat::Html};
    // Two passes over the same rows into temporary files: index 0 gives the text flavour and index
    // 1 the HTML one; rows ends with the count of the HTML pass.
    for (int i = 0; i < 2; ++i) {
        const QString path = folder.filePath(QStringLiteral("clipboard%1").arg(i));
        std::unique_ptr<exchange::TableWriter> writer = exchange::makeWriter(formats[i], options);
        const exchange::ExportResult written =
            exchange::ExportRun(m_wizard.data().Zahlung_tt, columns)
                .toWriter(*writer, path.toStdString());
        if (!written.written)
            return fromStd(written.message);
        rows = written.rows;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return file.errorString();
        texts[i] = file.readAll();
    }
    // The clipboard takes ownership of the MIME data, so it is not deleted here; the temporary
    // folder and its files are removed when folder goes out of scope.
    auto* mime = new QMimeData;
    mime->setText(QString::fromUtf8(texts[0]));
    mime->setHtml(QString::fromUtf8(texts[1]));
    QGuiApplication::clipboard()->setMimeData(mime);
    return {};
}

void ExportRunPage::startExport()
{
    const exchange::ExportSpecification& spec = m_wizard.spec();
    long long rows = 0;
    // This runs before either write path reads Zahlung_tt.
    m_wizard.data().PostPendingEdits();
    // The wait cursor is restored before any message is shown, whichever path ran.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString failure =
        spec.format == ExportFormat::Clipboard ? writeClipboard(rows) : writeTarget(rows);
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        showResult(false, failure + QLatin1Char(' ') +
                              tx("Es wurde nichts geschrieben.", "Nothing was written."));
        return;
    }
    const QString count = filecreation::displayLocale().toString(rows);
    QString text = spec.format == ExportFormat::Clipboard
                       ? tx("%1 Zahlungen in die Zwischenablage geschrieben.",
                            "%1 transfers written to the clipboard.")
                             .arg(count)
                       : tx("%1 Zahlungen in „%2“ geschrieben.", "%1 transfers written to \"%2\".")
                             .arg(count, QDir::toNativeSeparators(fromStd(spec.file)));
    // A workbook or a document for the desktop's program goes to it.
    if (spec.format == ExportFormat::SpreadsheetProgram ||
        spec.format == ExportFormat::WordProcessor) {
        const bool sheet = spec.format == ExportFormat::SpreadsheetProgram;
        const QString type =
            sheet ? QStringLiteral(
                        "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")
                  : QStringLiteral(
                        "application/vnd.openxmlformats-officedocument.wordprocessingml.document");
        // The file is opened only when the desktop names a program for the type. If none is named
        // or opening fails, the success text gains a note, but the run still counts as written.
        if (desktop::applicationFor(type).isEmpty() ||
            !desktop::open(QUrl::fromLocalFile(fromStd(spec.file))))
            text += QLatin1Char(' ') +
                    (sheet ? tx("Es ist kein Tabellenkalkulationsprogramm installiert, das die "
                                "Arbeitsmappe öffnet.",
                                "No spreadsheet program is installed to open the workbook.")
                           : tx("Es ist keine Textverarbeitung installiert, die das Dokument "
                                "öffnet.",
                                "No word processor is installed to open the document."));
    }
    showResult(true, text);
}

void ExportRunPage::showResult(bool written, const QString& text)
{
    result->setStyleSheet(written ? QStringLiteral("color: #006000")
                                  : QStringLiteral("color: #a00000"));
    result->setText(text);
    // isComplete returns m_written. Start is disabled after a success, and completeChanged lets
    // the wizard update its Finish button.
    m_written = written;
    // recordCompletedRun snapshots the specification as it stood when written.
    if (written)
        m_wizard.recordCompletedRun();
    start->setEnabled(!written);
    emit completeChanged();
}

bool ExportRunPage::isComplete() const
{
    return m_written;
}

} // namespace app
