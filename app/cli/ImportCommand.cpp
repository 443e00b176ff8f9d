/*
 * Turns the import command's typed options into an import specification and runs it.
 * loadSpecification picks the saved specification, the file and the source kind.
 * applySourceOptions then checks which reading options fit that kind before applying any of them,
 * and applyRunOptions sets the mode, the field mapping, the key fields and the value formats.
 * runImport calls the three in that order, opens the source, adds the display locale's separators
 * and runs the import on the store. It saves the specification under --save-spec only after
 * success; takeImportOption only stores each option's raw text for these steps to check.
 */
#include "ImportCommand.h"

#include "exchange/ImportSpecification.h"
#include "exchange/SpecificationStore.h"
#include "exchange/TargetFields.h"
#include "filecreation/DisplayLocale.h"
#include "store/PaymentStore.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace cli {

namespace {

using exchange::SourceKind;

[[noreturn]] void refuse(const std::string& option, const std::string& value, const char* expected)
{
    throw std::runtime_error(option + ": '" + value + "' is not " + expected);
}

// std::from_chars accepts a leading minus and stops at the first non-digit, so the extra tests
// refuse "-3" and "12a" (stop before end), an empty text, and a value too large for int
// (result_out_of_range). The result is therefore 0 or more.
int wholeNumber(const std::string& option, const std::string& text)
{
    int number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || error != std::errc() || stop != end || number < 0)
        refuse(option, text, "a whole number");
    return number;
}

// The two words are recognised only for their own option: "tab" gives a tab character for
// --delimiter, and "none" gives '\0' for --quote. Anything else must be a single byte below 0x80.
char oneCharacter(const std::string& option, const std::string& text)
{
    if (option == "--delimiter" && text == "tab")
        return '\t';
    if (option == "--quote" && text == "none")
        return '\0';
    if (text.size() != 1 || (text[0] & 0x80))
        refuse(option, text, "one ASCII character");
    return text[0];
}

std::string fieldName(const std::string& option, const std::string& text, bool english)
{
    // targetFieldName returns an empty name for anything it does not know, which is how an unknown
    // field or label is detected here.
    const std::string name = exchange::targetFieldName(text, english);
    if (name.empty())
        refuse(option, text, "a field of the import");
    return name;
}

