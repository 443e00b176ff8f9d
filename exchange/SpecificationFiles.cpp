/*
 * Keeps named JSON specifications as files in one folder, where a name maps to "<name>.json".
 * Every operation that takes a name checks it with isValidName first, so names with path
 * separators or a leading dot are refused before any path is built. load reads a file and passes
 * its text to the caller's parse function, save writes through QSaveFile, and names lists what the
 * folder holds.
 */
#include "exchange/SpecificationFiles.h"

#include "exchange/ExchangeTexts.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>

namespace exchange {

namespace {

constexpr const char* kExtension = ".json";
// 1 << 20 bytes, that is 1 MiB; load refuses any larger file.
constexpr qint64 kLargestFile = 1 << 20;

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string s(const QString& text)
{
    return text.toStdString();
}

} // namespace

SpecificationFiles::SpecificationFiles(std::string folder, std::string germanNoun,
                                       std::string englishNoun)
    : m_folder(std::move(folder)), m_german(std::move(germanNoun)),
      m_english(std::move(englishNoun))
{}

std::string SpecificationFiles::noun() const
{
    return germanTexts() ? m_german : m_english;
}

bool SpecificationFiles::isValidName(const std::string& name, std::string& error) const
{
    const QString text = q(name);
    // The size counts the QString's UTF-16 code units, so a character outside the basic
    // multilingual plane counts twice toward the 100.
    const bool bad = text.trimmed().isEmpty() || text.size() > 100 ||
                     text.startsWith(QLatin1Char('.')) ||
                     std::any_of(text.begin(), text.end(), [](QChar c) {
                         return c.category() == QChar::Other_Control ||
                                QStringLiteral("/\\:*?\"<>|").contains(c);
                     });
    if (bad)
        error = choose("Der Name %1 ist als Name einer %2 nicht möglich: höchstens 100 Zeichen, "
                       "ohne / \\ : * ? \" < > | und nicht mit einem Punkt am Anfang.",
                       "%1 cannot name an %2: at most 100 characters, none of / \\ : * ? \" < > "
                       "|, not starting with a dot.",
                       {inQuotes(name), noun()});
    return !bad;
}

std::string SpecificationFiles::pathOf(const std::string& name) const
{
    // QDir::filePath joins the name with the folder; the extension is added here, so callers pass
    // bare names.
    return s(QDir(q(m_folder)).filePath(q(name + kExtension)));
}

std::vector<std::string> SpecificationFiles::names() const
{
    std::vector<std::string> result;
    const QStringList files =
        QDir(q(m_folder))
            .entryList({QLatin1String("*") + QLatin1String(kExtension)}, QDir::Files, QDir::Name);
    for (const QString& file : files)
        result.push_back(
            s(file.chopped(static_cast<int>(std::char_traits<char>::length(kExtension)))));
    // Sorted again with a locale-aware comparison, so the list follows the user's language rather
    // than QDir's order.
    std::sort(result.begin(), result.end(), [](const std::string& a, const std::string& b) {
        return QString::localeAwareCompare(q(a), q(b)) < 0;
    });
    return result;
}

bool SpecificationFiles::exists(const std::string& name) const
{
    std::string error;
    // An invalid name counts as absent, and its error text is discarded.
    return isValidName(name, error) && QFile::exists(q(pathOf(name)));
}

bool SpecificationFiles::load(const std::string& name, const Parse& parse, std::string& error) const
{
    if (!isValidName(name, error))
        return false;
    QFile file(q(pathOf(name)));
    std::string reason;
    if (!file.open(QIODevice::ReadOnly)) {
        reason = s(file.errorString());
    } else if (file.size() > kLargestFile) {
        reason = choose("Die Datei ist zu groß.", "The file is too large.");
    } else if (parse(file.readAll().toStdString(), reason)) {
        return true;
    }
    // Any failure, whether opening, size or parsing, ends in one message that names the full path
    // and the reason.
    error = choose("Die %1 %2 kann nicht geladen werden (%3): %4",
                   "The %1 %2 cannot be loaded (%3): %4",
                   {noun(), inQuotes(name), file.fileName().toStdString(), reason});
    return false;
}

bool SpecificationFiles::save(const std::string& name, const std::string& json,
                              std::string& error) const
{
    if (!isValidName(name, error))
        return false;
    // mkpath also creates missing parent folders, and it succeeds when the folder already exists.
    if (!QDir().mkpath(q(m_folder))) {
        error = choose("Der Ordner %1 kann nicht angelegt werden.",
                       "The folder %1 cannot be created.", {m_folder});
        return false;
    }
    QSaveFile file(q(pathOf(name)));
    // QSaveFile writes to a temporary file and replaces the target only on commit. A short write
    // skips commit, so the old file stays as it was.
    if (file.open(QIODevice::WriteOnly) &&
        file.write(json.data(), static_cast<qint64>(json.size())) ==
            static_cast<qint64>(json.size()) &&
        file.commit())
        return true;
    error = choose("Die %1 %2 kann nicht gespeichert werden: %3", "The %1 %2 cannot be saved: %3",
                   {noun(), inQuotes(name), s(file.errorString())});
    return false;
}

bool SpecificationFiles::remove(const std::string& name, std::string& error) const
{
    if (!isValidName(name, error))
        return false;
    QFile file(q(pathOf(name)));
    // A missing file makes remove fail, and that failure is reported with Qt's error text.
    if (file.remove())
        return true;
    error = choose("Die %1 %2 kann nicht gelöscht werden: %3", "The %1 %2 cannot be deleted: %3",
                   {noun(), inQuotes(name), s(file.errorString())});
    return false;
}

} // namespace exchange
