/*
 * Shows and stores the ordering party's IBAN in one line edit. The object registers as a listener
 * on the order cursor, so each reset, row change, current-row change or state change calls show().
 * show() reads the IBAN, and whether it was entered, through the filecreation functions using the
 * ini path. take() runs when editing finishes, stores a changed text and shows the stored state
 * again. Until setIniPath gives a non-empty path, the field stays disabled.
 */
#include "app/OrdererIban.h"

#include "app/Dialogs.h"
#include "filecreation/OrderingPartyIban.h"
#include "language/CurrentLanguage.h"

#include <QLineEdit>

namespace app {

// Puts a space before every fourth character after the first, so "DE0012345678" becomes "DE00 1234
// 5678"; each byte is taken as Latin-1, and an empty input gives an empty string.
QString groupedIban(const std::string& iban)
{
    QString grouped;
    for (std::size_t i = 0; i < iban.size(); ++i) {
        if (i > 0 && i % 4 == 0)
            grouped += QLatin1Char(' ');
        grouped += QLatin1Char(iban[i]);
    }
    return grouped;
}

OrdererIban::OrdererIban(store::Cursor& orderers, QLineEdit* edit, QObject* parent)
    : QObject(parent), m_orderers(orderers), m_edit(edit)
{
    // The listener is removed only in the destructor, so the cursor must stay valid for this
    // object's whole lifetime.
    m_orderers.addListener(this);
    connect(m_edit, &QLineEdit::editingFinished, this, &OrdererIban::take);
}

OrdererIban::~OrdererIban()
{
    m_orderers.removeListener(this);
}

void OrdererIban::setIniPath(const QString& path)
{
    m_iniPath = path;
    show();
}

void OrdererIban::show()
{
    // The field is disabled, and shows an empty text, whenever any of these conditions fails.
    const bool usable = !m_iniPath.isEmpty() && m_orderers.isOpen() &&
                        m_orderers.recordCount() > 0 &&
                        m_orderers.state() != store::CursorState::Insert; // not yet numbered
    std::string iban;
    bool entered = false;
    try {
        if (usable) {
            iban = filecreation::orderingPartyIban(m_orderers, m_iniPath.toStdString());
            entered = filecreation::hasEnteredIban(m_orderers, m_iniPath.toStdString());
        }
    } catch (const std::exception&) {
        // If either lookup throws, the IBAN is emptied; entered stays false, so the tooltip falls
        // back to the computed-IBAN text.
        iban.clear(); // a damaged row shows no IBAN; its own fields say why
    }
    m_edit->setText(groupedIban(iban));
    m_edit->setEnabled(usable);
    const bool english = language::isEnglish();
    m_edit->setToolTip(
        entered ? (english ? QStringLiteral("IBAN as entered for this client")
                           : QStringLiteral("IBAN wie für diesen Auftraggeber eingegeben"))
                : (english ? QStringLiteral("IBAN from bank code and account number; "
                                            "enter another where the bank's differs")
                           : QStringLiteral("IBAN aus Bankleitzahl und Kontonummer; "
                                            "geben Sie eine andere ein, wo die Bank "
                                            "abweicht")));
}

void OrdererIban::take()
{
    // A disabled field or unchanged text stores nothing, so leaving the field without typing has
    // no effect.
    if (!m_edit->isEnabled() || !m_edit->isModified())
        return;
    // The flag is cleared before storing, so a repeated call does not store or report the same
    // text again.
    m_edit->setModified(false);
    std::string error;
    const bool english = language::isEnglish();
    if (!filecreation::enterOrderingPartyIban(m_orderers, m_iniPath.toStdString(),
                                              m_edit->text().toStdString(), english, error))
        Dialogs::information(m_edit->window(), QString::fromStdString(error));
    // After success or refusal, the field is refilled from the stored data, so refused text is
    // replaced by the stored IBAN in grouped form.
    show();
}

} // namespace app
