#include "exchange/XmlReader.h"

#include "exchange/ExchangeTexts.h"
#include "exchange/TextFileKind.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdio>

namespace exchange {

namespace {

// A pass over the file from its start; the file is read as the parser asks,
// never held whole.
class XmlPass
{
public:
    bool open(const std::string& path, std::string& error)
    {
        m_path = path;
        m_file.setFileName(QString::fromStdString(path));
        if (!m_file.open(QIODevice::ReadOnly)) {
            error = choose("Die Datei %1 lässt sich nicht öffnen.", "The file %1 cannot be opened.",
                           {inQuotes(path)});
            return false;
        }
        reader.setDevice(&m_file);
        return true;
    }

    // Why the parser stopped, for the user; empty at a clean end.
    std::string error() const
    {
        if (!reader.hasError())
            return {};
        const std::string line = std::to_string(reader.lineNumber());
        if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            return choose("Die Datei %1 endet mitten im XML (Zeile %2); sie ist unvollständig.",
                          "The file %1 ends in the middle of its XML (line %2); it is incomplete.",
                          {inQuotes(m_path), line});
        return choose("Die Datei %1 ist kein gültiges XML: Zeile %2, Spalte %3 (%4).",
                      "The file %1 is not well-formed XML: line %2, column %3 (%4).",
                      {inQuotes(m_path), line, std::to_string(reader.columnNumber()),
                       reader.errorString().toStdString()});
    }

    QXmlStreamReader reader;

private:
    std::string m_path;
    QFile m_file;
};

// An element that may stand for the rows: its path from the root in local
// names, so that namespaces do not matter.
struct Candidate
{
    QString path;
    QString name;
    int depth = 0;
    long long count = 0;
    long long first = 0;                  // order of the first start tag
    bool repeats = false;                 // twice or more under one parent
    bool structured = false;              // has attributes or child elements
    long long lastParent = -1;            // the parent element it was last seen in
    QHash<QString, std::size_t> children; // candidates of its child elements, by name
};

// The candidates in the order they are offered: elements that repeat first,
// since a list of records is what the user looks for; among those the
// shallower before the deeper (a record before the lines inside it), then
// the more frequent, then as they appear. The root comes last: it is one row
// of everything, right only for a file that holds a single record.
bool findCandidates(const std::string& path, std::vector<Candidate>& found, std::string& error)
{
    XmlPass pass;
    if (!pass.open(path, error))
        return false;
    struct Open
    {
        std::size_t candidate;
        long long element; // its number among all elements
    };
    std::vector<Candidate> all;
    std::vector<Open> open;
    long long elements = 0;
    QXmlStreamReader& reader = pass.reader;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = reader.name().toString();
            std::size_t index = all.size();
            if (!open.empty()) {
                const auto known = all[open.back().candidate].children.constFind(name);
                if (known != all[open.back().candidate].children.cend())
                    index = known.value();
            } else if (!all.empty()) {
                index = 0; // only one root
            }
            if (index == all.size()) {
                Candidate candidate;
                candidate.path =
                    open.empty() ? name : all[open.back().candidate].path + QLatin1Char('/') + name;
                candidate.name = name;
                candidate.depth = static_cast<int>(open.size());
                candidate.first = static_cast<long long>(all.size());
                if (!open.empty())
                    all[open.back().candidate].children.insert(name, index);
                all.push_back(std::move(candidate));
            }
            Candidate& candidate = all[index];
            ++candidate.count;
            candidate.structured = candidate.structured || !reader.attributes().isEmpty();
            if (!open.empty()) {
                all[open.back().candidate].structured = true;
                candidate.repeats =
                    candidate.repeats || candidate.lastParent == open.back().element;
                candidate.lastParent = open.back().element;
            }
            open.push_back({index, elements++});
        } else if (token == QXmlStreamReader::EndElement) {
            open.pop_back();
        }
    }
    if (reader.hasError()) {
        error = pass.error();
        return false;
    }
    found.clear();
    for (const Candidate& candidate : all) {
        if (candidate.depth > 0 && (candidate.repeats || candidate.structured))
            found.push_back(candidate);
    }
    std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        if (a.repeats != b.repeats)
            return a.repeats;
        if (a.depth != b.depth)
            return a.depth < b.depth;
        if (a.count != b.count)
            return a.count > b.count;
        return a.first < b.first;
    });
    if (!all.empty() && all.front().structured)
        found.push_back(all.front());
    if (found.empty()) {
        error =
            choose("Die XML-Datei %1 enthält kein Element, das für Zeilen stehen kann.",
                   "The XML file %1 holds no element that can stand for rows.", {inQuotes(path)});
        return false;
    }
    return true;
}

