#pragma once

#include <QGroupBox>

class QComboBox;
class QLineEdit;
class QToolButton;
class QPushButton;

namespace store {
class PaymentStore;
}

namespace app {

class FieldBinder;
class OrdererIban;

// The ordering-party group of the main window ("GroupBox1"): the fields of
// the current ordering party, its report data, and the buttons to add,
// delete, move through and select ordering parties.
class OrdererGroup : public QGroupBox
{
    Q_OBJECT

public:
    OrdererGroup(store::PaymentStore& tables, QWidget* parent = nullptr);

    FieldBinder& binder() const { return *m_binder; }

    QPushButton* newButton;    // LMDSpeedButton2
    QPushButton* deleteButton; // LMDSpeedButton3
    QPushButton* selectButton; // LMDSpeedButton4
    QToolButton* firstButton;
    QToolButton* priorButton;
    QToolButton* nextButton;
    QToolButton* lastButton;
    QLineEdit* nameEdit;
    QLineEdit* ibanEdit; // the party's IBAN, built or entered

    // Where entered IBANs are kept; shows the current party's IBAN.
    void setIniPath(const QString& path);
    // Stores an IBAN typed and not yet taken, before a file is written.
    void takeIban();

private:
    FieldBinder* m_binder;
    OrdererIban* m_iban;
};

} // namespace app
