/*
 * Maps source columns onto the target fields with one combo per field, where each combo item
 * carries a source column index or -1 for "do not import". initializePage lists the preview's
 * columns and selects what the specification maps. takeMapping rebuilds the specification's
 * mapping from the combos and refreshes the converted preview, and matchColumnsByName selects
 * columns whose titles match a field. m_showing keeps takeMapping from running during bulk
 * changes; each of these ends with one explicit call instead. isComplete allows Next once any
 * field is mapped.
 */
#include "app/importwizard/MappingPage.h"

#include "app/importwizard/ConvertedPreviewView.h"
#include "app/importwizard/ImportWizard.h"
#include "app/importwizard/WizardTexts.h"
#include "exchange/FieldMapping.h"
#include "exchange/TargetFields.h"
#include "store/PaymentStore.h"
#include "store/Schema.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

MappingPage::MappingPage(ImportWizard& wizard) : m_wizard(wizard)
{
    setObjectName(QStringLiteral("MappingPage"));
    setTitle(tx("Zuordnung", "Mapping"));
    setSubTitle(tx("Wählen Sie für jedes Feld die Spalte der Quelle, aus der es gefüllt wird.",
                   "Choose for each field the source column that fills it."));

    auto* grid = new QGridLayout;
    const auto& fields = exchange::targetFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        auto* label = new QLabel(this);
        auto* combo = new QComboBox(this);
        combo->setObjectName(QLatin1String("column_") + QLatin1String(fields[i].name));
        combo->setMinimumContentsLength(18);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        label->setBuddy(combo);
        // Fields fill six rows per label-combo pair: fields 0 to 5 go to grid columns 0 and 1,
        // fields 6 to 11 to columns 2 and 3; field 7 lands in row 1, columns 2 and 3.
        const int row = static_cast<int>(i % 6);
        const int column = static_cast<int>(i / 6) * 2;
        grid->addWidget(label, row, column);
        grid->addWidget(combo, row, column + 1);
        m_labels.push_back(label);
        columns.push_back(combo);
        // clear and addItem in initializePage also fire this signal, which m_showing suppresses.
        connect(combo, &QComboBox::currentIndexChanged, this, &MappingPage::takeMapping);
    }
    // Only the combo columns stretch; the label columns keep their natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    matchByName =
        new QPushButton(tx("Gleichnamige Spalten zuordnen", "Map columns of the same name"), this);
    matchByName->setObjectName(QStringLiteral("matchByName"));
    connect(matchByName, &QPushButton::clicked, this, &MappingPage::matchColumnsByName);
    missing = new QLabel(this);
    missing->setObjectName(QStringLiteral("missing"));
    missing->setWordWrap(true);
    missing->setStyleSheet(QStringLiteral("color: #a00000"));
    converted = new ConvertedPreviewView(
        wizard, this,
        tx("Dezimal- und Tausendertrennzeichen und die Reihenfolge im Datum stellen Sie auf der "
           "nächsten Seite ein.",
           "The decimal and thousands separators and the order of a date are set on the next "
           "page."));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(missing, 1);
    buttons->addWidget(matchByName);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(converted, 1);
}

void MappingPage::initializePage()
{
    m_showing = true;
    const SourcePreview& preview = m_wizard.preview();
    const store::Cursor& view = m_wizard.data().Import_tt;
    const auto& fields = exchange::targetFields();
    QStringList unknown;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string label = view.displayLabel(fields[i].name);
        m_labels[i]->setText(fromStd(label.empty() ? fields[i].name : label) + QLatin1Char(':'));
        QComboBox* combo = columns[i];
        combo->clear();
        // After clear, this first item becomes current, so a field stays unmapped unless the loop
        // below selects a column.
        combo->addItem(tx("(nicht importieren)", "(do not import)"), -1);
        for (int c = 0; c < preview.columnCount; ++c)
            combo->addItem(fromStd(preview.columnName(c)), c);
        // If several mapping entries name one field, the last one found wins. A referenced column
        // that is not in the preview is only reported and leaves the field unmapped.
        for (const exchange::MappedColumn& m : m_wizard.spec().settings.mapping) {
            if (m.field != fields[i].name)
                continue;
            const int index = preview.columnOf(m.column);
            if (index >= 0)
                combo->setCurrentIndex(combo->findData(index));
            else
                unknown << fromStd(m.column);
        }
    }
    missing->setText(unknown.isEmpty()
                         ? QString()
                         : tx("Diese Spalten der Importspezifikation fehlen in der Quelle: %1",
                              "These columns of the import specification are not in the source: %1")
                               .arg(unknown.join(QStringLiteral(", "))));
    m_showing = false;
    // Rebuilding from the combos drops from the specification every entry whose column was not
    // found.
    takeMapping();
}

void MappingPage::takeMapping()
{
    if (m_showing)
        return;
    const SourcePreview& preview = m_wizard.preview();
    std::vector<exchange::MappedColumn> mapping;
    const auto& fields = exchange::targetFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const int column = columns[i]->currentData().toInt();
        // columnReference turns the index into the form stored in the specification, and columnOf
        // in initializePage turns it back.
        if (column >= 0)
            mapping.push_back({fields[i].name, preview.columnReference(column)});
    }
    m_wizard.spec().settings.mapping = std::move(mapping);
    converted->refresh();
    // completeChanged makes the wizard ask isComplete again, so Next follows the new mapping.
    emit completeChanged();
}

void MappingPage::matchColumnsByName()
{
    const SourcePreview& preview = m_wizard.preview();
    const auto& fields = exchange::targetFields();
    m_showing = true;
    // For each field, the first trimmed title that equals its name, German or English label,
    // ignoring case, is selected. A field with no match keeps its current choice, and two fields
    // may take the same column.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        for (int c = 0; c < static_cast<int>(preview.titles.size()); ++c) {
            const std::string title =
                exchange::trimmedText(preview.titles[static_cast<std::size_t>(c)]);
            if (store::equalsIgnoringCase(title, fields[i].name) ||
                store::equalsIgnoringCase(title, fields[i].german) ||
                store::equalsIgnoringCase(title, fields[i].english)) {
                columns[i]->setCurrentIndex(columns[i]->findData(c));
                break;
            }
        }
    }
    // One write-back and preview refresh at the end, instead of one per changed combo.
    m_showing = false;
    takeMapping();
}

bool MappingPage::isComplete() const
{
    // Next is enabled only while at least one field is mapped.
    return !m_wizard.spec().settings.mapping.empty();
}

} // namespace app
