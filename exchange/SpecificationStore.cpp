/*
 * Turns an import specification into indented JSON and back, and keeps it under a name through
 * SpecificationFiles. toJson writes every member, with enums and single characters as text keys.
 * fromJson parses into a fresh default specification through Reader, which keeps defaults for
 * absent keys and records only the first wrong member. The caller's specification is replaced only
 * after the whole text has passed, so a failed load leaves it as it was. load and save pass JSON
 * text to SpecificationFiles, which owns the files and their messages.
 */
#include "exchange/SpecificationStore.h"

#include "exchange/ExchangeTexts.h"
#include "exchange/TargetFields.h"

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

std::string s(const QString& text)
{
    return text.toStdString();
}

// DMY and any value outside the listed ones give "DMY", which fromJson reads back as
// DateOrder::DMY.
const char* dateOrderKey(DateOrder order)
{
    switch (order) {
    case DateOrder::MDY:
        return "MDY";
    case DateOrder::YMD:
        return "YMD";
    case DateOrder::DMY:
        break;
    }
    return "DMY";
}

// Copy and unlisted values give "copy". fromJson turns keys back through importModeNamed, so these
// keys must be ones it accepts.
const char* modeKey(ImportMode mode)
{
    switch (mode) {
    case ImportMode::Append:
        return "append";
    case ImportMode::Update:
        return "update";
    case ImportMode::UpdateOrAppend:
        return "update-or-append";
    case ImportMode::Delete:
        return "delete";
    case ImportMode::AppendNew:
        return "append-new";
    case ImportMode::Copy:
        break;
    }
    return "copy";
}

// A '\0' character is written as the empty string, and Reader::character reads an empty string
// back as '\0'.
std::string characterText(char c)
{
    return c ? std::string(1, c) : std::string();
}

// Reads the members of a specification's object, stopping at the first one
// of the wrong kind and saying which.
class Reader
{
public:
    explicit Reader(const QJsonObject& object) : m_object(object) {}

    bool failed() const { return !m_error.empty(); }
    const std::string& error() const { return m_error; }

    // Each read leaves `value` untouched when the key is absent, so prior defaults stay, and it
    // does nothing once an error is recorded.
    void text(const char* key, std::string& value)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined() || failed())
            return;
        if (!v.isString())
            return fail(key);
        value = s(v.toString());
    }
    void flag(const char* key, bool& value)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined() || failed())
            return;
        if (!v.isBool())
            return fail(key);
        value = v.toBool();
    }
    // Only a whole number within [lowest, highest] passes: 2.5 fails because static_cast<int>
    // gives 2 and 2.5 != 2, and a string fails isDouble.
    void number(const char* key, int& value, int lowest, int highest)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined() || failed())
            return;
        const double d = v.toDouble(-1e300);
        if (!v.isDouble() || d != static_cast<int>(d) || d < lowest || d > highest)
            return fail(key);
        value = static_cast<int>(d);
    }
    // Starts from the current value as text, so an absent key keeps it. Only the empty string or
    // one ASCII byte passes, so "é", which is two bytes in UTF-8, fails.
    void character(const char* key, char& value)
    {
        std::string t = characterText(value);
        text(key, t);
        if (failed())
            return;
        if (t.size() > 1 || (!t.empty() && (t[0] & 0x80)))
            return fail(key);
        value = t.empty() ? '\0' : t[0];
    }
    // On a member of the wrong kind it records the error yet returns toArray's empty array, so the
    // caller's loop runs zero times; object() below works the same way.
    QJsonArray array(const char* key)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined() || failed())
            return {};
        if (!v.isArray())
            fail(key);
        return v.toArray();
    }
    QJsonObject object(const char* key)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined() || failed())
            return {};
        if (!v.isObject())
            fail(key);
        return v.toObject();
    }
    // Only the first error is kept, so the message names the first bad member in reading order.
    void fail(const char* key)
    {
        if (m_error.empty())
            m_error = choose("Der Eintrag %1 ist ungültig.", "The entry %1 is not valid.",
                             {inQuotes(key)});
    }
    void failWith(std::string message)
    {
        if (m_error.empty())
            m_error = std::move(message);
    }

private:
    QJsonObject m_object;
    std::string m_error;
};

// An exact, case-sensitive match on internal names only; labels do not count here, unlike in
// targetFieldName.
bool knownField(const std::string& name)
{
    const auto& fields = targetFields();
    return std::any_of(fields.begin(), fields.end(),
                       [&](const TargetField& f) { return name == f.name; });
}

} // namespace

std::string SpecificationStore::toJson(const ImportSpecification& spec)
{
    QJsonObject o;
    o.insert(QLatin1String("source"), QLatin1String(sourceKindInfo(spec.kind).key));
    o.insert(QLatin1String("file"), q(spec.file));
    o.insert(QLatin1String("table"), q(spec.table));
    o.insert(QLatin1String("encoding"), q(spec.encoding));
    o.insert(QLatin1String("skip"), spec.skipRows);
    o.insert(QLatin1String("titleRow"), spec.titleRow);
    o.insert(QLatin1String("fixedWidth"), spec.fixedWidth);
    o.insert(QLatin1String("delimiter"), q(characterText(spec.delimiter)));
    o.insert(QLatin1String("quote"), q(characterText(spec.quote)));
    QJsonArray starts;
    for (int start : spec.columnStarts)
        starts.append(start);
    o.insert(QLatin1String("columnStarts"), starts);

    const ImportSettings& settings = spec.settings;
    QJsonArray mapping;
    for (const MappedColumn& m : settings.mapping)
        mapping.append(QJsonObject{{QLatin1String("field"), q(m.field)},
                                   {QLatin1String("column"), q(m.column)}});
    o.insert(QLatin1String("mapping"), mapping);
    o.insert(QLatin1String("mode"), QLatin1String(modeKey(settings.mode)));
    QJsonArray keys;
    for (const std::string& key : settings.keyFields)
        keys.append(q(key));
    o.insert(QLatin1String("keys"), keys);
    const ValueFormats& f = settings.formats;
    o.insert(QLatin1String("formats"),
             QJsonObject{{QLatin1String("dateOrder"), QLatin1String(dateOrderKey(f.dateOrder))},
                         {QLatin1String("decimal"), q(f.decimal)},
                         {QLatin1String("thousands"), q(f.thousands)},
                         {QLatin1String("currency"), q(f.currencySymbol)},
                         {QLatin1String("true"), q(f.trueText)},
                         {QLatin1String("false"), q(f.falseText)}});
    return QJsonDocument(o).toJson(QJsonDocument::Indented).toStdString();
}

