/*
 * Picks export columns by name and turns an ExportSpecification to and from the JSON its saved
 * files hold, while SpecificationFiles handles the files themselves. toJson writes the format by
 * key, the file, the text-file options, titles and column names. fromJson reads those entries back
 * over defaults, records the first invalid entry, and writes to `spec` only when every entry
 * passed. Options that toJson does not write (date separator, decimal, Boolean texts, table name)
 * come back as ExportOptions' defaults.
 */
#include "exchange/export/ExportSpecification.h"

#include "exchange/ExchangeTexts.h"
#include "store/Schema.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace exchange {

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// '\0' becomes an empty string, so a qualifier of "no quoting" is saved as "".
std::string characterText(char c)
{
    return c ? std::string(1, c) : std::string();
}

} // namespace

// With no names, the whole set is copied. Otherwise each name is compared, ignoring case, against
// each column's field and then its title; the first column that matches is taken. A name given
// twice yields that column twice. The error lists every column title, separated by ", ".
bool chooseColumns(const std::vector<ExportColumn>& set, const std::vector<std::string>& names,
                   std::vector<ExportColumn>& chosen, std::string& error)
{
    chosen.clear();
    if (names.empty()) {
        chosen = set;
        return true;
    }
    for (const std::string& name : names) {
        const auto found = std::find_if(set.begin(), set.end(), [&](const ExportColumn& c) {
            return store::equalsIgnoringCase(c.field, name) ||
                   store::equalsIgnoringCase(c.title, name);
        });
        if (found == set.end()) {
            std::string list;
            for (const ExportColumn& column : set)
                list += (list.empty() ? "" : ", ") + column.title;
            error = choose("Die Spalte %1 gibt es nicht; die Spalten sind %2.",
                           "There is no column %1; the columns are %2.", {inQuotes(name), list});
            return false;
        }
        chosen.push_back(*found);
    }
    return true;
}

ExportSpecificationStore::ExportSpecificationStore(std::string folder)
    : m_files(std::move(folder), "Exportspezifikation", "export specification")
{}

bool ExportSpecificationStore::load(const std::string& name, ExportSpecification& spec,
                                    std::string& error) const
{
    // fromJson is wrapped so that SpecificationFiles passes in the file's text and receives the
    // reason for a refusal.
    return m_files.load(
        name,
        [&](const std::string& json, std::string& reason) { return fromJson(json, spec, reason); },
        error);
}

bool ExportSpecificationStore::save(const std::string& name, const ExportSpecification& spec,
                                    std::string& error) const
{
    return m_files.save(name, toJson(spec), error);
}

std::string ExportSpecificationStore::toJson(const ExportSpecification& spec)
{
    const ExportOptions& o = spec.options;
    QJsonArray columns;
    for (const std::string& column : spec.columns)
        columns.append(q(column));
    const QJsonObject object{
        {QLatin1String("format"), QLatin1String(exportFormatInfo(spec.format).key)},
        {QLatin1String("file"), q(spec.file)},
        {QLatin1String("fixedWidth"), o.fixedWidth},
        {QLatin1String("delimiter"), q(characterText(o.delimiter))},
        {QLatin1String("qualifier"), q(characterText(o.qualifier))},
        {QLatin1String("recordEnd"), q(o.recordEnd)},
        {QLatin1String("encoding"), q(o.encoding)},
        {QLatin1String("titles"), o.titles},
        {QLatin1String("columns"), columns},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
}

bool ExportSpecificationStore::fromJson(const std::string& json, ExportSpecification& spec,
                                        std::string& error)
{
    QJsonParseError parseError{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(json), &parseError);
    // Valid JSON whose top level is not an object, such as an array, is refused with the same
    // message.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        error = choose("Die Datei ist kein lesbares JSON (Zeichen %1: %2).",
                       "The file is not readable JSON (character %1: %2).",
                       {std::to_string(parseError.offset), parseError.errorString().toStdString()});
        return false;
    }
    const QJsonObject o = document.object();
    // Reading starts from a default specification, so any key that is absent keeps its default
    // value.
    ExportSpecification read;
    std::string bad;
    // A key of the wrong type is recorded but still overwritten. This does no harm, because a
    // recorded entry makes fromJson fail before `spec` changes. `bad` keeps only the first
    // offending key.
    const auto text = [&](const char* key, std::string& value) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        if (!v.isString() && bad.empty())
            bad = key;
        value = v.toString().toStdString();
    };
    const auto flag = [&](const char* key, bool& value) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        if (!v.isBool() && bad.empty())
            bad = key;
        value = v.toBool();
    };
    // The current character seeds the text, so an absent key leaves it unchanged. An empty string
    // becomes '\0', and a single ASCII byte is taken as is. Anything longer is refused, and so is
    // a non-ASCII character, whose UTF-8 form has its high bit set: ";" gives ';', while "ä" is
    // two bytes and is refused.
    const auto character = [&](const char* key, char& value) {
        std::string t = characterText(value);
        text(key, t);
        if (t.size() > 1 || (!t.empty() && (t[0] & 0x80))) {
            if (bad.empty())
                bad = key;
            return;
        }
        value = t.empty() ? '\0' : t[0];
    };
    // Seeding with the default format's key keeps Text when "format" is absent; an unknown key is
    // recorded as invalid.
    std::string format = exportFormatInfo(read.format).key;
    text("format", format);
    if (const auto known = exportFormatKeyed(format))
        read.format = *known;
    else if (bad.empty())
        bad = "format";
    text("file", read.file);
    ExportOptions& options = read.options;
    flag("fixedWidth", options.fixedWidth);
    character("delimiter", options.delimiter);
    character("qualifier", options.qualifier);
    text("recordEnd", options.recordEnd);
    // Only CRLF, LF or CR are accepted as record ends.
    if (options.recordEnd != "\r\n" && options.recordEnd != "\n" && options.recordEnd != "\r" &&
        bad.empty())
        bad = "recordEnd";
    text("encoding", options.encoding);
    flag("titles", options.titles);
    const QJsonValue columns = o.value(QLatin1String("columns"));
    if (!columns.isUndefined() && !columns.isArray() && bad.empty())
        bad = "columns";
    // A missing or non-array "columns" iterates as an empty array, which leaves the column list
    // empty, meaning every column.
    for (const QJsonValue& column : columns.toArray()) {
        if (!column.isString() && bad.empty())
            bad = "columns";
        read.columns.push_back(column.toString().toStdString());
    }
    if (!bad.empty()) {
        error =
            choose("Der Eintrag %1 ist ungültig.", "The entry %1 is not valid.", {inQuotes(bad)});
        return false;
    }
    // `spec` is assigned only here, so a refused file leaves the caller's specification as it was.
    spec = std::move(read);
    return true;
}

} // namespace exchange
