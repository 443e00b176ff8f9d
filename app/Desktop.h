#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// The desktop's programs: opening documents and addresses, and finding the
// program that opens a kind of file. Tests replace both; an empty function
// puts the desktop's own back.
namespace app::desktop {

bool open(const QUrl& url);
void setOpener(std::function<bool(const QUrl&)> opener);

// The desktop entry of the program that opens files of `mimeType` (as
// xdg-mime tells it), or empty when none is installed.
QString applicationFor(const QString& mimeType);
void setApplicationFinder(std::function<QString(const QString& mimeType)> finder);

} // namespace app::desktop
