// Prints how long the import takes for 100,000 rows in copy mode, from a
// delimited text file (semicolons, German amounts, dd.mm.yyyy dates) and from
// an Excel workbook (XLSX) of the same rows as a spreadsheet program saves
// it, with the peak memory of each run, and beside them the time SQLite's own
// shell takes to `.import` the same text file into a bare table, when
// `sqlite3` is installed. Each run has a process of its own, so that its
// peak memory is its own; the workbook is also imported with a tenth of the
// rows, to show how memory grows with the rows.
//
//   import_bench [folder] [rows]
#include "TableFiles.h"
#include "exchange/DelimitedTextReader.h"
#include "exchange/ImportRun.h"
#include "exchange/XlsxReader.h"
#include "store/PaymentStore.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Returns the seconds from since until now, as a double.
double seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

struct Row
{
    std::string name, iban, purpose;
    int euros, cents, day, month;
};

// Gives the fixed values of row i, used by both the text file and the workbook. Row 1234 is
// "Lieferant 001234 GmbH" with an IBAN ending in 1234 00. It gets euros 65234, cents 34, day 3 and
// month 11.
Row rowNumber(int i)
{
    char iban[40];
    std::snprintf(iban, sizeof iban, "DE89 3704 0044 0532 %04d 00", i % 10000);
    char name[40];
    std::snprintf(name, sizeof name, "Lieferant %06d GmbH", i);
    return {name,
            iban,
            "Rechnung " + std::to_string(i),
            (1 + i % 90) * 1000 + i % 1000,
            i % 100,
            1 + i % 28,
            1 + i % 12};
}

// Writes a title line and then one line per row, fields separated by semicolons and lines ending
// in CRLF; main sets the reader's delimiter to match.
void writeText(const fs::path& file, int rows)
{
    std::ofstream out(file, std::ios::binary);
    out << "Name;IBAN;BIC;Betrag;Datum;Zweck\r\n";
    for (int i = 0; i < rows; ++i) {
        const Row r = rowNumber(i);
        char line[256];
        // The amount gets a dot before its last three euro digits and a comma before the cents.
        // Row 1234 becomes 65.234,34, dated 03.11.2027.
        std::snprintf(line, sizeof line, "%s;%s;COBADEFFXXX;%d.%03d,%02d;%02d.%02d.2027;%s\r\n",
                      r.name.c_str(), r.iban.c_str(), r.euros / 1000, r.euros % 1000, r.cents,
                      r.day, r.month, r.purpose.c_str());
        out << line;
    }
}

// The day count of a date in 2027, as a workbook stores it.
int serial2027(int day, int month)
{
    // Days before each month, in a year that is not a leap year, as 2027 is not.
    static const int before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    // For 3 November this gives 46388 + 304 + 2 = 46694.
    return 46388 + before[month - 1] + day - 1; // 1 January 2027
}

