/*
 * Builds the import-mode page: one radio button per kModes entry in a QButtonGroup whose ids are
 * the ImportMode values, and one key-field check box per target field. initializePage copies the
 * wizard's settings into these widgets while m_showing keeps their signals from writing back, then
 * calls takeMode once. takeMode is the only writer: it stores the checked mode (unless the mode is
 * read-only) and the enabled, checked key fields into spec().settings, and enables the key group
 * only for modes that need key fields. validatePage keeps the wizard on the page while such a mode
 * has no key field.
 */
#include "app/importwizard/ModePage.h"

#include "app/importwizard/ImportWizard.h"
#include "app/importwizard/WizardTexts.h"
#include "exchange/TargetFields.h"
#include "store/PaymentStore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace app {

namespace {

using exchange::ImportMode;

// One radio button per row: the mode it selects, its object name, and its German and English
// label.
struct ModeText
{
    ImportMode mode;
    const char* name;
    const char* german;
    const char* english;
};

// The radio buttons, and so the public modes vector, follow the order of this array.
const ModeText kModes[] = {
    {ImportMode::Copy, "modeCopy",
     "Kopieren: alle vorhandenen Zahlungen werden durch die importierten ersetzt",
     "Copy: every transfer is replaced by the imported ones"},
    {ImportMode::Append, "modeAppend", "Anfügen: jede Zeile wird als neue Zahlung angefügt",
     "Append: every row is added as a new transfer"},
    {ImportMode::Update, "modeUpdate",
     "Aktualisieren: Zahlungen, deren Vergleichsfelder mit einer Zeile übereinstimmen, erhalten "
     "ihre Werte",
     "Update: transfers whose key fields match a row take its values"},
    {ImportMode::UpdateOrAppend, "modeUpdateOrAppend",
     "Aktualisieren oder anfügen: wie Aktualisieren; eine Zeile ohne passende Zahlung wird "
     "angefügt",
     "Update or append: as Update; a row that matches no transfer is added"},
    {ImportMode::Delete, "modeDelete",
     "Löschen: Zahlungen, deren Vergleichsfelder mit einer Zeile übereinstimmen, werden gelöscht",
     "Delete: transfers whose key fields match a row are deleted"},
    {ImportMode::AppendNew, "modeAppendNew",
     "Nur neue anfügen: eine Zeile wird angefügt, wenn keine Zahlung mit ihr übereinstimmt",
     "Append new only: a row is added when no transfer matches it"},
};

} // namespace

ModePage::ModePage(ImportWizard& wizard) : m_wizard(wizard), m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("ModePage"));
    setTitle(tx("Importart", "Import mode"));
    setSubTitle(tx("Wie die importierten Zeilen zu den vorhandenen Zahlungen kommen.",
                   "How the imported rows join the stored transfers."));

    auto* modeGroup = new QGroupBox(tx("Importart", "Import mode"), this);
    auto* modeLayout = new QVBoxLayout(modeGroup);
    for (const ModeText& m : kModes) {
        auto* button = new QRadioButton(tx(m.german, m.english), modeGroup);
        button->setObjectName(QLatin1String(m.name));
        // The id is the enum value itself, so button() in initializePage and checkedId() in
        // takeMode convert straight between buttons and ImportMode.
        m_group->addButton(button, static_cast<int>(m.mode));
        modeLayout->addWidget(button);
        modes.push_back(button);
    }
    // In an exclusive group one click emits idToggled twice, off for the old button and on for the
    // new one; reacting only to the on signal runs takeMode once per change.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            takeMode();
    });

    keyGroup = new QGroupBox(tx("Vergleichsfelder: Zeilen stimmen überein, wenn diese Felder "
                                "gleich sind",
                                "Key fields: rows match when these fields are equal"),
                             this);
    auto* keyLayout = new QGridLayout(keyGroup);
    const auto& fields = exchange::targetFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        auto* box = new QCheckBox(keyGroup);
        box->setObjectName(QLatin1String("key_") + QLatin1String(fields[i].name));
        // Fields fill columns of six from top to bottom: field i goes to row i % 6, column i / 6,
        // so the eighth field (i = 7) lands in row 1, column 1.
        keyLayout->addWidget(box, static_cast<int>(i % 6), static_cast<int>(i / 6));
        keys.push_back(box);
        connect(box, &QCheckBox::toggled, this, &ModePage::takeMode);
    }

    note = new QLabel(this);
    note->setObjectName(QStringLiteral("note"));
    note->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(modeGroup);
    layout->addWidget(keyGroup);
    layout->addWidget(note);
    layout->addStretch();
}

