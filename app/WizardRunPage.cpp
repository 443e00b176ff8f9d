/*
 * Builds a wizard page that stacks, top to bottom, a rich-text summary, a box for naming and
 * saving a specification, a start button and a selectable result label. The widgets are public
 * members, created here for the wizard to fill and connect. addSummaryLine appends rows for the
 * summary table, and offerNames refills the list of saved names.
 */
#include "app/WizardRunPage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace app {

WizardRunPage::WizardRunPage(const QString& saveCaption, const QString& startCaption)
{
    setObjectName(QStringLiteral("RunPage"));
    summary = new QLabel(this);
    summary->setObjectName(QStringLiteral("summary"));
    summary->setWordWrap(true);
    // Rich text lets the summary hold an HTML table built from addSummaryLine rows.
    summary->setTextFormat(Qt::RichText);

    auto* saved = new QGroupBox(saveCaption, this);
    specificationName = new QComboBox(saved);
    specificationName->setObjectName(QStringLiteral("specificationName"));
    specificationName->setEditable(true);
    // The combo box stays wide enough for at least 24 characters.
    specificationName->setMinimumContentsLength(24);
    saveSpecification = new QPushButton(tx("Speichern", "Save"), saved);
    saveSpecification->setObjectName(QStringLiteral("saveSpecification"));
    auto* savedRow = new QHBoxLayout(saved);
    savedRow->addWidget(new QLabel(tx("Name:", "Name:"), saved));
    savedRow->addWidget(specificationName, 1);
    savedRow->addWidget(saveSpecification);

    start = new QPushButton(startCaption, this);
    start->setObjectName(QStringLiteral("start"));
    result = new QLabel(this);
    result->setObjectName(QStringLiteral("result"));
    result->setWordWrap(true);
    // The result text can be selected with the mouse, for example to copy it.
    result->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* startRow = new QHBoxLayout;
    startRow->addWidget(start);
    startRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addWidget(saved);
    layout->addLayout(startRow);
    layout->addWidget(result);
    layout->addStretch();
}

void WizardRunPage::addSummaryLine(QString& table, const QString& caption, const QString& value)
{
    // Only the value is HTML-escaped and the caption is inserted as given; for caption "Datei" and
    // value "a<b" the row is <tr><td>Datei&nbsp;&nbsp;</td><td>a&lt;b</td></tr>.
    table += QStringLiteral("<tr><td>%1&nbsp;&nbsp;</td><td>%2</td></tr>")
                 .arg(caption, value.toHtmlEscaped());
}

void WizardRunPage::offerNames(const std::vector<std::string>& names)
{
    // The typed name is saved before clearing and put back afterwards; because the box is
    // editable, setCurrentText restores the text even when the new list does not contain it.
    const QString current = specificationName->currentText();
    specificationName->clear();
    for (const std::string& name : names)
        specificationName->addItem(fromStd(name));
    specificationName->setCurrentText(current);
}

} // namespace app