// A workbook as spreadsheet programs write one: texts in the shared strings,
// amounts as numbers with a currency format, dates as numbers with a date
// format, every cell with its reference.
void writeWorkbook(const fs::path& file, int rows)
{
    // The title row refers to shared strings 0 to 5.
    std::string sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
                        "2006/main\"><sheetData>"
                        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v>"
                        "</c><c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>3</v></c>"
                        "<c r=\"E1\" t=\"s\"><v>4</v></c><c r=\"F1\" t=\"s\"><v>5</v></c></row>";
    // Shared strings 0 to 5 are the titles and 6 is the BIC used by every row; each row adds its
    // own strings from 7 on.
    std::string strings;
    int stringCount = 7;
    for (const char* title : {"Name", "IBAN", "BIC", "Betrag", "Datum", "Zweck", "COBADEFFXXX"})
        strings += std::string("<si><t>") + title + "</t></si>";
    for (int i = 0; i < rows; ++i) {
        const Row r = rowNumber(i);
        const int line = i + 2;
        // Each row appends three strings, name, IBAN and purpose, at indexes stringCount to
        // stringCount + 2; row 0 uses 7, 8 and 9.
        for (const std::string* text : {&r.name, &r.iban, &r.purpose})
            strings += "<si><t>" + *text + "</t></si>";
        char cells[512];
        std::snprintf(cells, sizeof cells,
                      "<row r=\"%d\"><c r=\"A%d\" t=\"s\"><v>%d</v></c><c r=\"B%d\" t=\"s\"><v>%d"
                      "</v></c><c r=\"C%d\" t=\"s\"><v>6</v></c><c r=\"D%d\" s=\"1\"><v>%d.%02d</v>"
                      "</c><c r=\"E%d\" s=\"2\"><v>%d</v></c><c r=\"F%d\" t=\"s\"><v>%d</v></c>"
                      "</row>",
                      line, line, stringCount, line, stringCount + 1, line, line, r.euros, r.cents,
                      line, serial2027(r.day, r.month), line, stringCount + 2);
        sheet += cells;
        stringCount += 3;
    }
    sheet += "</sheetData></worksheet>";
    // uniqueCount is the final stringCount, which is 7 + 3 × rows.
    strings = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
              "uniqueCount=\"" +
              std::to_string(stringCount) + "\">" + strings + "</sst>";
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // Each pair is a path in the archive and its content. The relationships link the workbook to
    // its one sheet, the shared strings and the styles. In the styles, cell format 1 uses the
    // currency format 164 defined there and cell format 2 the built-in date format 14, matching
    // the s attributes in the sheet.
    const std::string parts[][2] = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
         "content-types\"><Default Extension=\"rels\" ContentType=\"application/"
         "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
         "ContentType=\"application/xml\"/></Types>"},
        {"_rels/.rels", "<?xml version=\"1.0\"?><Relationships xmlns=\"http://"
                        "schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
                        "Id=\"rId1\" Type=\"" +
                            rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<?xml version=\"1.0\"?><workbook xmlns=\"" + main + "\" xmlns:r=\"" +
                                rel +
                                "\"><sheets><sheet name=\"Zahlungen\" sheetId=\"1\" "
                                "r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
         "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"" +
             rel +
             "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" +
             rel +
             "/sharedStrings\" Target=\"sharedStrings.xml\"/><Relationship Id=\"rId3\" "
             "Type=\"" +
             rel + "/styles\" Target=\"styles.xml\"/></Relationships>"},
        {"xl/styles.xml", "<?xml version=\"1.0\"?><styleSheet xmlns=\"" + main +
                              "\"><numFmts count=\"1\"><numFmt numFmtId=\"164\" "
                              "formatCode=\"#,##0.00\\ [$€-407]\"/></numFmts><cellXfs count=\"3\">"
                              "<xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"14\"/>"
                              "</cellXfs></styleSheet>"},
        {"xl/sharedStrings.xml", strings},
        {"xl/worksheets/sheet1.xml", sheet},
    };
    int error = 0;
    // ZIP_TRUNCATE replaces any file an earlier run left at this path.
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto& [name, content] : parts) {
        // A freep of 0 means the archive neither copies nor frees these buffers; they stay owned
        // by parts.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
    }
    zip_close(archive); // compresses and writes while the contents still live
}

// Each pair names a table field and the source column title it is filled from, so Datum fills
// Ausfuehrungsdatum and Zweck fills Verwendungszweck1.
const std::vector<exchange::MappedColumn> kMapping = {{"Name", "Name"},
                                                      {"IBAN", "IBAN"},
                                                      {"BIC", "BIC"},
                                                      {"Betrag", "Betrag"},
                                                      {"Ausfuehrungsdatum", "Datum"},
                                                      {"Verwendungszweck1", "Zweck"}};

// Imports `source` into fresh tables in `folder`; the time, or -1.
double importInto(const fs::path& folder, exchange::SourceReader& reader, const fs::path& source)
{
    // The folder is wiped first, so every run imports into empty tables even though all the runs
    // share one folder.
    fs::remove_all(folder);
    fs::create_directories(folder);
    tablegen::createEmptyTables(folder.string(), false);
    tablegen::fillDefaultSettings((folder / "stamm.ADT").string());
    store::PaymentStore data;
    data.pointAt(folder.string() + "/");
    data.openAll();
    exchange::ImportSettings settings;
    settings.mapping = kMapping;
    // The clock starts after the tables are created and opened, so only opening the source and the
    // import itself are timed.
    const auto start = Clock::now();
    std::unique_ptr<exchange::RowStream> stream = reader.open(source.string(), 0);
    if (!stream) {
        std::fprintf(stderr, "%s\n", reader.lastError().c_str());
        return -1;
    }
    const exchange::ImportResult result = exchange::ImportRun(data, settings).run(*stream);
    // Any status other than Imported counts as a failed run.
    if (result.status != exchange::ImportResult::Status::Imported) {
        std::fprintf(stderr, "%s\n", result.message.c_str());
        return -1;
    }
    return seconds(start);
}

