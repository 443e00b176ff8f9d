/*
 * Provides the shared setup for workflow tests. WorkflowFixture builds a temporary data directory,
 * opens the payment store over it, wires up a writer with a fixed clock and a CreateFileWorkflow,
 * and offers helpers to add transfers, edit the ordering party and run the workflow. RecordingUi
 * stands in for the user: it returns a preset output file, records messages, proposals and
 * certificates, and hands out PDF report outputs. FileSizeLimit lets a test make writing fail as
 * on a full disk. setUpWorkflow must run before any helper.
 */
#pragma once

#include "TableFiles.h"
#include "dtazv/VekDTAZV.h"
#include "filecreation/CreateFileWorkflow.h"
#include "filecreation/Reports.h"
#include "store/PaymentStore.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <utility>
#include <vector>

// While it lives, files this process writes cannot grow beyond `bytes`: a
// write past the limit fails as it would on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // SIGXFSZ would otherwise end the process at the first write past the limit; with the
        // signal ignored, the write itself fails instead.
        std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered; the saved values are put back by the destructor.
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }
    // Not copyable, since each copy's destructor would restore the old limit.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
};

// Answers the workflow as a test wants and records what it was told.
class RecordingUi final : public filecreation::CreateFileUi
{
public:
    // The answer to the file dialog; left empty, the workflow sees a cancel.
    std::optional<std::string> file;
    QString notePdf;
    QString journalPdf;
    std::vector<std::string> messages;
    std::vector<std::string> details; // beside each message
    std::vector<std::string> proposals;
    std::vector<std::string> titles;
    std::vector<std::string> filters;
    int certificates = 0;
    // When non-zero, journalOutput installs a FileSizeLimit of this many bytes, which stays in
    // force until limit or this object is replaced.
    rlim_t reportSizeLimit = 0;
    std::unique_ptr<FileSizeLimit> limit;

    void information(const std::string& text, const std::string& detail) override
    {
        messages.push_back(text);
        details.push_back(detail);
    }
    void showCertificate(const checking::CheckResult&) override { ++certificates; }
    std::optional<std::string> chooseOutputFile(const std::string& title,
                                                const std::string& proposal,
                                                const std::vector<std::string>& shown) override
    {
        titles.push_back(title);
        filters = shown;
        proposals.push_back(proposal);
        return file;
    }
    // The PDF output is created and kept either way; the workflow receives it only when ask is
    // true, and null otherwise.
    filecreation::ReportOutput* noteOutput(bool ask) override
    {
        m_note = std::make_unique<filecreation::PdfOutput>(notePdf);
        return ask ? m_note.get() : nullptr;
    }
    filecreation::ReportOutput* journalOutput(bool ask) override
    {
        // The limit is set before the journal output is created and bounds every file the process
        // writes, not only the journal.
        if (reportSizeLimit)
            limit = std::make_unique<FileSizeLimit>(reportSizeLimit);
        m_journal = std::make_unique<filecreation::PdfOutput>(journalPdf);
        return ask ? m_journal.get() : nullptr;
    }

private:
    // Own the outputs handed out as raw pointers; each stays valid until its method is called
    // again or the UI is replaced.
    std::unique_ptr<filecreation::PdfOutput> m_note, m_journal;
};

// A data directory of its own with the tables, two bank codes, one ordering
// party ("Muster GmbH", 37040044 / 532013000), the settings' dates 11 and
// 14 December 2026, the report templates and the SEPA schema; a writer whose
// clock stands at 11 December 2026, 10:30; and a workflow over them.
class WorkflowFixture
{
protected:
    using Kind = filecreation::CreateFileWorkflow::FileKind;
    using Outcome = filecreation::CreateFileWorkflow::Outcome;
    using Values = std::vector<std::pair<const char*, const char*>>;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<store::PaymentStore> m_data;
    std::unique_ptr<dtazv::TVekDTAZV> m_writer;
    std::unique_ptr<filecreation::CreateFileWorkflow> m_workflow;
    RecordingUi m_ui;

    QString path(const QString& name) const { return m_dir->filePath(name); }
    // Ends with a slash, so file names such as the schema's are appended directly.
    std::string dataDirectory() const { return m_dir->path().toStdString() + "/"; }

