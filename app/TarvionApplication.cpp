/*
 * Sets the application name, the desktop file name and the display locale at start-up. It also
 * wraps every event delivery, so that an exception thrown by a handler is caught and shown in an
 * information dialog over the active window.
 */
#include "app/TarvionApplication.h"

#include "app/Dialogs.h"
#include "filecreation/DisplayLocale.h"

namespace app {

TarvionApplication::TarvionApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Tarvion"));
    // The desktop entry installed with the program: its name and icon.
    setDesktopFileName(QStringLiteral("org.tarvion.Tarvion"));
    filecreation::applyDisplayLocale();
}

bool TarvionApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        Dialogs::information(activeWindow(), QString::fromUtf8(e.what()));
    } catch (...) {
        Dialogs::information(activeWindow(), QStringLiteral("Unbekannter Fehler"));
    }
    // An event whose handler threw is reported as not handled.
    return false;
}

} // namespace app
