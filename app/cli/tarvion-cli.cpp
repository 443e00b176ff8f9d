// The command-line tool: works on the program's data directory without any
// window. See usage() for the commands.
#include "ExportCommand.h"
#include "ImportCommand.h"
#include "checking/CheckRun.h"
#include "checking/ExecutionDateRule.h"
#include "dtazv/TextCodec.h"
#include "dtazv/VekDTAZV.h"
#include "exchange/NumberText.h"
#include "filecreation/CreateFileWorkflow.h"
#include "filecreation/DisplayLocale.h"
#include "filecreation/Reports.h"
#include "language/CurrentLanguage.h"
#include "store/DataFolder.h"
#include "store/PaymentStore.h"
#include "store/Value.h"

#include <QGuiApplication>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace {

// Printed to stdout for --help and to stderr when no command is given; it is the only description
// of the commands and their exit codes.
const char* usage()
{
    return "usage: tarvion-cli [options] COMMAND\n"
           "\n"
           "Works on the tables of Tarvion's data directory, as the program does.\n"
           "\n"
           "Commands:\n"
           "  check            check the ordering party, the settings and every transfer;\n"
           "                   stores marks and remarks, prints the check certificate and\n"
           "                   the marked transfers; exit code 0 when a DTAZV file may be\n"
           "                   created, 2 when not\n"
           "  create --out FILE [--note PDF] [--journal PDF]\n"
           "                   check, then write the DTAZV file of the unmarked transfers\n"
           "                   to FILE, store count and sum, order the transfers by name,\n"
           "                   and write the accompanying note and the journal as PDF\n"
           "                   files where asked; exit code 2 when the check refuses,\n"
           "                   1 when the file or a report could not be written\n"
           "  export --out FILE [export options]\n"
           "                   write every transfer, marked or not, in the table's order\n"
           "                   with the columns of the stored language (German: every\n"
           "                   field; English: eleven); prints the rows written\n"
           "  sepa --out FILE [--note PDF] [--journal PDF]\n"
           "                   as create, for a SEPA credit transfer file (XML, checked\n"
           "                   against the German banks' schema); transfers outside\n"
           "                   SEPA or in another currency than EUR are marked\n"
           "  import FILE [import options]\n"
           "                   read transfers from FILE into the transfer table, all or\n"
           "                   nothing: a row that cannot be taken over is named and\n"
           "                   leaves the transfers unchanged (exit code 1)\n"
           "\n"
           "Options:\n"
           "  --data DIR       the data directory (default: the folder of this tool when\n"
           "                   it holds the tables and may be written, else the user's\n"
           "                   data folder, $XDG_DATA_HOME/Tarvion, as the program uses)\n"
           "  --party N        the ordering party whose Zaehler is N (default: the first)\n"
           "  --created DATE   creation date YYYY-MM-DD (default: today)\n"
           "  --execute DATE   execution date YYYY-MM-DD (default: today)\n"
           "  --help           this text\n"
           "\n"
           "Export options:\n"
           "  --format FMT     text (default), csv, html, xlsx, xls, ods, odt, docx, rtf,\n"
           "                   pdf, sylk, dif, wks, wq1, sql, xml, ldif, dbf, sav, sqlite\n"
           "  --titles         write the row of column titles\n"
           "  --columns N,N,...\n"
           "                   these columns (field names or titles), in this order\n"
           "  --delimiter C    the field separator of text files (default: tab)\n"
           "  --encoding NAME  of text files (default: Windows-1252)\n"
           "  --spec NAME      start from the saved export specification NAME\n"
           "\n"
           "Import options:\n"
           "  --format KIND    text, xlsx, xls, ods, html, xml, dbf, paradox, access,\n"
           "                   sav, wks, wq1, word, database (an SQLite file) or odbc\n"
           "                   (FILE names the data source) (default: from the name\n"
           "                   of FILE)\n"
           "  --sheet NAME|N   the sheet of a workbook (default: the first)\n"
           "  --table NAME|N   the table of an HTML page, a document or a database,\n"
           "                   counted from 1 (default: the first)\n"
           "  --row-element NAME\n"
           "                   the XML element that stands for a row\n"
           "  --map FIELD=COLUMN\n"
           "                   fill FIELD (Betrag, BIC, IBAN, Name, Name2, Strasse,\n"
           "                   OrtLand, Verwendungszweck1-4, Ausfuehrungsdatum, or its\n"
           "                   label) from COLUMN (a title of the title row, a number\n"
           "                   from 1, or an XML child element's or attribute's name);\n"
           "                   repeated\n"
           "  --mode MODE      copy (default: replace all transfers), append, update,\n"
           "                   update-or-append, delete, append-new\n"
           "  --key FIELD      a field by which rows match, for the last four modes;\n"
           "                   repeated\n"
           "  --no-header      the first row holds data, not titles\n"
           "  --skip N         lines or rows to skip before the title row\n"
           "  --delimiter C    the field separator (default: the word tab, for a tab)\n"
           "  --quote C        the quote character (default: \"; the word none for none)\n"
           "  --encoding NAME  UTF-8, Windows-1252, ISO-8859-15, CP850, ... (default:\n"
           "                   guessed from the file)\n"
           "  --fixed S,S,...  fixed-width columns starting at these positions (from 1)\n"
           "  --date-order O   DMY (default), MDY or YMD\n"
           "  --decimal C      decimal separator (default: the system's; C/POSIX: ,)\n"
           "  --thousands C    thousands separator (default: the system's; C/POSIX: .)\n"
           "  --spec NAME      start from the saved import specification NAME (FILE\n"
           "                   and the options given beside it win)\n"
           "  --save-spec NAME save the specification used, after a successful import\n"
           "\n"
           "Texts follow the language stored in VIZUZAR.INI. Exit code 1: an error.\n";
}