// Options that only some kinds of source have.
void requireKind(const std::string& option, bool given, SourceKind kind,
                 std::initializer_list<SourceKind> kinds)
{
    // An option that was not given is never refused, whatever the kind; a given one must find the
    // source kind in `kinds`.
    if (given && std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
        throw std::runtime_error(option + " does not apply to " +
                                 exchange::sourceKindInfo(kind).key + " files");
}

exchange::ImportSpecification loadSpecification(const ImportOptions& options,
                                                const exchange::SpecificationStore& store)
{
    exchange::ImportSpecification spec;
    // With --spec the stored specification is the base; without it the default specification's
    // file is cleared, so a file has to come from the command line.
    if (!options.spec.empty()) {
        std::string error;
        if (!store.exists(options.spec))
            throw std::runtime_error("there is no import specification '" + options.spec + "' in " +
                                     store.folder());
        if (!store.load(options.spec, spec, error))
            throw std::runtime_error(error);
    } else {
        spec.file.clear();
    }
    // A typed FILE replaces the stored one, and only then is the kind guessed from its name. With
    // --spec and no FILE, the stored file and kind stay; with neither, the kind falls back to
    // Text.
    if (!options.file.empty()) {
        spec.file = options.file;
        if (options.format.empty())
            spec.kind = exchange::sourceKindOfFile(options.file);
    } else if (options.spec.empty()) {
        spec.kind = SourceKind::Text;
    }
    // --format is applied last, so it overrides both the kind guessed from the file name and the
    // stored kind. Kinds that cannot be read are refused like unknown keys.
    if (!options.format.empty()) {
        const auto kind = exchange::sourceKindKeyed(options.format);
        if (!kind || !exchange::sourceKindInfo(*kind).readable)
            refuse("--format", options.format,
                   "text, xlsx, xls, ods, html, xml, dbf, paradox, access, sav, wks, wq1, word, "
                   "database or odbc");
        spec.kind = *kind;
    }
    // Checked after --format so that the error names the missing FILE even when every other option
    // is valid.
    if (spec.file.empty())
        throw std::runtime_error("import needs the FILE to read");
    return spec;
}

void applySourceOptions(const ImportOptions& options, exchange::ImportSpecification& spec)
{
    const SourceKind kind = spec.kind;
    const auto sheets = {SourceKind::Xlsx, SourceKind::Xls, SourceKind::Ods, SourceKind::Lotus,
                         SourceKind::QuattroPro};
    const auto tables = {SourceKind::Html,          SourceKind::Word,      SourceKind::DBase,
                         SourceKind::Paradox,       SourceKind::Access,    SourceKind::Spss,
                         SourceKind::DatabaseTable, SourceKind::OdbcSource};
    // All checks run before anything is applied, so an option that does not fit the kind leaves
    // the specification untouched.
    requireKind("--sheet", !options.sheet.empty(), kind, sheets);
    requireKind("--table", !options.table.empty(), kind, tables);
    requireKind("--row-element", !options.rowElement.empty(), kind, {SourceKind::Xml});
    // The sheet, table and row-element kind lists share no kind, so after the checks above at most
    // one of the three options is non-empty; that one becomes spec.table.
    for (const std::string* table : {&options.sheet, &options.table, &options.rowElement}) {
        if (!table->empty())
            spec.table = *table;
    }
    const auto rowsAndTitles = {SourceKind::Text,       SourceKind::Xlsx, SourceKind::Xls,
                                SourceKind::Ods,        SourceKind::Html, SourceKind::Lotus,
                                SourceKind::QuattroPro, SourceKind::Word};
    requireKind("--no-header", options.noHeader, kind, rowsAndTitles);
    requireKind("--skip", !options.skip.empty(), kind, rowsAndTitles);
    requireKind("--encoding", !options.encoding.empty(), kind,
                {SourceKind::Text, SourceKind::Html});
    for (const auto& [option, value] :
         {std::pair{"--delimiter", &options.delimiter}, std::pair{"--quote", &options.quote},
          std::pair{"--fixed", &options.fixed}})
        requireKind(option, !value->empty(), kind, {SourceKind::Text});

    if (options.noHeader)
        spec.titleRow = false;
    if (!options.skip.empty())
        spec.skipRows = wholeNumber("--skip", options.skip);
    if (!options.encoding.empty())
        spec.encoding = options.encoding;
    // A delimiter switches the specification back from fixed widths. --fixed is applied after it,
    // so when both are given the columns end up fixed-width.
    if (!options.delimiter.empty()) {
        spec.delimiter = oneCharacter("--delimiter", options.delimiter);
        spec.fixedWidth = false;
    }
    if (!options.quote.empty())
        spec.quote = oneCharacter("--quote", options.quote);
    if (!options.fixed.empty()) {
        spec.fixedWidth = true;
        spec.columnStarts.clear();
        // Each comma-separated piece must pass wholeNumber. "1,10,25" gives starts {1,10,25}, a
        // trailing comma adds nothing, and an empty piece such as in "1,,5" is refused.
        std::string rest = options.fixed;
        for (std::size_t comma; !rest.empty();
             rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1)) {
            comma = rest.find(',');
            spec.columnStarts.push_back(wholeNumber("--fixed", rest.substr(0, comma)));
        }
    }
}

void applyRunOptions(const ImportOptions& options, exchange::ImportSpecification& spec,
                     bool english)
{
    exchange::ImportSettings& settings = spec.settings;
    if (!options.mode.empty()) {
        const auto mode = exchange::importModeNamed(options.mode);
        if (!mode)
            refuse("--mode", options.mode,
                   "copy, append, update, update-or-append, delete or append-new");
        settings.mode = *mode;
    }
    // A field given here replaces its column from the specification.
    for (const std::string& map : options.maps) {
        const std::size_t equals = map.find('=');
        if (equals == std::string::npos || equals == 0 || equals + 1 == map.size())
            refuse("--map", map, "FIELD=COLUMN");
        const std::string field = fieldName("--map", map.substr(0, equals), english);
        std::erase_if(settings.mapping, [&](const auto& m) { return m.field == field; });
        settings.mapping.push_back({field, map.substr(equals + 1)});
    }
    if (!options.keys.empty()) {
        // Typed keys replace the stored key fields as a whole rather than adding to them.
        settings.keyFields.clear();
        for (const std::string& key : options.keys)
            settings.keyFields.push_back(fieldName("--key", key, english));
    }
    exchange::ValueFormats& formats = settings.formats;
    // The order names are matched exactly, in capitals; any other non-empty text is refused.
    if (options.dateOrder == "DMY")
        formats.dateOrder = exchange::DateOrder::DMY;
    else if (options.dateOrder == "MDY")
        formats.dateOrder = exchange::DateOrder::MDY;
    else if (options.dateOrder == "YMD")
        formats.dateOrder = exchange::DateOrder::YMD;
    else if (!options.dateOrder.empty())
        refuse("--date-order", options.dateOrder, "DMY, MDY or YMD");
    // The separators are taken as typed, without checking their length.
    if (!options.decimal.empty())
        formats.decimal = options.decimal;
    if (!options.thousands.empty())
        formats.thousands = options.thousands;
}

} // namespace

