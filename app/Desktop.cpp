/*
 * Opens URLs and finds the default program for a MIME type through two replaceable function-local
 * statics. They start as the desktop services call and an xdg-mime query, and the setters put
 * those back when given an empty function.
 */
#include "app/Desktop.h"

#include <QDesktopServices>
#include <QProcess>

namespace app::desktop {

namespace {

bool openThroughDesktop(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

QString askXdgMime(const QString& mimeType)
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // The query waits at most five seconds; a timeout, a failed start or a nonzero exit all give
    // an empty string, the same answer as no installed program.
    if (!query.waitForFinished(5000) || query.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

std::function<bool(const QUrl&)>& opener()
{
    // Initialised on first use, and kept until a setter replaces it.
    static std::function<bool(const QUrl&)> open = openThroughDesktop;
    return open;
}

std::function<QString(const QString&)>& finder()
{
    static std::function<QString(const QString&)> find = askXdgMime;
    return find;
}

} // namespace

bool open(const QUrl& url)
{
    return opener()(url);
}

void setOpener(std::function<bool(const QUrl&)> open)
{
    if (open)
        opener() = std::move(open);
    else
        opener() = openThroughDesktop;
}

QString applicationFor(const QString& mimeType)
{
    return finder()(mimeType);
}

void setApplicationFinder(std::function<QString(const QString&)> find)
{
    if (find)
        finder() = std::move(find);
    else
        finder() = askXdgMime;
}

} // namespace app::desktop