struct Measured
{
    double seconds = -1;
    long peakKilobytes = 0;
};

// Runs `work` in a child process: its time and the child's peak memory.
template <class Work>
Measured inChild(Work work)
{
    // One double travels through the pipe: the time work returned, or -1 when it failed.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        // The child builds its own reader and tables, so its peak memory is that of this run
        // alone.
        const double time = work();
        (void)!write(pipeEnds[1], &time, sizeof time);
        // _Exit skips destructors and does not flush stdio state copied from the parent.
        std::_Exit(0);
    }
    close(pipeEnds[1]);
    Measured measured;
    // A short read, as when the child dies before writing, marks the run failed.
    if (read(pipeEnds[0], &measured.seconds, sizeof measured.seconds) != sizeof measured.seconds)
        measured.seconds = -1;
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    // Waiting also collects the child's resource usage, whose ru_maxrss is its peak resident size
    // in KiB on Linux.
    wait4(child, &status, 0, &usage);
    measured.peakKilobytes = usage.ru_maxrss;
    return measured;
}

} // namespace

int main(int argc, char* argv[])
{
    const fs::path folder =
        argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "tarvion-import-bench";
    const int rows = argc > 2 ? std::atoi(argv[2]) : 100000;
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path text = folder / "export.csv";
    const fs::path workbook = folder / "export.xlsx";
    const fs::path smallWorkbook = folder / "small.xlsx";
    // All three sources are written before any child runs, and their writing is not timed.
    writeText(text, rows);
    writeWorkbook(workbook, rows);
    writeWorkbook(smallWorkbook, rows / 10);
    // One tables folder serves all three runs, since importInto wipes it at the start of each.
    const fs::path tables = folder / "tables";

    const Measured textRun = inChild([&] {
        exchange::DelimitedTextReader reader;
        // The text file separates its fields with semicolons, so the reader's delimiter is set to
        // match.
        reader.options.delimiter = ';';
        return importInto(tables, reader, text);
    });
    // The same child run serves both workbook sizes, and each call waits for its child before the
    // next begins.
    const auto workbookRun = [&](const fs::path& file) {
        return inChild([&] {
            exchange::XlsxReader reader;
            return importInto(tables, reader, file);
        });
    };
    const Measured xlsxRun = workbookRun(workbook);
    const Measured smallRun = workbookRun(smallWorkbook);
    // Any failed import gives exit code 1 and prints no report.
    if (textRun.seconds < 0 || xlsxRun.seconds < 0 || smallRun.seconds < 0)
        return 1;
    std::printf("import of %d rows in copy mode, each run in a process of its own:\n", rows);
    std::printf("  text (semicolons): %.2f s, peak memory %ld KiB\n", textRun.seconds,
                textRun.peakKilobytes);
    std::printf("  workbook (XLSX):   %.2f s, peak memory %ld KiB\n", xlsxRun.seconds,
                xlsxRun.peakKilobytes);
    std::printf("  workbook of %d rows: %.2f s, peak memory %ld KiB\n", rows / 10, smallRun.seconds,
                smallRun.peakKilobytes);
    // This is how many times longer the workbook import takes than the text import.
    std::printf("  workbook / text: %.1f\n", xlsxRun.seconds / textRun.seconds);

    // command -v exits with 0 only when the sqlite3 shell is found.
    if (std::system("command -v sqlite3 >/dev/null 2>&1") == 0) {
        const fs::path bare = folder / "bare.db";
        // Each quoted argument is a dot-command the shell runs in order. Since the table Bare does
        // not exist yet, .import takes its column names from the file's title line.
        const std::string command = "sqlite3 '" + bare.string() +
                                    "' '.mode csv' '.separator ;' '.import \"" + text.string() +
                                    "\" Bare'";
        const auto shellStart = Clock::now();
        // The timing covers the whole shell process, including its start-up.
        const int status = std::system(command.c_str());
        const double shellSeconds = seconds(shellStart);
        std::printf("sqlite3 .import of the same text file into a bare table: %.2f s%s\n",
                    shellSeconds, status == 0 ? "" : " (failed)");
        // This is how many times longer the program's text import takes than the shell's.
        std::printf("  text import / sqlite3: %.1f\n", textRun.seconds / shellSeconds);
    } else {
        std::printf("sqlite3 is not installed: no comparison\n");
    }
    fs::remove_all(folder);
    // A missing or failing sqlite3 shell does not change the exit code.
    return 0;
}
