#pragma once

#include "store/Cursor.h"

#include <QObject>
#include <QString>

class QLineEdit;

namespace app {

// The ordering party's IBAN beside its account number: the one its bank
// code and account number give, or the one the user entered for a bank
// whose IBANs follow another rule. It follows the current ordering party
// and its bank data; a change typed into the field is stored when the edit
// ends, an IBAN with wrong check digits is refused with a message.
class OrdererIban : public QObject, private store::CursorListener
{
    Q_OBJECT

public:
    OrdererIban(store::Cursor& orderers, QLineEdit* edit, QObject* parent);
    ~OrdererIban() override;

    // VIZUZAR.INI of the data directory, where entered IBANs are kept.
    void setIniPath(const QString& path);
    // Shows the current party's IBAN again.
    void show();
    // Stores what was typed and not yet taken, as leaving the field does.
    void take();

private:
    void cursorReset() override { show(); }
    void rowChanged(int) override { show(); }
    void currentRowChanged(int) override { show(); }
    void stateChanged(store::CursorState) override { show(); }

    store::Cursor& m_orderers;
    QLineEdit* m_edit;
    QString m_iniPath;
};

// An IBAN in groups of four characters, as it is printed.
QString groupedIban(const std::string& iban);

} // namespace app
