/*
 * Lets the user pick the export format and target file, and load a saved specification into the
 * wizard. showSpecification sets the widgets from the specification with the list's signals
 * blocked. After that, picking a format writes it to the specification at once and adjusts the
 * file's extension. The file path is written back only in validatePage, which also refuses a
 * missing file name or folder. load replaces the whole specification from the store and shows it
 * again.
 */
#include "app/exportwizard/FormatPage.h"

#include "app/Dialogs.h"
#include "app/exportwizard/ExportWizard.h"
#include "app/importwizard/WizardTexts.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace app {

namespace {

using exchange::ExportFormat;

// A missing item maps to the enum value 0.
ExportFormat formatOf(const QListWidgetItem* item)
{
    return static_cast<ExportFormat>(item ? item->data(Qt::UserRole).toInt() : 0);
}

// A file dialog filter of the form "Label (*.ext)", built from the format's German label and its
// extension.
QString filterOf(ExportFormat format)
{
    const exchange::ExportFormatInfo& info = exchange::exportFormatInfo(format);
    return fromStd(exchange::exportFormatLabel(format, exchange::germanTexts())) +
           QStringLiteral(" (*.") + QLatin1String(info.extension) + QLatin1Char(')');
}

} // namespace

FormatPage::FormatPage(ExportWizard& wizard) : m_wizard(wizard)
{
    setObjectName(QStringLiteral("FormatPage"));
    setTitle(tx("Format und Ziel", "Format and target"));
    setSubTitle(tx("Wählen Sie das Format und die Datei, in die alle Zahlungen geschrieben werden.",
                   "Choose the format and the file into which every transfer is written."));

    formats = new QListWidget(this);
    formats->setObjectName(QStringLiteral("formats"));
    for (const exchange::ExportFormatInfo& info : exchange::exportFormats()) {
        auto* item = new QListWidgetItem(
            fromStd(exchange::exportFormatLabel(info.format, exchange::germanTexts())), formats);
        // The list follows the order of exportFormats, and each item carries its format as an int
        // in UserRole.
        item->setData(Qt::UserRole, static_cast<int>(info.format));
    }
    connect(formats, &QListWidget::currentRowChanged, this, &FormatPage::formatChosen);

    file = new QLineEdit(this);
    file->setObjectName(QStringLiteral("file"));
    browse = new QPushButton(tx("Durchsuchen...", "Browse..."), this);
    browse->setObjectName(QStringLiteral("browse"));
    connect(browse, &QPushButton::clicked, this, &FormatPage::chooseFile);

    auto* saved = new QGroupBox(
        tx("Gespeicherte Exportspezifikationen", "Saved export specifications"), this);
    specifications = new QComboBox(saved);
    specifications->setObjectName(QStringLiteral("specifications"));
    specifications->setMinimumContentsLength(24);
    loadSpecification = new QPushButton(tx("Laden", "Load"), saved);
    loadSpecification->setObjectName(QStringLiteral("loadSpecification"));
    connect(loadSpecification, &QPushButton::clicked, this, &FormatPage::load);
    auto* savedRow = new QHBoxLayout(saved);
    savedRow->addWidget(specifications, 1);
    savedRow->addWidget(loadSpecification);

    error = new QLabel(this);
    error->setObjectName(QStringLiteral("error"));
    error->setWordWrap(true);
    error->setStyleSheet(QStringLiteral("color: #a00000"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tx("Format:", "Format:"), this), 0, 0, Qt::AlignTop);
    layout->addWidget(formats, 0, 1, 1, 2);
    layout->addWidget(new QLabel(tx("Datei:", "File:"), this), 1, 0);
    layout->addWidget(file, 1, 1);
    layout->addWidget(browse, 1, 2);
    layout->addWidget(saved, 2, 0, 1, 3);
    layout->addWidget(error, 3, 0, 1, 3);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(0, 1);
}

void FormatPage::initializePage()
{
    showSpecification();
    specifications->clear();
    const exchange::ExportSpecificationStore store(m_wizard.specificationFolder().toStdString());
    // The names are reloaded on every entry, so specifications saved on the run page appear when
    // going back.
    for (const std::string& name : store.names())
        specifications->addItem(fromStd(name));
    loadSpecification->setEnabled(specifications->count() > 0);
}

