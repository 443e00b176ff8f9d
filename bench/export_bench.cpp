// Prints how long the export of 100,000 transfers takes as a text file and
// as an Excel workbook (XLSX), with the German columns (every field), and
// the peak memory of each run; the workbook is also written with a tenth of
// the transfers, to show that its memory does not grow with the rows. Each
// run has a process of its own, so that its peak memory is its own.
//
//   export_bench [folder] [rows]
#include "TableFiles.h"
#include "exchange/export/ExportFormats.h"
#include "exchange/export/ExportRun.h"
#include "store/BulkLoad.h"
#include "store/PaymentStore.h"
#include "store/Transaction.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Creates fresh empty tables with default settings in folder. It then loads rows transfers into
// the import view within one transaction.
void fillTransfers(const fs::path& folder, int rows)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    tablegen::createEmptyTables(folder.string(), false);
    tablegen::fillDefaultSettings((folder / "stamm.ADT").string());
    store::PaymentStore data;
    data.pointAt(folder.string() + "/");
    data.openAll();
    store::Cursor& view = data.Import_tt;
    store::Transaction transaction(data.connection);
    // The order of this list fixes the positions the setters use: 0 is Name, 1 is Betrag, and so
    // on through 5, Ausfuehrungsdatum.
    store::BulkLoad load(view, {view.fieldIndex("Name"), view.fieldIndex("Betrag"),
                                view.fieldIndex("IBAN"), view.fieldIndex("BIC"),
                                view.fieldIndex("Verwendungszweck1"),
                                view.fieldIndex("Ausfuehrungsdatum")});
    for (int i = 0; i < rows; ++i) {
        char text[64];
        std::snprintf(text, sizeof text, "Lieferant %06d GmbH", i);
        load.setText(0, text);
        // Row 12345 gets 1000 + 12345 + 0.45 = 13345.45, and every amount stays below 91000.
        load.setFloat(1, 1000 + i % 90000 + (i % 100) / 100.0);
        std::snprintf(text, sizeof text, "DE89 3704 0044 0532 %04d 00", i % 10000);
        load.setText(2, text);
        load.setText(3, "COBADEFFXXX");
        std::snprintf(text, sizeof text, "Rechnung %d", i);
        load.setText(4, text);
        // Days go only up to 28, so every month yields a real date.
        load.setDate(5, dtazv::encodeDate(2027, 1 + i % 12, 1 + i % 28));
        load.insert();
    }
    // finish is called before the commit, so the load completes inside the transaction.
    load.finish();
    transaction.commit();
}

struct Measured
{
    double seconds = -1;
    long peakKilobytes = 0;
    long long rows = 0;
};

// Exports the transfers of `folder` into `target` in a child process.
Measured exportInChild(const fs::path& folder, exchange::ExportFormat format,
                       const fs::path& target)
{
    // The child reports two doubles through the pipe, its seconds and its row count. The parent
    // takes the peak memory from the child's resource usage.
    int ends[2];
    if (pipe(ends) != 0)
        return {};
    const pid_t child = fork();
    // The child opens the tables itself, and only the export is timed, not the opening.
    if (child == 0) {
        store::PaymentStore data;
        data.pointAt(folder.string() + "/");
        data.openAll();
        const auto start = Clock::now();
        std::unique_ptr<exchange::TableWriter> writer = exchange::makeWriter(format, {});
        const exchange::ExportResult result =
            exchange::ExportRun(data.Zahlung_tt, exchange::germanColumns(data.Zahlung_tt))
                .toFile(*writer, target.string(), folder.string() + "/");
        double report[2] = {std::chrono::duration<double>(Clock::now() - start).count(),
                            static_cast<double>(result.rows)};
        if (!result.written) {
            std::fprintf(stderr, "%s\n", result.message.c_str());
            report[0] = -1;
        }
        (void)!write(ends[1], report, sizeof report);
        // _Exit ends the child at once, without running destructors or atexit handlers and without
        // flushing stdio buffers copied from the parent.
        std::_Exit(0);
    }
    // With the parent's write end closed, read returns fewer bytes if the child dies before
    // writing, and the run then counts as failed with -1.
    close(ends[1]);
    double report[2] = {-1, 0};
    if (read(ends[0], report, sizeof report) != sizeof report)
        report[0] = -1;
    close(ends[0]);
    int status = 0;
    rusage usage{};
    // ru_maxrss is the child's peak resident size, in KiB on Linux.
    wait4(child, &status, 0, &usage);
    return {report[0], usage.ru_maxrss, static_cast<long long>(report[1])};
}

void print(const char* what, const Measured& m)
{
    std::printf("  %-22s %.2f s for %lld rows, peak memory %ld KiB\n", what, m.seconds, m.rows,
                m.peakKilobytes);
}

} // namespace

int main(int argc, char* argv[])
{
    const fs::path folder =
        argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "tarvion-export-bench";
    const int rows = argc > 2 ? std::atoi(argv[2]) : 100000;
    const fs::path many = folder / "many";
    const fs::path few = folder / "few";
    fillTransfers(many, rows);
    // The smaller set has a tenth of the rows, which is 10000 with the default of 100000.
    fillTransfers(few, rows / 10);

    std::printf("export of the German columns (24), each run in a process of its own:\n");
    const Measured text = exportInChild(many, exchange::ExportFormat::Text, folder / "e.txt");
    const Measured book = exportInChild(many, exchange::ExportFormat::Xlsx, folder / "e.xlsx");
    const Measured smallBook =
        exportInChild(few, exchange::ExportFormat::Xlsx, folder / "small.xlsx");
    print("text:", text);
    print("workbook (XLSX):", book);
    print("workbook, a tenth:", smallBook);
    fs::remove_all(folder);
    // Only the text run and the full workbook run decide the exit code.
    return text.seconds < 0 || book.seconds < 0 ? 1 : 0;
}