// Everything parse reads from the command line, with an empty string or 0 meaning "not given".
struct Options
{
    std::string data;
    std::string command;
    // 0 keeps the first ordering party; chooseParty treats any other number as a Zaehler to search
    // for.
    long long party = 0;
    std::string created;
    std::string execute;
    std::string out;
    std::string note;
    std::string journal;
    cli::ImportOptions import;
    // Set by parse when takeImportOption takes an argument. For the export command,
    // exportOptionsOf recomputes it without the options that export shares with import.
    bool importOptionGiven = false;
    // Holds only --titles and --columns after parsing; exportOptionsOf adds --out and the shared
    // options.
    cli::ExportOptions exportOptions;
};

[[noreturn]] void refuseValue(const std::string& option, const std::string& value,
                              const char* expected)
{
    throw std::runtime_error(option + ": '" + value + "' is not " + expected);
}

// Unlike the import command's wholeNumber this accepts negative numbers. A value out of range for
// long long, or with trailing characters as in "7x", is refused.
long long partyNumber(const std::string& option, const std::string& text)
{
    long long number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || error != std::errc() || stop != end)
        refuseValue(option, text, "a whole number");
    return number;
}

// Exactly YYYY-MM-DD, and a day that the month has.
std::string isoDate(const std::string& option, const std::string& text)
{
    // The shape test is applied before parseDate, so a shorter form, or one with other separators
    // or letters, is refused without parsing. The parsed date is discarded; the checked text is
    // what the settings receive.
    const bool shaped = text.size() == 10 && text[4] == '-' && text[7] == '-' &&
                        std::all_of(text.begin(), text.end(),
                                    [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
    store::DateTime date = 0;
    if (!shaped || !store::parseDate(text, date))
        refuseValue(option, text, "a date YYYY-MM-DD");
    return text;
}

Options parse(int argc, char* argv[])
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The next argument, unless there is none or it is the next option.
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc || std::string_view(argv[i + 1]).rfind("--", 0) == 0)
                throw std::runtime_error(arg + " needs a value");
            return argv[++i];
        };
        // The options shared by several commands are tried first, then the import options. Only
        // after those does a leading "--" mean an unknown option.
        if (arg == "--data")
            options.data = value();
        else if (arg == "--party")
            options.party = partyNumber(arg, value());
        else if (arg == "--created")
            options.created = isoDate(arg, value());
        else if (arg == "--execute")
            options.execute = isoDate(arg, value());
        else if (arg == "--out")
            options.out = value();
        else if (arg == "--note")
            options.note = value();
        else if (arg == "--journal")
            options.journal = value();
        else if (arg == "--titles")
            options.exportOptions.titles = true;
        else if (arg == "--columns")
            options.exportOptions.columns = value();
        else if (cli::takeImportOption(arg, value, options.import))
            options.importOptionGiven = true;
        else if (arg.rfind("--", 0) == 0)
            throw std::runtime_error("unknown option " + arg);
        else if (options.command.empty())
            options.command = arg;
        else if (options.command == "import" && options.import.file.empty())
            options.import.file = arg;
        else
            throw std::runtime_error("unexpected argument " + arg);
    }
    return options;
}