    void setUpWorkflow(Kind kind)
    {
        // Releases any earlier objects first, so calling setUpWorkflow again within a test starts
        // over.
        tearDownWorkflow();
        m_dir = std::make_unique<QTemporaryDir>();
        // A fresh RecordingUi drops earlier records and, by replacing limit, lifts any file size
        // limit still in force.
        m_ui = RecordingUi();
        m_ui.notePdf = path(QStringLiteral("note.pdf"));
        m_ui.journalPdf = path(QStringLiteral("journal.pdf"));
        tablegen::createEmptyTables(m_dir->path().toStdString(), true);
        tablegen::fillBankCodes(
            path(QStringLiteral("BLZ.ADT")).toStdString(),
            {{"10000000", "BBk Berlin", "10591", "Berlin", "09", "1", "MARKDEF1100"},
             {"37040044", "Commerzbank Köln", "50447", "Köln", "13", "1", "COBADEFFXXX"}});
        // Templates and schema are copied into the directory, so a test may alter its copies.
        for (const char* name : {filecreation::kNoteTemplate, filecreation::kJournalTemplate,
                                 filecreation::CreateFileWorkflow::kSepaSchema})
            QVERIFY(QFile::copy(QStringLiteral(TARVION_DATA_SOURCE "/") + QLatin1String(name),
                                path(QLatin1String(name))));
        m_data = std::make_unique<store::PaymentStore>();
        m_data->pointAt(dataDirectory());
        m_data->openAll();
        store::Cursor& a = m_data->Auftrag_tt;
        a.append();
        a.field("Name").setString("Muster GmbH");
        a.field("Name1").setString("Buchhaltung");
        a.field("Strasse").setString("Hauptstraße 1");
        a.field("Ort").setString("80331 München");
        // Account and bank code are stored as numbers; the debtor IBAN in SEPA files is built from
        // these two.
        a.field("KontoNr").setFloat(532013000);
        a.field("BLZ").setFloat(37040044);
        a.post();
        store::Cursor& s = m_data->Stamm_tt;
        s.edit();
        s.field("Erstelldatum").setString("2026-12-11");
        s.field("Ausfuehrungstermin").setString("2026-12-14");
        s.post();
        m_writer = std::make_unique<dtazv::TVekDTAZV>();
        // A fixed clock makes the creation time and the time part of the message id predictable.
        m_writer->setClock([] { return dtazv::encodeDateTime({2026, 12, 11, 10, 30, 0, 0}); });
        m_workflow = std::make_unique<filecreation::CreateFileWorkflow>(*m_data, *m_writer,
                                                                        dataDirectory(), kind);
    }

    void tearDownWorkflow()
    {
        // Reset in reverse order of dependence: the workflow refers to store and writer, and the
        // directory is removed last, after the store is gone.
        m_workflow.reset();
        m_writer.reset();
        m_data.reset();
        m_dir.reset();
    }

    // A transfer to DE89370400440532013000 (COBADEFFXXX) for "Rechnung 1";
    // `extra` sets further fields or other values.
    void addTransfer(const char* name, double amount, bool marked = false, const Values& extra = {})
    {
        store::Cursor& z = m_data->Zahlung_tt;
        z.append();
        z.field("Name").setString(name);
        z.field("BETRAG").setFloat(amount);
        z.field("BIC").setString("COBADEFFXXX");
        z.field("IBAN").setString("DE89370400440532013000");
        z.field("Verwendungszweck1").setString("Rechnung 1");
        z.field("PRUEFEN").setBoolean(marked);
        // Extra values are all set as strings and override the defaults above, such as the IBAN.
        for (const auto& [f, value] : extra)
            z.field(f).setString(value);
        z.post();
    }

    void setOrderer(const Values& values)
    {
        store::Cursor& a = m_data->Auftrag_tt;
        // Edits the first ordering party record, the one setUpWorkflow appended.
        a.first();
        a.edit();
        for (const auto& [f, value] : values)
            a.field(f).setString(value);
        a.post();
    }

    Outcome create(const QString& name, bool english = false)
    {
        // The full path in the data directory becomes the dialog's answer; english selects English
        // messages.
        m_ui.file = path(name).toStdString();
        return m_workflow->run(m_ui, english);
    }

    // Files a run began and did not finish: every name with a run's suffix
    // but one a test wrote itself.
    QStringList unfinishedFiles() const
    {
        QStringList found =
            QDir(m_dir->path()).entryList({QStringLiteral("*.partial")}, QDir::Files);
        found.removeAll(QStringLiteral("zahlung.partial"));
        return found;
    }
};