// One value of a row element: its own text, an attribute, or the text of an
// element inside it. Keys are paths below the row element: "Name",
// "Adresse/Strasse", "Zweck[2]" for the second Zweck, "@id" and
// "Betrag/@waehrung" for attributes; the row element's own text has the
// empty key.
struct Entry
{
    QString key;
    QString value;
    bool used = true;
};

void addAttributes(const QXmlStreamReader& reader, const QString& prefix,
                   std::vector<Entry>& entries)
{
    for (const QXmlStreamAttribute& attribute : reader.attributes()) {
        const QString name = QLatin1Char('@') + attribute.name().toString();
        entries.push_back({prefix.isEmpty() ? name : prefix + QLatin1Char('/') + name,
                           attribute.value().toString()});
    }
}

// Reads the row element whose start tag `reader` stands on, up to its end
// tag; its entries in the order of their start tags. False when the parser
// fails or the file ends first.
bool readRow(QXmlStreamReader& reader, std::vector<Entry>& entries)
{
    struct Frame
    {
        QString prefix;
        std::size_t entry = 0;
        std::vector<std::pair<QString, int>> children; // name, occurrences; a few each
        QString text;
        bool hasChildren = false;
    };
    entries.clear();
    entries.push_back({});
    std::vector<Frame> frames(1);
    addAttributes(reader, QString(), entries);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            Frame& parent = frames.back();
            parent.hasChildren = true;
            const QString name = reader.name().toString();
            auto child = std::find_if(parent.children.begin(), parent.children.end(),
                                      [&](const auto& known) { return known.first == name; });
            if (child == parent.children.end())
                child = parent.children.insert(child, {name, 0});
            const int occurrence = ++child->second;
            const QString step =
                occurrence == 1
                    ? name
                    : name + QLatin1Char('[') + QString::number(occurrence) + QLatin1Char(']');
            Frame frame;
            frame.prefix = parent.prefix.isEmpty() ? step : parent.prefix + QLatin1Char('/') + step;
            frame.entry = entries.size();
            entries.push_back({frame.prefix, {}});
            addAttributes(reader, frame.prefix, entries);
            frames.push_back(std::move(frame));
            break;
        }
        case QXmlStreamReader::Characters:
            frames.back().text += reader.text();
            break;
        case QXmlStreamReader::EndElement: {
            Frame& frame = frames.back();
            Entry& entry = entries[frame.entry];
            // The blanks that indent child elements are no value; nor is the
            // missing text of a row element that carries only attributes.
            const bool blank = frame.text.trimmed().isEmpty();
            if (blank && (frame.hasChildren || frames.size() == 1))
                entry.used = false;
            else
                entry.value = std::move(frame.text);
            frames.pop_back();
            if (frames.empty())
                return true;
            break;
        }
        default:
            break;
        }
    }
    return false;
}

// Walks the elements outside the rows and stops at the start tag of the next
// row element, the one at `rowPath`.
bool nextRowStart(QXmlStreamReader& reader, const QString& rowPath, QString& path)
{
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString elementPath = path.isEmpty()
                                            ? reader.name().toString()
                                            : path + QLatin1Char('/') + reader.name().toString();
            if (elementPath == rowPath)
                return true;
            path = elementPath;
        } else if (token == QXmlStreamReader::EndElement) {
            const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
            path.truncate(slash < 0 ? 0 : slash);
        }
    }
    return false;
}

class XmlRowStream final : public RowStream
{
public:
    const std::vector<std::string>& titles() const override { return m_titles; }
    const std::string& error() const override { return m_error; }
    std::string placeOf(const SourceRow& row) const override
    {
        return choose("Zeile %1", "line %1", {std::to_string(row.position)});
    }