// The options export shares with import (--format, --delimiter, --encoding,
// --spec) move over for the export command; any other import option is an
// error there.
cli::ExportOptions exportOptionsOf(Options& options)
{
    // For commands other than export only --out is copied in. The import options stay where they
    // are, so main can still reject them for non-import commands.
    cli::ExportOptions result = options.exportOptions;
    result.out = options.out;
    if (options.command != "export")
        return result;
    cli::ImportOptions& shared = options.import;
    // std::exchange both copies the shared value over and leaves it empty in the import options,
    // so the recount below no longer sees it.
    result.format = std::exchange(shared.format, {});
    result.delimiter = std::exchange(shared.delimiter, {});
    result.encoding = std::exchange(shared.encoding, {});
    result.spec = std::exchange(shared.spec, {});
    const cli::ImportOptions none;
    // Compares every import-only option against a default-constructed ImportOptions. Any one still
    // set, such as --mode with export, makes main refuse the run. FILE is not compared, because
    // parse only fills it for the import command.
    options.importOptionGiven =
        shared.sheet != none.sheet || shared.table != none.table ||
        shared.rowElement != none.rowElement || !shared.maps.empty() || shared.mode != none.mode ||
        !shared.keys.empty() || shared.noHeader || !shared.skip.empty() || !shared.quote.empty() ||
        !shared.fixed.empty() || !shared.dateOrder.empty() || !shared.decimal.empty() ||
        !shared.thousands.empty() || !shared.saveSpec.empty();
    return result;
}

std::string today()
{
    const std::time_t now = std::time(nullptr);
    char buffer[16];
    // Uses the local time zone; the buffer of 16 bytes holds the ten characters of YYYY-MM-DD and
    // the terminating null.
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d", std::localtime(&now));
    return buffer;
}

// The folder given with --data, else the one the program itself would
// choose: its own folder when that holds the tables and may be written,
// else the user's data folder, filled with the delivered data when new.
store::DataFolder dataFolder(const Options& options)
{
    // Resolved through /proc/self/exe on both paths, because even with --data the delivered folder
    // beside the program is still needed for the SEPA schema. If resolving fails, the filesystem
    // error reaches main's catch like any other exception.
    const std::filesystem::path program =
        std::filesystem::canonical("/proc/self/exe").parent_path();
    if (options.data.empty()) {
        store::DataFolder folder = store::chooseDataFolder(program);
        if (!folder.error.empty())
            throw std::runtime_error(folder.error);
        return folder;
    }
    store::DataFolder folder;
    folder.delivered = store::deliveredFolder(program);
    folder.path = options.data;
    // The trailing separator lets callers append file names directly, as in dir + "VIZUZAR.INI".
    if (folder.path.back() != '/')
        folder.path += '/';
    return folder;
}

// As at the program's start: today's dates (or the given ones) in the
// settings record, the execution date through its rule.
void prepareSettings(store::PaymentStore& data, const Options& options)
{
    store::Cursor& settings = data.Stamm_tt;
    // Both dates are written inside one edit/post of the settings record. An empty option stands
    // for today's local date, and a given one has already passed isoDate.
    settings.edit();
    settings.field("Erstelldatum").setString(options.created.empty() ? today() : options.created);
    settings.field("Ausfuehrungstermin")
        .setString(options.execute.empty() ? today() : options.execute);
    settings.post();
}

