// Prints the time of the create-file workflow (check run included, reports
// left out) for 100,000 transfers, with the parts spent in the check run, in
// the writer, and in the rest of the workflow; then the same for a SEPA
// file, whose writer time includes the validation against the schema.
//
//   create_file_bench [folder] [transfers]
#include "TableFiles.h"
#include "dtazv/VekDTAZV.h"
#include "filecreation/CreateFileWorkflow.h"
#include "store/PaymentStore.h"

#include <QDate>
#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sqlite3.h>

namespace fs = std::filesystem;

namespace {

// Answers the workflow without any user. Messages go to stderr and the certificate is not shown.
// The output file is always the path given to the constructor, and both report outputs are null.
class QuietUi final : public filecreation::CreateFileUi
{
public:
    explicit QuietUi(std::string out) : m_out(std::move(out)) {}
    void information(const std::string& text, const std::string& details) override
    {
        std::fprintf(stderr, "%s %s\n", text.c_str(), details.c_str());
    }
    void showCertificate(const checking::CheckResult&) override {}
    std::optional<std::string> chooseOutputFile(const std::string&, const std::string&,
                                                const std::vector<std::string>&) override
    {
        return m_out;
    }
    filecreation::ReportOutput* noteOutput(bool) override { return nullptr; }
    filecreation::ReportOutput* journalOutput(bool) override { return nullptr; }

private:
    std::string m_out;
};

// Writes count transfers straight into the ZAHLUNG table through SQLite in one transaction.
// Street, town and both purposes are the same in every row.
void fill(const fs::path& file, int count)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO ZAHLUNG (Name, Strasse, OrtLand, BETRAG, IBAN, BIC, "
                       "Verwendungszweck1, Verwendungszweck2) VALUES (?, 'Hauptstraße 5', "
                       "'München', ?, ?, ?, 'Rechnung 2026-4711', 'Kunde 0815')",
                       -1, &insert, nullptr);
    for (int i = 0; i < count; ++i) {
        // Rows repeat a pattern of 50. Kinds 0 to 3 use the IBAN written with spaces, and kind 3
        // also gets the amount 0.5. Kinds 9, 11 and 12 use other IBANs, and all other kinds use
        // the plain one.
        const int kind = i % 50;
        // With count 100000, row 1 is named with 7919 and row 2 with 15838, so the names do not
        // follow the insertion order.
        const std::string name = "Lieferant Müller " + std::to_string((i * 7919) % count);
        // Other amounts run from 100 to 999; row 1234 gets 100 + 334 = 434.
        const double amount = kind == 3 ? 0.5 : 100.0 + i % 900;
        const char* iban = kind < 4     ? "DE89 3704 0044 0532 0130 00"
                           : kind == 9  ? "DE88370400440532013000"
                           : kind == 11 ? "TR330006100519786457841326" // outside SEPA
                           : kind == 12 ? "FR1420041010050500013M02606"
                                        : "DE89370400440532013000";
        // SQLITE_TRANSIENT makes SQLite copy the name, whose string ends with this iteration. The
        // literals live for the whole program and are bound with SQLITE_STATIC, without a copy.
        sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 2, amount);
        sqlite3_bind_text(insert, 3, iban, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 4, "COBADEFFXXX", -1, SQLITE_STATIC);
        sqlite3_step(insert);
        // The reset lets the one prepared statement be bound and stepped again for the next row.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // The single commit here closes the one transaction begun before the loop, rather than
    // committing each row.
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace

int main(int argc, char* argv[])
{
    // The platform is set before the QGuiApplication is built, so the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::current_path();
    // std::atoi gives 0 for text that is not a number, and then no transfers are filled.
    const int count = argc > 2 ? std::atoi(argv[2]) : 100000;
    const fs::path dir = fs::absolute(base / "create-bench-data");
    // Removes whatever an earlier run left, so the tables start empty.
    fs::remove_all(dir);
    fs::create_directories(dir);
    tablegen::createEmptyTables(dir.string(), true);
    fill(dir / "ZAHLUNG.ADT", count);

    store::PaymentStore data;
    data.pointAt(dir.string());
    data.openAll();
    // Gives the tables one ordering party; below, the creation date and the execution date are
    // both set to today.
    data.Auftrag_tt.append();
    data.Auftrag_tt.field("Name").setString("Muster GmbH");
    data.Auftrag_tt.field("BLZ").setFloat(37040044);
    data.Auftrag_tt.field("KontoNr").setFloat(532013000);
    data.Auftrag_tt.field("Bundesbankmeldung").setBoolean(true);
    data.Auftrag_tt.field("BundeslandNr").setString("9");
    data.Auftrag_tt.field("AuftraggeberNr").setString("1234");
    data.Auftrag_tt.post();
    const QDate today = QDate::currentDate();
    data.Stamm_tt.edit();
    data.Stamm_tt.field("Erstelldatum")
        .setDate(dtazv::encodeDate(today.year(), today.month(), today.day()));
    data.Stamm_tt.field("Ausfuehrungstermin")
        .setDate(dtazv::encodeDate(today.year(), today.month(), today.day()));
    data.Stamm_tt.post();

    dtazv::TVekDTAZV writer;
    filecreation::CreateFileWorkflow workflow(data, writer, dir.string() + "/");
    QuietUi ui((dir / "DTAZV").string());
    const auto start = std::chrono::steady_clock::now();
    const auto outcome = workflow.run(ui, false);
    const double total =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // This is the time spent neither in the check run nor in the writer. For example, 4.0 s in all
    // with 1.0 s checking and 2.0 s writing leaves 1.0 s, printed as 0.50 times the writer.
    const double rest = total - outcome.checkSeconds - outcome.writerSeconds;

    std::printf("transfers:                 %d (%d written)\n", count, outcome.count);
    std::printf("workflow:                  %.3f s (target under 10 s)\n", total);
    std::printf("  check run:               %.3f s\n", outcome.checkSeconds);
    std::printf("  writer:                  %.3f s\n", outcome.writerSeconds);
    std::printf("  rest of the workflow:    %.3f s (%.2f times the writer, target at most 1.5)\n",
                rest, rest / outcome.writerSeconds);

    const char* schema = filecreation::CreateFileWorkflow::kSepaSchema;
    // The SEPA workflow is given the same folder as the tables, so the schema file is copied there
    // from the source tree's data.
    fs::copy_file(fs::path(TARVION_DATA_SOURCE) / schema, dir / schema);
    // Reuses the tables and the writer object of the DTAZV run.
    filecreation::CreateFileWorkflow sepa(data, writer, dir.string() + "/",
                                          filecreation::CreateFileWorkflow::FileKind::Sepa);
    QuietUi sepaUi((dir / "SEPA.xml").string());
    const auto sepaStart = std::chrono::steady_clock::now();
    const auto sepaOutcome = sepa.run(sepaUi, false);
    const double sepaTotal =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - sepaStart).count();
    // The file size is printed in MB, or 0 when no file was written.
    std::printf("SEPA workflow:             %.3f s (%d written, %d outside SEPA, %.1f MB)\n",
                sepaTotal, sepaOutcome.count, sepaOutcome.check.notSepa,
                fs::exists(dir / "SEPA.xml") ? fs::file_size(dir / "SEPA.xml") / 1e6 : 0.0);
    std::printf("  check run:               %.3f s\n", sepaOutcome.checkSeconds);
    std::printf(
        "  writing and validation:  %.3f s (%.2f times the DTAZV writer, target at most 3)\n",
        sepaOutcome.writerSeconds, sepaOutcome.writerSeconds / outcome.writerSeconds);
    std::printf("    of it the validation:  %.3f s\n", sepaOutcome.endSeconds);
    // The data folder is removed whatever the outcome, before the exit code is chosen.
    fs::remove_all(dir);
    const auto created = filecreation::CreateFileWorkflow::Status::Created;
    // The exit code is 0 only when both workflows report Created.
    return outcome.status == created && sepaOutcome.status == created ? 0 : 1;
}
