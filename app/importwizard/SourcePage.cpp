/*
 * First page of the import wizard: the kind of source, chosen from a list built from
 * exchange::sourceKinds with unreadable kinds disabled, and the file, typed or browsed; saved
 * specifications in the wizard's folder can be loaded or deleted. showSpecification puts the
 * wizard specification's kind and file into the widgets. validatePage writes them back, clearing
 * the table when kind or file changed, and lets the wizard go on only when the file exists, except
 * for ODBC sources, and a reader lists its tables. load applies a stored specification to the
 * wizard and shows it; remove deletes one after asking and refills the list.
 */
#include "app/importwizard/SourcePage.h"

#include "app/Dialogs.h"
#include "app/importwizard/ImportWizard.h"
#include "app/importwizard/WizardTexts.h"
#include "exchange/SpecificationStore.h"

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
#include <QVBoxLayout>

namespace app {

namespace {

using exchange::SourceKind;

// Builds a file-dialog filter as the kind's label followed by its reader's patterns in
// parentheses; a kind without a reader gets empty parentheses.
QString filterOf(SourceKind kind)
{
    exchange::ImportSpecification spec;
    spec.kind = kind;
    std::string ignored;
    std::unique_ptr<exchange::SourceReader> reader = exchange::makeReader(spec, ignored);
    QStringList patterns;
    if (reader) {
        for (const std::string& pattern : reader->fileFilters())
            patterns << fromStd(pattern);
    }
    // Text files are read delimited or fixed-width, so the patterns of both readers are merged and
    // duplicates removed.
    if (kind == SourceKind::Text) {
        spec.fixedWidth = true;
        for (const std::string& pattern : exchange::makeReader(spec, ignored)->fileFilters())
            patterns << fromStd(pattern);
        patterns.removeDuplicates();
    }
    return fromStd(exchange::sourceKindLabel(kind)) + QStringLiteral(" (") +
           patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

} // namespace

SourcePage::SourcePage(ImportWizard& wizard) : m_wizard(wizard)
{
    setObjectName(QStringLiteral("SourcePage"));
    setTitle(tx("Quelle", "Source"));
    setSubTitle(tx("Wählen Sie die Art der Quelle und die Datei, oder laden Sie eine "
                   "gespeicherte Importspezifikation.",
                   "Choose the kind of source and the file, or load a saved import "
                   "specification."));

    kinds = new QListWidget(this);
    kinds->setObjectName(QStringLiteral("kinds"));
    for (const exchange::SourceKindInfo& info : exchange::sourceKinds()) {
        auto* item = new QListWidgetItem(fromStd(exchange::sourceKindLabel(info.kind)), kinds);
        // The kind is kept as int item data so the pages can map list rows and kinds both ways.
        item->setData(Qt::UserRole, static_cast<int>(info.kind));
        if (!info.readable) {
            // Unreadable kinds stay listed, with a tooltip, but can be neither selected nor
            // enabled.
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
            item->setToolTip(tx("Diese Art von Quelle kann noch nicht gelesen werden.",
                                "This kind of source cannot be read yet."));
        }
    }

    // Tall enough to show every row without scrolling: one row's height times the number of rows,
    // plus both frame widths and 2 pixels.
    kinds->setMinimumHeight(kinds->sizeHintForRow(0) * kinds->count() + 2 * kinds->frameWidth() +
                            2);

    file = new QLineEdit(this);
    file->setObjectName(QStringLiteral("file"));
    browse = new QPushButton(tx("Durchsuchen...", "Browse..."), this);
    browse->setObjectName(QStringLiteral("browse"));
    connect(browse, &QPushButton::clicked, this, &SourcePage::chooseFile);

    auto* saved = new QGroupBox(
        tx("Gespeicherte Importspezifikationen", "Saved import specifications"), this);
    specifications = new QComboBox(saved);
    specifications->setObjectName(QStringLiteral("specifications"));
    specifications->setMinimumContentsLength(24);
    loadSpecification = new QPushButton(tx("Laden", "Load"), saved);
    loadSpecification->setObjectName(QStringLiteral("loadSpecification"));
    deleteSpecification = new QPushButton(tx("Löschen", "Delete"), saved);
    deleteSpecification->setObjectName(QStringLiteral("deleteSpecification"));
    connect(loadSpecification, &QPushButton::clicked, this, &SourcePage::load);
    connect(deleteSpecification, &QPushButton::clicked, this, &SourcePage::remove);
    auto* savedRow = new QHBoxLayout(saved);
    savedRow->addWidget(specifications, 1);
    savedRow->addWidget(loadSpecification);
    savedRow->addWidget(deleteSpecification);

    error = new QLabel(this);
    error->setObjectName(QStringLiteral("error"));
    error->setWordWrap(true);
    error->setStyleSheet(QStringLiteral("color: #a00000"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tx("Art der Quelle:", "Kind of source:"), this), 0, 0,
                      Qt::AlignTop);
    layout->addWidget(kinds, 0, 1, 1, 2);
    layout->addWidget(new QLabel(tx("Datei oder Datenquelle:", "File or data source:"), this), 1,
                      0);
    layout->addWidget(file, 1, 1);
    layout->addWidget(browse, 1, 2);
    layout->addWidget(saved, 2, 0, 1, 3);
    layout->addWidget(error, 3, 0, 1, 3);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(4, 1);
}

void SourcePage::initializePage()
{
    showSpecification();
    fillSpecificationList();
}

void SourcePage::showSpecification()
{
    const exchange::ImportSpecification& spec = m_wizard.spec();
    // The row of the specification's kind becomes current; when no row matches, the selection is
    // left as it is.
    for (int i = 0; i < kinds->count(); ++i) {
        if (kinds->item(i)->data(Qt::UserRole).toInt() == static_cast<int>(spec.kind))
            kinds->setCurrentRow(i);
    }
    file->setText(fromStd(spec.file));
    error->clear();
}

void SourcePage::fillSpecificationList(const QString& current)
{
    specifications->clear();
    const exchange::SpecificationStore store(m_wizard.specificationFolder().toStdString());
    for (const std::string& name : store.names())
        specifications->addItem(fromStd(name));
    // When a name is given it is selected, e.g. after saving; otherwise the combo box keeps its
    // first name.
    if (!current.isEmpty())
        specifications->setCurrentText(current);
    // Load and delete are usable only when at least one specification exists.
    loadSpecification->setEnabled(specifications->count() > 0);
    deleteSpecification->setEnabled(specifications->count() > 0);
}

void SourcePage::chooseFile()
{
    QStringList filters;
    for (const exchange::SourceKindInfo& info : exchange::sourceKinds()) {
        if (info.readable)
            filters << filterOf(info.kind);
    }
    filters << tx("Alle Dateien (*)", "All files (*)");
    const QListWidgetItem* item = kinds->currentItem();
    // Without a current row the kind is taken from the value 0.
    const auto kind = static_cast<SourceKind>(item ? item->data(Qt::UserRole).toInt() : 0);
    // The filter of the chosen kind is preselected; the dialog starts in the folder of the file
    // typed so far.
    QString selected = filterOf(kind);
    const QString chosen = QFileDialog::getOpenFileName(
        this, tx("Quelldatei wählen", "Choose the source file"), QFileInfo(file->text()).path(),
        filters.join(QStringLiteral(";;")), &selected);
    // A cancelled dialog returns an empty name and leaves the page unchanged.
    if (chosen.isEmpty())
        return;
    file->setText(chosen);
    // A file whose name says what it is chooses its kind.
    const SourceKind named = exchange::sourceKindOfFile(chosen.toStdString());
    // The kind that sourceKindOfFile reads from the file name becomes current; only when both that
    // and the current choice are Text is the list left alone.
    if (named != SourceKind::Text || kind != SourceKind::Text) {
        for (int i = 0; i < kinds->count(); ++i) {
            if (kinds->item(i)->data(Qt::UserRole).toInt() == static_cast<int>(named))
                kinds->setCurrentRow(i);
        }
    }
}

bool SourcePage::validatePage()
{
    exchange::ImportSpecification& spec = m_wizard.spec();
    const QListWidgetItem* item = kinds->currentItem();
    // No current row, or a disabled kind, keeps the wizard on this page.
    if (!item || !(item->flags() & Qt::ItemIsEnabled)) {
        error->setText(
            tx("Bitte wählen Sie die Art der Quelle.", "Please choose the kind of source."));
        return false;
    }
    const auto kind = static_cast<SourceKind>(item->data(Qt::UserRole).toInt());
    const QString path = file->text().trimmed();
    // A new kind or file clears the table, so the options page shows the first table of the new
    // source; the path is compared trimmed.
    if (kind != spec.kind || path.toStdString() != spec.file)
        spec.table.clear();
    // Kind and file are stored before the checks below, so a failed check still keeps what was
    // typed.
    spec.kind = kind;
    spec.file = path.toStdString();
    // A data source is named, not a file.
    if (kind != SourceKind::OdbcSource && !QFileInfo(path).isFile()) {
        error->setText(
            tx("Die Datei „%1“ wurde nicht gefunden.", "The file \"%1\" cannot be found.")
                .arg(path));
        return false;
    }
    std::string message;
    std::unique_ptr<exchange::SourceReader> reader = exchange::makeReader(spec, message);
    std::vector<std::string> names;
    // The source must list its tables to pass; the message comes from the reader, or from
    // makeReader when no reader could be made.
    if (!reader || !reader->tables(spec.file, names)) {
        QString text = fromStd(reader ? reader->lastError() : message);
        // Say what the file seems to be where another kind claims it.
        for (const exchange::SourceKindInfo& info : exchange::sourceKinds()) {
            // Each other readable kind gets a copy of the specification; the first whose reader
            // recognises the file is named in the message, and the search stops there.
            exchange::ImportSpecification other = spec;
            other.kind = info.kind;
            std::string ignored;
            const auto otherReader =
                info.readable && info.kind != kind ? exchange::makeReader(other, ignored) : nullptr;
            if (otherReader && otherReader->recognises(spec.file)) {
                text += QLatin1Char(' ') +
                        tx("Die Datei sieht aus wie: %1.", "The file looks like: %1.")
                            .arg(fromStd(exchange::sourceKindLabel(info.kind)));
                break;
            }
        }
        error->setText(text);
        return false;
    }
    error->clear();
    return true;
}

void SourcePage::load()
{
    const QString name = specifications->currentText();
    // An empty list has no current name, so there is nothing to load.
    if (name.isEmpty())
        return;
    const exchange::SpecificationStore store(m_wizard.specificationFolder().toStdString());
    exchange::ImportSpecification spec;
    std::string message;
    // A specification that cannot be loaded leaves the wizard unchanged and shows the store's
    // message.
    if (!store.load(name.toStdString(), spec, message)) {
        Dialogs::information(this, fromStd(message));
        return;
    }
    // The wizard takes the whole loaded specification; the widgets are then refreshed from it, and
    // the list of names is not reread.
    m_wizard.applySpecification(spec);
    showSpecification();
}

void SourcePage::remove()
{
    const QString name = specifications->currentText();
    // The question is asked only when a name is selected; a no leaves the file in place.
    if (name.isEmpty() ||
        !Dialogs::question(this, tx("Importspezifikation „%1“ wirklich löschen?",
                                    "Really delete the import specification \"%1\"?")
                                     .arg(name)))
        return;
    const exchange::SpecificationStore store(m_wizard.specificationFolder().toStdString());
    std::string message;
    // A failed removal shows the store's message; the list is reread from the folder either way.
    if (!store.remove(name.toStdString(), message))
        Dialogs::information(this, fromStd(message));
    fillSpecificationList();
}

} // namespace app