void chooseParty(store::PaymentStore& data, long long party)
{
    store::Cursor& orderers = data.Auftrag_tt;
    // The cursor is left on the chosen record. The check and the file creation are given only the
    // store, not a party number, so they work from where Auftrag_tt stands.
    orderers.first();
    if (party == 0)
        return;
    // Scans from the first record; the first record whose Zaehler equals the number ends the
    // search. Reaching the end without a match is an error.
    for (; !orderers.eof(); orderers.next()) {
        if (orderers.field("Zaehler").asLargeInt() == party)
            return;
    }
    throw std::runtime_error("there is no ordering party " + std::to_string(party));
}

void printLine(const char* caption, const checking::ResultLine& line)
{
    // Red lines are flagged with "!" in the first column. The caption is padded to 27 bytes, which
    // lines up because the captions are plain ASCII.
    std::printf("%s %-27s %s\n", line.colour == checking::LineColour::Red ? "!" : " ", caption,
                line.text.c_str());
}

void printCertificate(const checking::CheckResult& r)
{
    std::printf("Tarvion - Test certificate\n\n");
    printLine("Remark date", r.mDatum);
    std::printf("  Client\n");
    printLine("  Name", r.mName);
    printLine("  Account number", r.mKonto);
    printLine("  Bank code number", r.mBLZ);
    std::printf("  Exchange data\n");
    printLine("  Amount < 1 EUR", r.m1EUR);
    printLine("  Amount > 50.000 EUR", r.mB50000);
    printLine("  Announce-requiring amount", r.mMelde);
    printLine("  Missing payee name", r.mEmpfName);
    printLine("  Incorrect IBAN", r.mIBAN);
    printLine("  Incorrect BIC", r.mBIC);
    printLine("  Incorrect Date", r.mAusDat);
    // The SEPA line is printed only for a check made for a SEPA file.
    if (r.sepa)
        printLine("  No SEPA payment", r.mSepa);
    if (!r.mHinweis.empty())
        std::printf("\n! %s\n", r.mHinweis.c_str());
    if (!r.marked.empty()) {
        std::printf("\n");
        for (const checking::MarkedTransfer& t : r.marked) {
            // Padded by characters, not bytes, so that umlauts keep the columns.
            const std::size_t width = dtazv::text::characterCount(t.name);
            // A name of 30 characters gets 5 spaces and one of 35 or more gets none, so a long
            // name is not cut but pushes its remark to the right.
            const std::string name = t.name + std::string(width < 35 ? 35 - width : 0, ' ');
            std::printf("%8lld  %s %s\n", static_cast<long long>(t.zaehler), name.c_str(),
                        t.remark.c_str());
        }
    }
}

int check(store::PaymentStore& data)
{
    const dtazv::TVekDTAZV writer;
    // The writer is passed to the check run along with the store, and the language decides the
    // texts of the result lines.
    const checking::CheckResult r = checking::CheckRun(data, writer).run(language::isEnglish());
    printCertificate(r);
    // Exit code 2 tells a caller that no DTAZV file may be created, apart from the 1 that main
    // uses for errors.
    return r.allowsFile() ? 0 : 2;
}

// The workflow's questions answered from the command line's options.
class CommandLineUi final : public filecreation::CreateFileUi
{
public:
    // Keeps a reference to the options, so the options must outlive this object, as they do in
    // create. The two PDF outputs are built from the typed paths even when a path is empty.
    explicit CommandLineUi(const Options& options)
        : m_options(options), m_note(QString::fromStdString(options.note)),
          m_journal(QString::fromStdString(options.journal))
    {}

    void information(const std::string& text, const std::string& details) override
    {
        std::printf("%s\n", text.c_str());
        if (!details.empty())
            std::printf("%s\n", details.c_str());
    }
    void showCertificate(const checking::CheckResult& result) override { printCertificate(result); }
    // Every suggested name and filter is ignored, and the --out path is returned as the chosen
    // file.
    std::optional<std::string> chooseOutputFile(const std::string&, const std::string&,
                                                const std::vector<std::string>&) override
    {
        return m_options.out;
    }
    // The note and the journal are written where their options ask for them.
    filecreation::ReportOutput* noteOutput(bool) override
    {
        // nullptr is returned when --note was not given; --journal is handled the same way below.
        return m_options.note.empty() ? nullptr : &m_note;
    }
    filecreation::ReportOutput* journalOutput(bool) override
    {
        return m_options.journal.empty() ? nullptr : &m_journal;
    }

private:
    const Options& m_options;
    filecreation::PdfOutput m_note;
    filecreation::PdfOutput m_journal;
};