void ModePage::initializePage()
{
    // The setChecked calls below emit signals that reach takeMode; without this guard takeMode
    // would rewrite keyFields from boxes not yet updated, while the loop below is still reading
    // that same list through chosen.
    m_showing = true;
    const exchange::ImportSpecification& spec = m_wizard.spec();
    // In read-only mode the stored mode is still shown, but no radio button or key box can be
    // changed.
    const bool readOnly = m_wizard.modeReadOnly();
    m_group->button(static_cast<int>(spec.settings.mode))->setChecked(true);
    for (QRadioButton* button : modes)
        button->setEnabled(!readOnly);
    const store::Cursor& view = m_wizard.data().Import_tt;
    const auto& fields = exchange::targetFields();
    const auto& mapping = spec.settings.mapping;
    const auto& chosen = spec.settings.keyFields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The caption comes from the import view's display label for the field, with the bare
        // field name when that label is empty.
        const std::string label = view.displayLabel(fields[i].name);
        keys[i]->setText(fromStd(label.empty() ? fields[i].name : label));
        // A field can be a key only when some mapping entry fills it; unmapped fields are shown
        // disabled and unchecked.
        const bool mapped = std::any_of(mapping.begin(), mapping.end(),
                                        [&](const auto& m) { return m.field == fields[i].name; });
        keys[i]->setEnabled(mapped && !readOnly);
        keys[i]->setChecked(mapped && std::find(chosen.begin(), chosen.end(), fields[i].name) !=
                                          chosen.end());
    }
    note->setText(readOnly ? tx("Die Importart ist in den Programmeinstellungen festgelegt "
                                "(„Auswahl Importmodus - deaktivieren“).",
                                "The import mode is fixed in the program settings.")
                           : QString());
    // With the widgets settled, one takeMode call brings the settings in line with them: key
    // fields that are no longer mapped drop out of keyFields, and the key group is enabled to suit
    // the mode.
    m_showing = false;
    takeMode();
}

void ModePage::takeMode()
{
    if (m_showing)
        return;
    exchange::ImportSettings& settings = m_wizard.spec().settings;
    // When the mode is read-only the stored mode is kept, whatever button is checked.
    if (!m_wizard.modeReadOnly())
        settings.mode = static_cast<ImportMode>(m_group->checkedId());
    // The list is rebuilt from the boxes each time, in the order of the target fields; in
    // read-only mode every box is disabled, so it ends empty.
    settings.keyFields.clear();
    const auto& fields = exchange::targetFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (keys[i]->isEnabled() && keys[i]->isChecked())
            settings.keyFields.push_back(fields[i].name);
    }
    keyGroup->setEnabled(exchange::needsKeyFields(settings.mode));
}

bool ModePage::validatePage()
{
    const exchange::ImportSettings& settings = m_wizard.spec().settings;
    // Only modes that compare rows with stored transfers need a key field; for them an empty list
    // keeps the wizard on this page and says why in note.
    if (exchange::needsKeyFields(settings.mode) && settings.keyFields.empty()) {
        note->setText(tx("Bitte wählen Sie mindestens ein Vergleichsfeld.",
                         "Please choose at least one key field."));
        return false;
    }
    return true;
}

} // namespace app
