/*
 * Connects the file-creation workflow's requests to the program's windows: messages and details go
 * through Dialogs, check results appear in the certificate dialog, and the save dialog receives
 * the filters as patterns. Note and journal reports go to a preview that each instance owns,
 * unless a function set with setReportOutputs supplies them. That function lives in one
 * function-local static, so every instance shares it.
 */
#include "app/CreateFileUi.h"

#include "app/Dialogs.h"
#include "app/PruefForm.h"

namespace app {
namespace {

// Empty until setReportOutputs assigns it, and it stays in place for every later instance.
std::function<filecreation::ReportOutput*(bool)>& reportOutputs()
{
    static std::function<filecreation::ReportOutput*(bool)> outputs;
    return outputs;
}

} // namespace

WindowCreateFileUi::WindowCreateFileUi(QWidget* parent, TPruefForm& certificate)
    : m_parent(parent), m_certificate(certificate), m_preview(parent)
{}

void WindowCreateFileUi::setReportOutputs(std::function<filecreation::ReportOutput*(bool)> outputs)
{
    // Passing an empty function sends both reports back to the preview.
    reportOutputs() = std::move(outputs);
}

void WindowCreateFileUi::information(const std::string& text, const std::string& details)
{
    Dialogs::information(m_parent, QString::fromStdString(text), QString::fromStdString(details));
}

void WindowCreateFileUi::showCertificate(const checking::CheckResult& result)
{
    m_certificate.setResult(result);
    // The result is set before exec so that the modal dialog opens with this run's lines.
    m_certificate.exec();
}

std::optional<std::string>
WindowCreateFileUi::chooseOutputFile(const std::string& title, const std::string& proposal,
                                     const std::vector<std::string>& filters)
{
    QStringList patterns;
    for (const std::string& filter : filters)
        patterns << QString::fromStdString(filter);
    const std::optional<QString> name = Dialogs::saveFileName(
        m_parent, QString::fromStdString(title), QString::fromStdString(proposal), patterns);
    // A cancelled dialog gives nullopt, and the workflow then has no file to write.
    if (!name)
        return std::nullopt;
    return name->toStdString();
}

filecreation::ReportOutput* WindowCreateFileUi::noteOutput(bool settingsAsk)
{
    // When settingsAsk is false, no output is given for the note.
    if (!settingsAsk)
        return nullptr;
    // The registered function gets false for the note and true for the journal; without one, both
    // share m_preview.
    return reportOutputs() ? reportOutputs()(false) : &m_preview;
}

filecreation::ReportOutput* WindowCreateFileUi::journalOutput(bool settingsAsk)
{
    if (!settingsAsk)
        return nullptr;
    return reportOutputs() ? reportOutputs()(true) : &m_preview;
}

} // namespace app