int create(store::PaymentStore& data, const Options& options, const store::DataFolder& folder)
{
    // The create and sepa commands share this function, and the command name alone picks the file
    // kind.
    const bool sepa = options.command == "sepa";
    if (options.out.empty())
        throw std::runtime_error(options.command + " needs --out FILE");
    dtazv::TVekDTAZV writer;
    filecreation::CreateFileWorkflow workflow(
        data, writer, folder.path,
        sepa ? filecreation::CreateFileWorkflow::FileKind::Sepa
             : filecreation::CreateFileWorkflow::FileKind::Dtazv);
    // The schema path is set on the workflow for both file kinds.
    workflow.setSchemaPath(folder.delivered + filecreation::CreateFileWorkflow::kSepaSchema);
    CommandLineUi ui(options);
    const auto outcome = workflow.run(ui, language::isEnglish());
    switch (outcome.status) {
    case filecreation::CreateFileWorkflow::Status::Created:
    // ReportFailed still prints the summary, since the payment file was written, but it exits with
    // 1 because a requested PDF failed.
    case filecreation::CreateFileWorkflow::Status::ReportFailed:
        std::printf("%d transfers, sum %s, written to %s\n", outcome.count,
                    exchange::fixedNumber(outcome.sum, 2).c_str(), outcome.path.c_str());
        return outcome.status == filecreation::CreateFileWorkflow::Status::Created ? 0 : 1;
    case filecreation::CreateFileWorkflow::Status::Refused:
        // A refusal by the check exits with 2, the same code the check command uses; any other
        // status counts as an error.
        return 2;
    default:
        return 1;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    try {
        // --help is looked for before parsing, so it prints the usage even among arguments that
        // parse would refuse.
        for (int i = 1; i < argc; ++i) {
            if (std::string(argv[i]) == "--help") {
                std::printf("%s", usage());
                return 0;
            }
        }
        Options options = parse(argc, argv);
        if (options.command.empty()) {
            std::fprintf(stderr, "%s", usage());
            return 1;
        }
        // The command is validated before exportOptionsOf, which only moves the shared options for
        // a command spelled "export".
        if (options.command != "check" && options.command != "create" &&
            options.command != "sepa" && options.command != "import" && options.command != "export")
            throw std::runtime_error("unknown command " + options.command);
        // Must run before the importOptionGiven test, because for export it strips the shared
        // options and recounts the flag.
        cli::ExportOptions exportOptions = exportOptionsOf(options);
        if (options.importOptionGiven && options.command != "import")
            throw std::runtime_error("the import options apply to the import command only");
        if ((exportOptions.titles || !exportOptions.columns.empty()) && options.command != "export")
            throw std::runtime_error("--titles and --columns apply to the export command only");
        // Reports are painted with Qt, which needs an application, not a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Created after parsing; parse has already read argv by the time Qt sees the arguments.
        QGuiApplication application(argc, argv);
        filecreation::applyDisplayLocale();

        const store::DataFolder folder = dataFolder(options);
        const std::string& dir = folder.path;
        store::PaymentStore data;
        // The warning handler prints to stdout, and it is installed before the store is pointed at
        // the folder and opened.
        checking::installExecutionDateRule(
            data, [](const std::string& warning) { std::printf("%s\n", warning.c_str()); });
        data.pointAt(dir);
        // The language is read from the data folder before the tables are opened, and it sets both
        // the exchange column sets and the certificate texts.
        language::setCurrentLanguage(language::storedLanguage(dir + "VIZUZAR.INI"));
        data.openAll();
        // Import and export return here, so they never change the settings dates or the party
        // position; --party, --created and --execute have no effect on them.
        if (options.command == "import")
            return cli::runImport(data, options.import, dir, !language::isGermanForExchange());
        if (options.command == "export")
            return cli::runExport(data, exportOptions, dir, language::isGermanForExchange());
        prepareSettings(data, options);
        chooseParty(data, options.party);
        return options.command == "check" ? check(data) : create(data, options, folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarvion-cli: %s\n", e.what());
        return 1;
    }
}