bool SpecificationStore::fromJson(const std::string& json, ImportSpecification& spec,
                                  std::string& error)
{
    // A parse error, or valid JSON whose top level is not an object, gives one message with
    // QJsonParseError's offset and text.
    QJsonParseError parseError{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(json), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        error = choose("Die Datei ist kein lesbares JSON (Zeichen %1: %2).",
                       "The file is not readable JSON (character %1: %2).",
                       {std::to_string(parseError.offset), s(parseError.errorString())});
        return false;
    }
    ImportSpecification read;
    Reader r(document.object());
    // Prefilled with the default kind's key, so a file without "source" keeps the default kind; an
    // unknown key fails.
    std::string source = sourceKindInfo(read.kind).key;
    r.text("source", source);
    if (const auto kind = sourceKindKeyed(source))
        read.kind = *kind;
    else
        r.fail("source");
    r.text("file", read.file);
    r.text("table", read.table);
    r.text("encoding", read.encoding);
    r.number("skip", read.skipRows, 0, 1000000);
    r.flag("titleRow", read.titleRow);
    r.flag("fixedWidth", read.fixedWidth);
    r.character("delimiter", read.delimiter);
    r.character("quote", read.quote);
    // Each start must be a whole number from 1 to 100000. A bad one is skipped and marks the read
    // failed while the loop goes on.
    for (const QJsonValue& v : r.array("columnStarts")) {
        if (!v.isDouble() || v.toDouble() < 1 || v.toDouble() > 100000 ||
            v.toDouble() != static_cast<int>(v.toDouble()))
            r.fail("columnStarts");
        else
            read.columnStarts.push_back(v.toInt());
    }

    ImportSettings& settings = read.settings;
    // A non-object entry or a missing member reads as an empty string. The field must be a known
    // target field and the column must be non-empty.
    for (const QJsonValue& v : r.array("mapping")) {
        const MappedColumn m{s(v.toObject().value(QLatin1String("field")).toString()),
                             s(v.toObject().value(QLatin1String("column")).toString())};
        if (!knownField(m.field) || m.column.empty())
            r.fail("mapping");
        else
            settings.mapping.push_back(m);
    }
    std::string mode = modeKey(settings.mode);
    r.text("mode", mode);
    if (const auto m = importModeNamed(mode))
        settings.mode = *m;
    else
        r.fail("mode");
    for (const QJsonValue& v : r.array("keys")) {
        if (!knownField(s(v.toString())))
            r.fail("keys");
        else
            settings.keyFields.push_back(s(v.toString()));
    }
    // Formats get their own Reader over the nested object. If "formats" is absent or of the wrong
    // kind, that object is empty and every format keeps its default.
    Reader formats(r.object("formats"));
    ValueFormats& f = settings.formats;
    std::string order = dateOrderKey(f.dateOrder);
    formats.text("dateOrder", order);
    if (order == "DMY" || order == "MDY" || order == "YMD")
        f.dateOrder = order == "MDY"   ? DateOrder::MDY
                      : order == "YMD" ? DateOrder::YMD
                                       : DateOrder::DMY;
    else
        formats.fail("dateOrder");
    formats.text("decimal", f.decimal);
    formats.text("thousands", f.thousands);
    formats.text("currency", f.currencySymbol);
    formats.text("true", f.trueText);
    formats.text("false", f.falseText);
    // The nested error is taken over only if no outer member failed first, since failWith keeps
    // the first error.
    if (formats.failed())
        r.failWith(formats.error());
    if (r.failed()) {
        error = r.error();
        return false;
    }
    spec = std::move(read);
    return true;
}

SpecificationStore::SpecificationStore(std::string folder)
    : m_files(std::move(folder), "Importspezifikation", "import specification")
{}

// Static, so a name can be checked without a store. A SpecificationFiles with no folder is built
// just for its name rule, with the same nouns as the store's.
bool SpecificationStore::isValidName(const std::string& name, std::string& error)
{
    return SpecificationFiles(std::string(), "Importspezifikation", "import specification")
        .isValidName(name, error);
}

// The parser hands fromJson's reason back to SpecificationFiles, which builds the final message;
// `spec` changes only when fromJson succeeds.
bool SpecificationStore::load(const std::string& name, ImportSpecification& spec,
                              std::string& error) const
{
    return m_files.load(
        name,
        [&](const std::string& json, std::string& reason) { return fromJson(json, spec, reason); },
        error);
}

// toJson cannot report failure, so any error here comes from writing the file.
bool SpecificationStore::save(const std::string& name, const ImportSpecification& spec,
                              std::string& error) const
{
    return m_files.save(name, toJson(spec), error);
}

} // namespace exchange
