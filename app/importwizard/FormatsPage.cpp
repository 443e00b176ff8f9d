/*
 * Edits the specification's value formats in place. initializePage copies them into the widgets,
 * and every later edit goes through takeFormats, which writes all six values back, checks the
 * effective separators and refreshes the converted preview. m_showing makes takeFormats return
 * early while initializePage fills the widgets, because setting the combo's index fires its change
 * signal. validatePage keeps the wizard on this page while the error label holds text.
 */
#include "app/importwizard/FormatsPage.h"

#include "app/importwizard/ConvertedPreviewView.h"
#include "app/importwizard/ImportWizard.h"
#include "app/importwizard/WizardTexts.h"
#include "filecreation/DisplayLocale.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace app {

FormatsPage::FormatsPage(ImportWizard& wizard) : m_wizard(wizard)
{
    setObjectName(QStringLiteral("FormatsPage"));
    setTitle(tx("Formate", "Formats"));
    setSubTitle(tx("Wie die Quelle Datumsangaben, Beträge und Ja/Nein schreibt. Zellen, die eine "
                   "Tabellenkalkulation als Datum oder Zahl speichert, werden so übernommen, wie "
                   "sie sind.",
                   "How the source writes dates, amounts and yes/no. Cells that a spreadsheet "
                   "stores as dates or numbers are taken as they are."));

    dateOrder = new QComboBox(this);
    dateOrder->setObjectName(QStringLiteral("dateOrder"));
    // Each item carries its DateOrder as an int; initializePage finds the item by that data, and
    // takeFormats casts currentData back.
    dateOrder->addItem(tx("Tag Monat Jahr (18.12.2026)", "Day month year (18.12.2026)"),
                       static_cast<int>(exchange::DateOrder::DMY));
    dateOrder->addItem(tx("Monat Tag Jahr (12/18/2026)", "Month day year (12/18/2026)"),
                       static_cast<int>(exchange::DateOrder::MDY));
    dateOrder->addItem(tx("Jahr Monat Tag (2026-12-18)", "Year month day (2026-12-18)"),
                       static_cast<int>(exchange::DateOrder::YMD));
    // textEdited fires only on user typing, not on setText, so filling these fields in
    // initializePage does not call takeFormats.
    const auto line = [this](const char* name, int length) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setMaxLength(length);
        connect(edit, &QLineEdit::textEdited, this, &FormatsPage::takeFormats);
        return edit;
    };
    // Separators allow up to 3 characters, the currency symbol 8, and the true and false texts 40
    // each.
    decimal = line("decimal", 3);
    thousands = line("thousands", 3);
    currency = line("currency", 8);
    trueText = line("trueText", 40);
    falseText = line("falseText", 40);
    for (QLineEdit* separator : {decimal, thousands})
        separator->setMaximumWidth(120);
    connect(dateOrder, &QComboBox::currentIndexChanged, this, &FormatsPage::takeFormats);

    error = new QLabel(this);
    error->setObjectName(QStringLiteral("error"));
    error->setStyleSheet(QStringLiteral("color: #a00000"));
    // Unlike the mapping page's preview, this one gets no hint.
    converted = new ConvertedPreviewView(wizard, this);

    auto* left = new QFormLayout;
    left->addRow(tx("Reihenfolge im Datum:", "Order of a date:"), dateOrder);
    left->addRow(tx("Dezimaltrennzeichen:", "Decimal separator:"), decimal);
    left->addRow(tx("Tausendertrennzeichen:", "Thousands separator:"), thousands);
    auto* right = new QFormLayout;
    right->addRow(tx("Währungssymbol:", "Currency symbol:"), currency);
    right->addRow(tx("Text für Wahr:", "Text for true:"), trueText);
    right->addRow(tx("Text für Falsch:", "Text for false:"), falseText);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(error);
    layout->addWidget(converted, 1);
}

void FormatsPage::initializePage()
{
    m_showing = true;
    const exchange::ValueFormats& f = m_wizard.spec().settings.formats;
    dateOrder->setCurrentIndex(dateOrder->findData(static_cast<int>(f.dateOrder)));
    const QLocale system = filecreation::displayLocale();
    // Empty separator fields show the display locale's separator as a placeholder; with a decimal
    // point of '.', the placeholder reads '. (system)'.
    decimal->setPlaceholderText(system.decimalPoint() + tx(" (System)", " (system)"));
    thousands->setPlaceholderText(system.groupSeparator() + tx(" (System)", " (system)"));
    decimal->setText(fromStd(f.decimal));
    thousands->setText(fromStd(f.thousands));
    currency->setText(fromStd(f.currencySymbol));
    trueText->setText(fromStd(f.trueText));
    falseText->setText(fromStd(f.falseText));
    m_showing = false;
    // A single call after filling writes the values back and refreshes the preview, so the page
    // opens with a current error and preview.
    takeFormats();
}

void FormatsPage::takeFormats()
{
    if (m_showing)
        return;
    exchange::ValueFormats& f = m_wizard.spec().settings.formats;
    // The raw texts go into the specification, empty ones included; empty means the system's
    // separator.
    f.dateOrder = static_cast<exchange::DateOrder>(dateOrder->currentData().toInt());
    f.decimal = decimal->text().toStdString();
    f.thousands = thousands->text().toStdString();
    f.currencySymbol = currency->text().toStdString();
    f.trueText = trueText->text().toStdString();
    f.falseText = falseText->text().toStdString();
    // The comparison uses runSettings, so empty fields are first replaced by the system's
    // separators. For example, an empty decimal field and a thousands field of ',' clash under a
    // locale whose decimal point is ','.
    const exchange::ValueFormats effective = m_wizard.runSettings().formats;
    error->setText(effective.decimal == effective.thousands
                       ? tx("Dezimal- und Tausendertrennzeichen müssen verschieden sein.",
                            "The decimal and the thousands separator must differ.")
                       : QString());
    // The preview is refreshed even while the separators clash.
    converted->refresh();
}

bool FormatsPage::validatePage()
{
    // The error label is the only condition for leaving the page.
    return error->text().isEmpty();
}

} // namespace app
