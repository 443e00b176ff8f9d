/*
 * Turns an ImportSpecification into an open row source. makeReader picks and configures a reader
 * for the kind. tableIndexOf resolves the table given by name or number among the reader's table
 * names. openSource chains these with the reader's tables and open calls, passing on the reader's
 * lastError when one fails. withSeparators fills in the separators that the constructor leaves
 * empty.
 */
#include "exchange/ImportSpecification.h"

#include "exchange/AccessReader.h"
#include "exchange/DatabaseTableReader.h"
#include "exchange/DbfReader.h"
#include "exchange/DelimitedTextReader.h"
#include "exchange/ExchangeTexts.h"
#include "exchange/FixedWidthReader.h"
#include "exchange/HtmlReader.h"
#include "exchange/LotusReader.h"
#include "exchange/OdbcReader.h"
#include "exchange/OdsReader.h"
#include "exchange/ParadoxReader.h"
#include "exchange/SavReader.h"
#include "exchange/WordTableReader.h"
#include "exchange/XlsReader.h"
#include "exchange/XlsxReader.h"
#include "exchange/XmlReader.h"
#include "store/Schema.h"

#include <charconv>
#include <functional>

namespace exchange {

namespace {

// An empty encoding is passed on as it is, leaving the guess to the reader.
void setTextOptions(const ImportSpecification& spec, TextSourceOptions& options)
{
    options.encoding = spec.encoding;
    options.skipLines = spec.skipRows;
    options.titleRow = spec.titleRow;
}

// For sheet-like readers whose options take skipRows and titleRow; no encoding is passed.
template <class Reader>
std::unique_ptr<SourceReader> sheetReader(const ImportSpecification& spec)
{
    auto reader = std::make_unique<Reader>();
    reader->options.skipRows = spec.skipRows;
    reader->options.titleRow = spec.titleRow;
    return reader;
}

} // namespace

ImportSpecification::ImportSpecification()
{
    // Cleared so that withSeparators puts the system's separators in their place unless the user
    // sets others.
    settings.formats.decimal.clear();
    settings.formats.thousands.clear();
}

std::unique_ptr<SourceReader> makeReader(const ImportSpecification& spec, std::string& error)
{
    // Lotus and Quattro Pro share the LotusReader. The XML and database readers get no options
    // here.
    switch (spec.kind) {
    case SourceKind::Text:
        if (spec.fixedWidth) {
            auto reader = std::make_unique<FixedWidthReader>();
            setTextOptions(spec, reader->options);
            reader->options.columnStarts = spec.columnStarts;
            return reader;
        } else {
            auto reader = std::make_unique<DelimitedTextReader>();
            setTextOptions(spec, reader->options);
            reader->options.delimiter = spec.delimiter;
            reader->options.quote = spec.quote;
            return reader;
        }
    case SourceKind::Xlsx:
        return sheetReader<XlsxReader>(spec);
    case SourceKind::Xls:
        return sheetReader<XlsReader>(spec);
    case SourceKind::Ods:
        return sheetReader<OdsReader>(spec);
    // Html is set up by hand because it also takes the encoding, which sheetReader does not pass.
    case SourceKind::Html: {
        auto reader = std::make_unique<HtmlReader>();
        reader->options.skipRows = spec.skipRows;
        reader->options.titleRow = spec.titleRow;
        reader->options.encoding = spec.encoding;
        return reader;
    }
    case SourceKind::Xml:
        return std::make_unique<XmlReader>();
    case SourceKind::Lotus:
    case SourceKind::QuattroPro:
        return sheetReader<LotusReader>(spec);
    case SourceKind::Word:
        return sheetReader<WordTableReader>(spec);
    case SourceKind::DBase:
        return std::make_unique<DbfReader>();
    case SourceKind::Paradox:
        return std::make_unique<ParadoxReader>();
    case SourceKind::Access:
        return std::make_unique<AccessReader>();
    case SourceKind::Spss:
        return std::make_unique<SavReader>();
    case SourceKind::DatabaseTable:
        return std::make_unique<DatabaseTableReader>();
    case SourceKind::OdbcSource:
        return std::make_unique<OdbcReader>();
    }
    // Reached for a SourceKind value that no case lists.
    error = choose("Diese Art von Quelle ist unbekannt.", "This kind of source is not known.");
    return nullptr;
}

bool tableIndexOf(const std::vector<std::string>& names, const std::string& table, int& index,
                  std::string& error)
{
    if (names.empty()) {
        error = choose("Die Quelle enthält keine Tabelle.", "The source holds no table.");
        return false;
    }
    // names is known not to be empty here, so index 0 exists.
    if (table.empty()) {
        index = 0;
        return true;
    }
    // "Export/Zahlung" gives "Zahlung"; a name without '/' is returned whole.
    const auto lastPart = [](const std::string& name) {
        const std::size_t slash = name.rfind('/');
        return slash == std::string::npos ? name : name.substr(slash + 1);
    };
    // Each matcher runs over all names before the next one is tried. With names {"ZAHLUNG",
    // "Zahlung"} and table "Zahlung", the exact match wins and index is 1.
    const std::vector<std::function<bool(const std::string&)>> matchers{
        [&](const std::string& name) { return name == table; },
        [&](const std::string& name) { return store::equalsIgnoringCase(name, table); },
        [&](const std::string& name) { return store::equalsIgnoringCase(lastPart(name), table); },
    };
    for (const auto& matches : matchers) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (matches(names[i])) {
                index = static_cast<int>(i);
                return true;
            }
        }
    }
    // Names are tried first, so a table actually named "2" wins over the second table. A number
    // must be the whole string: with three names, "2" gives index 1, while "2a", "0" and "4" fall
    // through to the error.
    int number = 0;
    const char* end = table.data() + table.size();
    const auto [stop, failure] = std::from_chars(table.data(), end, number);
    if (failure == std::errc() && stop == end && number >= 1 &&
        static_cast<std::size_t>(number) <= names.size()) {
        index = number - 1;
        return true;
    }
    // The error lists every name in quotes, separated by ", ".
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + inQuotes(name);
    error = choose("Die Quelle enthält keine Tabelle %1; sie enthält %2.",
                   "The source holds no table %1; it holds %2.", {inQuotes(table), list});
    return false;
}

std::unique_ptr<RowStream> openSource(const ImportSpecification& spec, std::string& error)
{
    // makeReader writes its own reason into error; the reader's later failures are copied from
    // lastError.
    std::unique_ptr<SourceReader> reader = makeReader(spec, error);
    if (!reader)
        return nullptr;
    std::vector<std::string> names;
    int index = 0;
    if (!reader->tables(spec.file, names)) {
        error = reader->lastError();
        return nullptr;
    }
    if (!tableIndexOf(names, spec.table, index, error))
        return nullptr;
    // Names are resolved against the list that tables returned, so open receives only a position.
    std::unique_ptr<RowStream> rows = reader->open(spec.file, index);
    if (!rows)
        error = reader->lastError();
    return rows;
}

// Works on a copy and returns it; a separator already set in the specification is kept.
ImportSettings withSeparators(ImportSettings settings, const std::string& systemDecimal,
                              const std::string& systemThousands)
{
    if (settings.formats.decimal.empty())
        settings.formats.decimal = systemDecimal;
    if (settings.formats.thousands.empty())
        settings.formats.thousands = systemThousands;
    return settings;
}

} // namespace exchange
