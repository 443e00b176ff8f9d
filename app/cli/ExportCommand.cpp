/*
 * Runs the export command. It starts from an empty export specification, or from the saved one
 * named by --spec, and lays the command-line options over it. It then resolves the column list
 * against the German or English column set of Zahlung_tt and hands that table and the chosen
 * columns to ExportRun, which writes through the writer made for the format. Every refusal, from a
 * missing specification to a failed write, is thrown as std::runtime_error for the caller to
 * report. Success prints the row count and returns 0.
 */
#include "ExportCommand.h"

#include "exchange/export/ExportRun.h"
#include "exchange/export/ExportSpecification.h"
#include "store/PaymentStore.h"

#include <cstdio>
#include <stdexcept>

namespace cli {

namespace {

[[noreturn]] void refuse(const std::string& option, const std::string& value, const char* expected)
{
    throw std::runtime_error(option + ": '" + value + "' is not " + expected);
}

// Splits a comma-separated list without trimming. An empty list gives no names, and "a,b" gives
// {"a","b"}. "a,,b" keeps an empty middle name, ",a" gives {"","a"}, and a trailing comma adds
// nothing, because the rest after it is empty and ends the loop. What to do with empty names is
// left to chooseColumns.
std::vector<std::string> names(const std::string& list)
{
    std::vector<std::string> result;
    std::string rest = list;
    for (std::size_t comma; !rest.empty();
         rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1)) {
        comma = rest.find(',');
        result.push_back(rest.substr(0, comma));
    }
    return result;
}

} // namespace

int runExport(store::PaymentStore& data, const ExportOptions& options,
              const std::string& dataDirectory, bool german)
{
    exchange::ExportSpecification spec;
    // The saved specification is loaded first, so each option given on the command line below
    // replaces its stored value.
    if (!options.spec.empty()) {
        const exchange::ExportSpecificationStore store(
            dataDirectory + exchange::ExportSpecificationStore::kFolderName);
        std::string error;
        if (!store.exists(options.spec))
            throw std::runtime_error("there is no export specification '" + options.spec + "' in " +
                                     store.folder());
        if (!store.load(options.spec, spec, error))
            throw std::runtime_error(error);
    }
    if (!options.out.empty())
        spec.file = options.out;
    // The file can come from --out or from the specification; with neither there is nothing to
    // write to.
    if (spec.file.empty())
        throw std::runtime_error("export needs --out FILE");
    if (!options.format.empty()) {
        const auto format = exchange::exportFormatKeyed(options.format);
        // An unknown key, a format that does not write a file, and the two program formats are all
        // refused with the list of keys the command accepts.
        if (!format || !exchange::writesFile(*format) ||
            *format == exchange::ExportFormat::SpreadsheetProgram ||
            *format == exchange::ExportFormat::WordProcessor)
            refuse("--format", options.format,
                   "text, csv, html, xlsx, xls, ods, odt, docx, rtf, pdf, sylk, dif, wks, wq1, "
                   "sql, xml, ldif, dbf, sav or sqlite");
        spec.format = *format;
    }
    // --titles can only switch the title row on; a specification that writes titles keeps them
    // when the option is missing.
    if (options.titles)
        spec.options.titles = true;
    if (!options.delimiter.empty()) {
        const std::string& d = options.delimiter;
        if (d == "tab")
            spec.options.delimiter = '\t';
        else if (d.size() == 1 && !(d[0] & 0x80))
            spec.options.delimiter = d[0];
        else
            refuse("--delimiter", d, "one ASCII character or the word tab");
    }
    if (!options.encoding.empty())
        spec.options.encoding = options.encoding;
    if (!options.columns.empty())
        spec.columns = names(options.columns);

    // The stored language picks the column set that --columns and the specification's columns are
    // matched against.
    const std::vector<exchange::ExportColumn> set = german
                                                        ? exchange::germanColumns(data.Zahlung_tt)
                                                        : exchange::englishColumns(data.Zahlung_tt);
    std::vector<exchange::ExportColumn> columns;
    std::string error;
    if (!exchange::chooseColumns(set, spec.columns, columns, error))
        throw std::runtime_error("--columns: " + error);
    std::unique_ptr<exchange::TableWriter> writer = exchange::makeWriter(spec.format, spec.options);
    const exchange::ExportResult result =
        exchange::ExportRun(data.Zahlung_tt, columns).toFile(*writer, spec.file, dataDirectory);
    // Success is judged only by result.written; the message of a failed run becomes the error
    // text.
    if (!result.written)
        throw std::runtime_error(result.message);
    std::printf("%lld rows written to %s\n", result.rows, spec.file.c_str());
    return 0;
}

} // namespace cli
