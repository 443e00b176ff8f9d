/*
 * Builds the ordering-party box on the order table as a four-column grid: the address on the left;
 * account, bank code, bank name, the record buttons and the IBAN on the right; a nested Bundesbank
 * data box across the bottom. Text fields are bound through a FieldBinder that the group creates
 * and owns, and binder() exposes it. The two bank combo boxes go to a BankPickLists object and the
 * IBAN field to an OrdererIban, both parented to the group. setIniPath and takeIban only forward
 * to that OrdererIban, and the buttons are created and laid out here without being connected.
 */
#include "app/OrdererGroup.h"

#include "app/BankPickLists.h"
#include "app/FieldBinder.h"
#include "app/OrdererIban.h"
#include "app/Widgets.h"
#include "store/PaymentStore.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace app {

OrdererGroup::OrdererGroup(store::PaymentStore& tables, QWidget* parent)
    : QGroupBox(QStringLiteral(" Auftraggeber "), parent),
      m_binder(new FieldBinder(tables.Auftrag_tt, this))
{
    setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(2);
    grid->setContentsMargins(8, 2, 8, 2);

    // Makes a line edit owned by the group, names it and binds it to the given order-table field;
    // the kind defaults to plain text.
    auto edit = [this](const char* name, const QString& field,
                       FieldBinder::TextKind kind = FieldBinder::TextKind::Text) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        m_binder->bindText(e, field, kind);
        return e;
    };
    // Two columns, so that the group leaves the transfer grid room for ten
    // rows at the window's design size: the address on the left, the bank
    // data and the buttons on the right, the Bundesbank data below both.
    nameEdit = edit("cxDBTextEdit1", QStringLiteral("Name"));
    grid->addWidget(namedLabel("Label2", QStringLiteral("Name"), this), 0, 0);
    grid->addWidget(nameEdit, 0, 1);
    grid->addWidget(namedLabel("Label6", QStringLiteral("Name 2"), this), 1, 0);
    grid->addWidget(edit("cxDBTextEdit2", QStringLiteral("Name1")), 1, 1);
    grid->addWidget(namedLabel("Label7", QStringLiteral("Strasse"), this), 2, 0);
    grid->addWidget(edit("cxDBTextEdit3", QStringLiteral("Strasse")), 2, 1);
    grid->addWidget(namedLabel("Label8", QStringLiteral("PLZ Ort"), this), 3, 0);
    grid->addWidget(edit("cxDBTextEdit4", QStringLiteral("Ort")), 3, 1);

    auto* account = new QHBoxLayout;
    account->setSpacing(4);
    auto* accountEdit =
        edit("cxDBTextEdit5", QStringLiteral("KontoNr"), FieldBinder::TextKind::WholeNumber);
    account->addWidget(accountEdit, 1);
    auto* codeBox = new QComboBox(this);
    codeBox->setObjectName(QStringLiteral("cxDBLookupComboBox1"));
    auto* nameBox = new QComboBox(this);
    nameBox->setObjectName(QStringLiteral("cxDBLookupComboBox2"));
    // The pick-list object is parented to the group and deleted with it, so its pointer need not
    // be kept; it ties the code and name boxes to the bank table and the binder.
    new BankPickLists(tables.BLZ_tt, *m_binder, codeBox, nameBox, this);
    account->addWidget(namedLabel("Label4", QStringLiteral("BLZ"), this));
    // Wide enough for nine digits, plus 36 pixels for the frame and the drop-down arrow.
    codeBox->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000000000")) + 36);
    account->addWidget(codeBox);
    grid->addWidget(namedLabel("Label3", QStringLiteral("Konto"), this), 0, 2);
    grid->addLayout(account, 0, 3);
    grid->addWidget(namedLabel("Label5", QStringLiteral("Bank"), this), 1, 2);
    grid->addWidget(nameBox, 1, 3);

    auto* moves = new QHBoxLayout;
    moves->setSpacing(2);
    newButton = namedButton("LMDSpeedButton2", QStringLiteral("Neu"),
                            QStringLiteral("Neuanlage Auftraggeber"), this);
    deleteButton = namedButton("LMDSpeedButton3", QStringLiteral("Löschen"),
                               QStringLiteral("Auftraggeber löschen"), this);
    selectButton = namedButton("LMDSpeedButton4", QStringLiteral("Auftraggeber Auswahl"),
                               QStringLiteral("Auftraggeber au´swählen"), this);
    moves->addWidget(newButton);
    moves->addWidget(deleteButton);
    moves->addSpacing(6);
    // Tool buttons that carry only a text; they are created here but not connected.
    auto navigatorButton = [this](const char* name, const QString& text) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        return b;
    };
    firstButton = navigatorButton("LMDDBNavigator1First", QStringLiteral("|◀"));
    priorButton = navigatorButton("LMDDBNavigator1Prior", QStringLiteral("◀"));
    nextButton = navigatorButton("LMDDBNavigator1Next", QStringLiteral("▶"));
    lastButton = navigatorButton("LMDDBNavigator1Last", QStringLiteral("▶|"));
    for (QToolButton* b : {firstButton, priorButton, nextButton, lastButton})
        moves->addWidget(b);
    moves->addStretch();
    // The record buttons take row 2 across columns 2 and 3, under the account and the bank.
    grid->addLayout(moves, 2, 2, 1, 2);
    ibanEdit = new QLineEdit(this);
    ibanEdit->setObjectName(QStringLiteral("IbanEdit"));
    // The minimum width fits a grouped German IBAN sample plus 12 pixels for the frame.
    ibanEdit->setMinimumWidth(
        fontMetrics().horizontalAdvance(QStringLiteral("DE00 0000 0000 0000 0000 00")) + 12);
    // Created after ibanEdit exists, because the OrdererIban constructor connects to the edit's
    // editingFinished signal.
    m_iban = new OrdererIban(tables.Auftrag_tt, ibanEdit, this);
    auto* selectRow = new QHBoxLayout;
    selectRow->setSpacing(4);
    selectRow->addWidget(ibanEdit, 1);
    selectRow->addWidget(selectButton);
    grid->addWidget(namedLabel("LabelIban", QStringLiteral("IBAN"), this), 3, 2);
    grid->addLayout(selectRow, 3, 3);

    auto* report = new QGroupBox(
        QStringLiteral("Auftraggeberdaten für automatische Bundesbankmeldung "), this);
    report->setObjectName(QStringLiteral("GroupBox4"));
    auto* reportRow = new QHBoxLayout(report);
    reportRow->setContentsMargins(6, 0, 6, 2);
    reportRow->setSpacing(4);
    auto* state = edit("cxDBTextEdit6", QStringLiteral("BundeslandNr"));
    auto* company = edit("cxDBTextEdit7", QStringLiteral("AuftraggeberNr"));
    // The state box is capped at about three digits wide, and the label after it asks for two
    // characters.
    state->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12);
    company->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000000000")) + 8);
    // The firm number box is at least nine digits plus 8 pixels wide and never wider than 90
    // pixels.
    company->setMaximumWidth(90);
    reportRow->addWidget(namedLabel("Label17", QStringLiteral("Bundeslandnummer"), report));
    reportRow->addWidget(state);
    reportRow->addWidget(namedLabel("Label20", QStringLiteral("( 2 Zeichen )"), report));
    reportRow->addSpacing(8);
    reportRow->addWidget(namedLabel("Label19", QStringLiteral("Firmen-Nr"), report));
    reportRow->addWidget(company);
    reportRow->addWidget(namedLabel("Label21", QStringLiteral("( 8 Zeichen )"), report));
    reportRow->addStretch();
    // The Bundesbank box spans all four columns of row 4.
    grid->addWidget(report, 4, 0, 1, 4);
    // The edit columns 1 and 3 share the spare width, while the label columns 0 and 2 keep their
    // natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

void OrdererGroup::setIniPath(const QString& path)
{
    // OrdererIban also shows the current party's IBAN again once the path is set.
    m_iban->setIniPath(path);
}

void OrdererGroup::takeIban()
{
    m_iban->take();
}

} // namespace app
