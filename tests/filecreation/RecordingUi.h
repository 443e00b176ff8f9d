/*
 * Gives the file-creation workflow a scripted user interface for tests. RecordingUi answers each
 * question from public fields the test fills in beforehand, and it records what it was told in
 * other public fields. Report outputs are PDF files at the preset paths. FileSizeLimit lets a test
 * make the journal PDF hit a file-size ceiling mid-write.
 */
#pragma once

#include "filecreation/CreateFileWorkflow.h"
#include "filecreation/Reports.h"

#include <QString>
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <vector>

// While it lives, files this process writes cannot grow beyond `bytes`: a
// write past the limit fails as it would on a full disk.
class FileSizeLimit
{
public:
    // Lowers only the soft limit and keeps the hard limit as it was, so the destructor can raise
    // the soft limit back.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // By default SIGXFSZ ends the process when a write crosses the limit; once it is ignored,
        // the write instead fails with EFBIG.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Restores the soft and hard limits read in the constructor.
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
};

// Answers the workflow as a test wants and records what it was told.
class RecordingUi final : public filecreation::CreateFileUi
{
public:
    // Returned unchanged from every chooseOutputFile call; left empty, no file name is given.
    std::optional<std::string> file;
    QString notePdf;
    QString journalPdf;
    std::vector<std::string> messages;
    std::vector<std::string> details; // beside each message
    std::vector<std::string> proposals;
    std::vector<std::string> titles;
    std::vector<std::string> filters;
    int certificates = 0;
    // Zero leaves file sizes unlimited; any other value applies to the journal and to every file
    // written after it while `limit` lives.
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
        // Overwritten on each call, so only the last call's filters remain.
        filters = shown;
        proposals.push_back(proposal);
        return file;
    }
    filecreation::ReportOutput* noteOutput(bool ask) override
    {
        // Each call replaces the previous output, which destroys it, so a pointer returned by an
        // earlier call must not be used after the next one.
        m_note = std::make_unique<filecreation::PdfOutput>(notePdf);
        return ask ? m_note.get() : nullptr;
    }
    filecreation::ReportOutput* journalOutput(bool ask) override
    {
        // Created before the PDF output is opened, so the journal's writes are bounded; kept in a
        // public field so the test decides when the limit ends.
        if (reportSizeLimit)
            limit = std::make_unique<FileSizeLimit>(reportSizeLimit);
        m_journal = std::make_unique<filecreation::PdfOutput>(journalPdf);
        return ask ? m_journal.get() : nullptr;
    }

private:
    std::unique_ptr<filecreation::PdfOutput> m_note, m_journal;
};
