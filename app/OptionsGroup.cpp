/*
 * Builds the DTAZV options box as a six-row grid: the type, the creation and execution dates, a
 * nested print box, two rows of check boxes and the two file buttons. The dates, the reportable
 * flag and the print flags are bound through a FieldBinder that the group creates on the settings
 * table and owns as a child; settings() hands that binder out. The Bundesbank and over-50,000
 * boxes are bound through the ordering-party binder passed in, so they follow whatever record that
 * binder tracks. The buttons are only created and placed here; nothing in this file connects their
 * clicks.
 */
#include "app/OptionsGroup.h"

#include "app/DateField.h"
#include "app/FieldBinder.h"
#include "app/ShownTextComboBox.h"
#include "app/Widgets.h"
#include "store/PaymentStore.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>

namespace app {
namespace {

// Creates a check box owned by the given parent through Qt's parent ownership and gives it a
// Latin-1 object name; an empty hint leaves the tooltip empty.
QCheckBox* namedCheck(const char* name, const QString& hint, QWidget* parent)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setToolTip(hint);
    return box;
}

// Same as namedCheck for a date field, without a tooltip.
DateField* namedDate(const char* name, QWidget* parent)
{
    auto* edit = new DateField(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

OptionsGroup::OptionsGroup(store::PaymentStore& tables, FieldBinder& orderer, QWidget* parent)
    : QGroupBox(QStringLiteral(" DTAZV - Optionen"), parent),
      m_settings(new FieldBinder(tables.Stamm_tt, this))
{
    setObjectName(QStringLiteral("GroupBox2"));
    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(2);
    grid->setContentsMargins(8, 2, 8, 2);

    // Kept to six rows beside the ordering party, so that the transfer grid
    // has room for ten rows at the window's design size.
    typeBox = new ShownTextComboBox(this);
    typeBox->setObjectName(QStringLiteral("cxComboBox1"));
    typeBox->addItems({QStringLiteral("Überweisung"), QStringLiteral("Lastschrift")});
    // The type list is visible but disabled, so the user cannot change it here, and this
    // constructor binds it to no field.
    typeBox->setEnabled(false);
    grid->addWidget(namedLabel("Label9", QStringLiteral("Typ"), this), 0, 0);
    grid->addWidget(typeBox, 0, 1);

    creationDate = namedDate("cxDBDateEdit1", this);
    executionDate = namedDate("cxDBDateEdit2", this);
    // Both dates are read from and written to the named fields of the settings record through the
    // group's own binder.
    m_settings->bindDate(creationDate, QStringLiteral("Erstelldatum"));
    m_settings->bindDate(executionDate, QStringLiteral("Ausfuehrungstermin"));
    grid->addWidget(namedLabel("Label11", QStringLiteral("Erstellungsdatum"), this), 1, 0);
    grid->addWidget(creationDate, 1, 1);
    grid->addWidget(namedLabel("Label10", QStringLiteral("Ausführungsdatum"), this), 2, 0);
    grid->addWidget(executionDate, 2, 1);

    auto* print = new QGroupBox(QStringLiteral("Druck"), this);
    print->setObjectName(QStringLiteral("GroupBox5"));
    auto* printRows = new QGridLayout(print);
    printRows->setContentsMargins(4, 0, 4, 2);
    printRows->setVerticalSpacing(0);
    printNote = namedCheck("DruckBegleit", {}, print);
    printJournal = namedCheck("ProtokollDruck", {}, print);
    m_settings->bindCheck(printNote, QStringLiteral("BEGLEIT"));
    m_settings->bindCheck(printJournal, QStringLiteral("PROTOKOLL"));
    printRows->addWidget(printNote, 0, 0);
    printRows->addWidget(namedLabel("Label15", QStringLiteral("Begleitzettel"), print), 0, 1);
    printRows->addWidget(printJournal, 1, 0);
    printRows->addWidget(namedLabel("Label16", QStringLiteral("Protokoll"), print), 1, 1);
    printRows->setColumnStretch(1, 1);
    // The print box spans rows 0 to 2 of column 2, beside the type and both dates.
    grid->addWidget(print, 0, 2, 3, 1);

    // One hint text shared by the two ordering-party boxes further down.
    const QString bundesbankHint =
        QStringLiteral("Auftrag an erstbezogenes Institut die Bundesbankmeldung vorzunehmen");
    reportable = namedCheck("cxDBCheckBox1",
                            QStringLiteral("Führt Meldpflichtige Umsätze zwischen 12.500 EUR und "
                                           "50.000 EUR aus, wenn die Option aktiviert ist !"),
                            this);
    m_settings->bindCheck(reportable, QStringLiteral("Meldepflicht"));
    auto* reportableRow = new QHBoxLayout;
    reportableRow->addWidget(namedLabel("Label12", QStringLiteral("Meldepflichtige"), this));
    reportableRow->addSpacing(4);
    reportableRow->addWidget(reportable);
    reportableRow->addWidget(namedLabel("Label14", QStringLiteral("Zahlung ausführen"), this));
    reportableRow->addStretch();
    // The reportable row spans all three grid columns.
    grid->addLayout(reportableRow, 3, 0, 1, 3);

    bundesbank = namedCheck("cxDBCheckBox2", bundesbankHint, this);
    over50000 = namedCheck("cxDBCheckBox3", bundesbankHint, this);
    // Bound through the ordering-party binder, not m_settings, so these two boxes show and change
    // the current ordering party's record rather than the settings record.
    orderer.bindCheck(bundesbank, QStringLiteral("Bundesbankmeldung"));
    orderer.bindCheck(over50000, QStringLiteral("Zahlung50T"));
    auto* partyRow = new QHBoxLayout;
    partyRow->addWidget(bundesbank);
    partyRow->addWidget(namedLabel("Label18", QStringLiteral("Bundesbankmeldung"), this));
    // The spacing applies to every gap in the row, including gaps from widgets already added;
    // addSpacing then adds 8 more pixels between the two box-and-label pairs.
    partyRow->setSpacing(4);
    partyRow->addSpacing(8);
    partyRow->addWidget(over50000);
    partyRow->addWidget(namedLabel("Label22", QStringLiteral("Beträge über 50.000 EUR"), this));
    partyRow->addStretch();
    grid->addLayout(partyRow, 4, 0, 1, 3);

    createButton = namedButton("LMDSpeedButton9", QStringLiteral("DTAZV Datei erstellen"),
                               QStringLiteral("DTAzv-Datei erstellen"), this);
    sepaButton = namedButton("SepaButton", QStringLiteral("SEPA-XML-Datei erstellen"),
                             QStringLiteral("SEPA-Überweisungsdatei (XML) erstellen"), this);
    auto* createRow = new QHBoxLayout;
    createRow->setSpacing(4);
    // Both buttons get stretch 1, so they split the row's width evenly.
    createRow->addWidget(createButton, 1);
    createRow->addWidget(sepaButton, 1);
    grid->addLayout(createRow, 5, 0, 1, 3);
    // Columns 1 and 2 share the spare width equally, while the label column 0 keeps its natural
    // width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
}

} // namespace app