// The table pairs each valued option with the member of ImportOptions it fills. value() is called
// only for a matched option, and it consumes the next argument. --format, --delimiter, --encoding
// and --spec land here for every command, and the caller moves them to the export options when the
// command is export.
bool takeImportOption(const std::string& arg, const std::function<std::string()>& value,
                      ImportOptions& options)
{
    struct Text
    {
        const char* name;
        std::string ImportOptions::*member;
    };
    static const Text texts[] = {
        {"--format", &ImportOptions::format},
        {"--sheet", &ImportOptions::sheet},
        {"--table", &ImportOptions::table},
        {"--row-element", &ImportOptions::rowElement},
        {"--mode", &ImportOptions::mode},
        {"--skip", &ImportOptions::skip},
        {"--delimiter", &ImportOptions::delimiter},
        {"--quote", &ImportOptions::quote},
        {"--encoding", &ImportOptions::encoding},
        {"--fixed", &ImportOptions::fixed},
        {"--date-order", &ImportOptions::dateOrder},
        {"--decimal", &ImportOptions::decimal},
        {"--thousands", &ImportOptions::thousands},
        {"--spec", &ImportOptions::spec},
        {"--save-spec", &ImportOptions::saveSpec},
    };
    for (const Text& t : texts) {
        if (arg == t.name) {
            options.*t.member = value();
            return true;
        }
    }
    // --map and --key collect every occurrence; --no-header is a flag and reads no value.
    if (arg == "--map")
        options.maps.push_back(value());
    else if (arg == "--key")
        options.keys.push_back(value());
    else if (arg == "--no-header")
        options.noHeader = true;
    else
        return false;
    return true;
}

int runImport(store::PaymentStore& data, const ImportOptions& options,
              const std::string& dataDirectory, bool english)
{
    const exchange::SpecificationStore specifications(dataDirectory +
                                                      exchange::SpecificationStore::kFolderName);
    std::string error;
    // The name for --save-spec is checked before anything is read, so a bad name is refused while
    // the transfers are still unchanged.
    if (!options.saveSpec.empty() &&
        !exchange::SpecificationStore::isValidName(options.saveSpec, error))
        throw std::runtime_error(error);
    exchange::ImportSpecification spec = loadSpecification(options, specifications);
    applySourceOptions(options, spec);
    applyRunOptions(options, spec, english);

    std::unique_ptr<exchange::RowStream> rows = exchange::openSource(spec, error);
    if (!rows)
        throw std::runtime_error(error);
    // The system's separators unless others are given, as the program shows
    // amounts (a C/POSIX system counts as German).
    const QLocale system = filecreation::displayLocale();
    // withSeparators receives the display locale's decimal point and group separator alongside the
    // settings built from the options.
    const exchange::ImportSettings settings = exchange::withSeparators(
        spec.settings, system.decimalPoint().toStdString(), system.groupSeparator().toStdString());
    // The target labels follow the language, the same flag that fieldName used to resolve --map
    // and --key.
    exchange::setTargetLabels(data.Import_tt, english);
    const exchange::ImportResult result = exchange::ImportRun(data, settings).run(*rows);
    // Any status other than Imported is thrown with a note that no transfer was changed, so the
    // caller exits with 1.
    if (result.status != exchange::ImportResult::Status::Imported)
        throw std::runtime_error(result.message + (english ? " No transfer was changed."
                                                           : " Keine Zahlung wurde geändert."));
    std::printf("%lld transfers imported", result.appended);
    // Updated and deleted counts are printed only for the modes that match rows by key fields.
    if (exchange::needsKeyFields(settings.mode))
        std::printf(", %lld updated, %lld deleted", result.updated, result.deleted);
    std::printf("\n");
    if (!options.saveSpec.empty()) {
        // The import has already happened at this point, so a failed save is reported with a note
        // that the transfers were imported, although the exit code is still 1.
        if (!specifications.save(options.saveSpec, spec, error))
            throw std::runtime_error(error + " The transfers were imported.");
        std::printf("import specification '%s' saved\n", options.saveSpec.c_str());
    }
    return 0;
}

} // namespace cli