    // Learns the columns from every row, then starts over to deliver them.
    bool start(const std::string& path, const Candidate& rows)
    {
        m_rowPath = rows.path;
        XmlPass columns;
        if (!columns.open(path, m_error))
            return false;
        std::vector<QString> keys;
        QString outside;
        while (nextRowStart(columns.reader, m_rowPath, outside)) {
            if (!readRow(columns.reader, m_entries))
                break;
            for (const Entry& entry : m_entries) {
                if (entry.used && !m_columns.contains(entry.key)) {
                    m_columns.insert(entry.key, static_cast<int>(keys.size()));
                    keys.push_back(entry.key);
                }
            }
        }
        if (columns.reader.hasError()) {
            m_error = columns.error();
            return false;
        }
        for (const QString& key : keys)
            m_titles.push_back(titleOf(key, rows.name).toStdString());
        return m_pass.open(path, m_error);
    }

    bool next(SourceRow& row) override
    {
        if (!m_error.empty())
            return false;
        QXmlStreamReader& reader = m_pass.reader;
        if (!nextRowStart(reader, m_rowPath, m_outside)) {
            m_error = m_pass.error();
            return false;
        }
        row.position = reader.lineNumber(); // where the start tag ends
        if (!readRow(reader, m_entries)) {
            m_error = m_pass.error();
            return false;
        }
        row.cells.assign(m_titles.size(), Cell());
        for (Entry& entry : m_entries) {
            const auto column = m_columns.constFind(entry.key);
            if (entry.used && column != m_columns.cend())
                row.cells[static_cast<std::size_t>(column.value())] =
                    Cell::fromText(entry.value.toStdString());
        }
        return true;
    }

private:
    // An attribute is titled by its name unless an element has that name too.
    QString titleOf(const QString& key, const QString& rowName) const
    {
        if (key.isEmpty())
            return rowName;
        const qsizetype at = key.lastIndexOf(QLatin1Char('@'));
        if (at < 0)
            return key;
        const QString plain = key.left(at) + key.mid(at + 1);
        return m_columns.contains(plain) ? key : plain;
    }

    std::vector<std::string> m_titles;
    std::string m_error;
    QString m_rowPath;
    QHash<QString, int> m_columns; // key to column index
    XmlPass m_pass;
    QString m_outside; // path of the element the next row stands in
    std::vector<Entry> m_entries;
};

} // namespace

std::string XmlReader::name() const
{
    return choose("XML-Datei", "XML file");
}

std::vector<std::string> XmlReader::fileFilters() const
{
    return {"*.xml"};
}

bool XmlReader::recognises(const std::string& path) const
{
    if (!hasTextExtension(path, {".xml"}))
        return false;
    std::string head(512, '\0');
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    head.resize(std::fread(head.data(), 1, head.size(), file));
    std::fclose(file);
    if (head.starts_with("\xEF\xBB\xBF"))
        head.erase(0, 3);
    // UTF-16 text has a zero byte beside every ASCII character.
    head.erase(std::remove_if(head.begin(), head.end(),
                              [](char c) { return c == '\0' || c == '\xFF' || c == '\xFE'; }),
               head.end());
    const std::size_t first = head.find_first_not_of(" \t\r\n");
    return first != std::string::npos && head[first] == '<';
}

bool XmlReader::tables(const std::string& path, std::vector<std::string>& names)
{
    std::vector<Candidate> candidates;
    if (!findCandidates(path, candidates, m_lastError))
        return false;
    names.clear();
    for (const Candidate& candidate : candidates) {
        const bool shared =
            std::count_if(candidates.begin(), candidates.end(),
                          [&](const Candidate& other) { return other.name == candidate.name; }) > 1;
        names.push_back((shared ? candidate.path : candidate.name).toStdString());
    }
    return true;
}

std::unique_ptr<RowStream> XmlReader::open(const std::string& path, int tableIndex)
{
    std::vector<Candidate> candidates;
    if (!findCandidates(path, candidates, m_lastError))
        return nullptr;
    if (tableIndex < 0 || static_cast<std::size_t>(tableIndex) >= candidates.size()) {
        m_lastError = choose(
            "Die XML-Datei %1 hat keine Zeilenart %2, nur %3.",
            "The XML file %1 has no row element %2, only %3.",
            {inQuotes(path), std::to_string(tableIndex + 1), std::to_string(candidates.size())});
        return nullptr;
    }
    auto stream = std::make_unique<XmlRowStream>();
    if (!stream->start(path, candidates[static_cast<std::size_t>(tableIndex)])) {
        m_lastError = stream->error();
        return nullptr;
    }
    return stream;
}

} // namespace exchange