void FormatPage::showSpecification()
{
    const exchange::ExportSpecification& spec = m_wizard.spec();
    file->setText(fromStd(spec.file));
    for (int i = 0; i < formats->count(); ++i) {
        if (formatOf(formats->item(i)) == spec.format) {
            // Blocked so that showing the specification does not run formatChosen, which would
            // write the format back and change the file's extension.
            const QSignalBlocker quiet(formats);
            formats->setCurrentRow(i);
        }
    }
    // For formats that write no file, the path stays in the specification but cannot be edited.
    file->setEnabled(exchange::writesFile(spec.format));
    browse->setEnabled(file->isEnabled());
    error->clear();
}

void FormatPage::formatChosen()
{
    const ExportFormat format = formatOf(formats->currentItem());
    m_wizard.spec().format = format;
    const bool named = exchange::writesFile(format);
    file->setEnabled(named);
    browse->setEnabled(named);
    // The file takes the format's extension, so that other programs know it.
    QString path = file->text().trimmed();
    if (named && !path.isEmpty()) {
        const QFileInfo info(path);
        const QString extension = QLatin1String(exchange::exportFormatInfo(format).extension);
        // Example with extension csv: "docs/report.txt" becomes "docs/report.csv", and
        // "SMExport.TXT" becomes "SMExport.CSV" because that base gets an upper-case extension. A
        // name with no base, such as ".txt", keeps its whole name as base and becomes ".txt.csv".
        if (info.suffix().compare(extension, Qt::CaseInsensitive) != 0) {
            const QString base =
                info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName();
            path = QDir(info.path())
                       .filePath(
                           base + QLatin1Char('.') +
                           (base == QLatin1String("SMExport") ? extension.toUpper() : extension));
            file->setText(QDir::toNativeSeparators(path));
        }
    }
}

void FormatPage::chooseFile()
{
    const ExportFormat format = formatOf(formats->currentItem());
    // The dialog starts at the current field text and filters on the current format's extension;
    // cancelling leaves the field unchanged.
    const QString chosen = QFileDialog::getSaveFileName(
        this, tx("Zieldatei wählen", "Choose the target file"), file->text(), filterOf(format));
    if (!chosen.isEmpty())
        file->setText(QDir::toNativeSeparators(chosen));
}

bool FormatPage::validatePage()
{
    exchange::ExportSpecification& spec = m_wizard.spec();
    spec.format = formatOf(formats->currentItem());
    spec.file = file->text().trimmed().toStdString();
    if (exchange::writesFile(spec.format)) {
        const QFileInfo target(file->text().trimmed());
        // A path ending in a separator has an empty file name and is refused like an empty field.
        if (spec.file.empty() || target.fileName().isEmpty()) {
            error->setText(tx("Bitte geben Sie die Zieldatei an.", "Please name the target file."));
            return false;
        }
        // QFileInfo resolves a relative path against the current working directory, so the folder
        // is checked there.
        if (!target.absoluteDir().exists()) {
            error->setText(tx("Den Ordner „%1“ gibt es nicht.", "The folder \"%1\" does not exist.")
                               .arg(QDir::toNativeSeparators(target.absolutePath())));
            return false;
        }
    }
    error->clear();
    return true;
}

void FormatPage::load()
{
    const QString name = specifications->currentText();
    if (name.isEmpty())
        return;
    const exchange::ExportSpecificationStore store(m_wizard.specificationFolder().toStdString());
    exchange::ExportSpecification spec;
    std::string message;
    if (!store.load(name.toStdString(), spec, message)) {
        Dialogs::information(this, fromStd(message));
        return;
    }
    // A saved specification without a file keeps the wizard's current target.
    if (spec.file.empty())
        spec.file = m_wizard.spec().file;
    // The whole specification is replaced, columns and options included; the later pages read it
    // when they are entered.
    m_wizard.spec() = spec;
    showSpecification();
}

} // namespace app
