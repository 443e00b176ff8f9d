/*
 * Runs the file-creation workflow in DTAZV mode from start to finish on a temporary data folder
 * set up by WorkflowFixture. It checks the written payment file byte for byte, the count and sum
 * saved in the settings table, the reports, the messages recorded by the test UI, and what is left
 * on disk after refusals and failures. The file is a run of fixed-width records: a 256-byte "Q"
 * header, one 768-byte "T" record per written transfer and a 256-byte "Z" trailer, so a size of
 * 512 + 768 means exactly one transfer. Some tests change the tables behind the store with sqlite3
 * and then refresh the cursor, to hold values the store itself would not write. init() builds a
 * fresh fixture before each test slot and cleanup() tears it down.
 */
#include "TableFiles.h"
#include "WorkflowFixture.h"
#include "dtazv/DtazvError.h"
#include "dtazv/VekDTAZV.h"
#include "filecreation/CreateFileWorkflow.h"
#include "filecreation/Reports.h"
#include "store/PaymentStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using Status = filecreation::CreateFileWorkflow::Status;

std::string blanks(std::size_t n)
{
    return std::string(n, ' ');
}

// Left-justifies text in a fixed-width field, padding with spaces or cutting from the right; for
// example, "MUSTER GMBH" (11 characters) becomes those 11 characters plus 24 spaces at width 35.
std::string field(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text.substr(0, width) : text + blanks(width - text.size());
}

// Reads the whole file as raw bytes and gives an empty string when the file cannot be opened.
std::string readFile(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

class CreateFileTest : public QObject, private WorkflowFixture
{
    Q_OBJECT

private:
    // Builds the 256-byte header: 5 + 8 + 10 + 4 × 35 + 6 + 2 + 6 + 11 + 68 = 256. The report
    // field is "N" plus ten zeros without reporting, or, for example, "J" + "09" + "00001234" for
    // state 9 and company 1234.
    std::string expectedHeader(const std::string& account = "0532013000",
                               const std::string& report = "N0000000000") const
    {
        return "0256Q"
               "37040044" +
               account + field("MUSTER GMBH", 35) + field("BUCHHALTUNG", 35) +
               field("HAUPTSTRASSE 1", 35) + field("80331 MUENCHEN", 35) + "261211" + "01" +
               "261214" + report + blanks(68);
    }

    // Builds one 768-byte transfer record. The account starts at offset 16, the name lines at 210,
    // the amount as 14 whole-unit digits plus 3 hundredths digits (200.5 gives "00000000000200"
    // and "500"), and four 35-character purpose lines from offset 475.
    std::string expectedTransfer(const std::string& name, const std::string& whole,
                                 const std::string& hundredths, const std::string& purposes,
                                 const std::string& account = "0532013000") const
    {
        return "0768T"
               "37040044"
               "EUR" +
               account + "261211" + "00000000" + blanks(3) + "0000000000" + "COBADEFFXXX" +
               blanks(143) + "DE " + field(name, 35) + blanks(105) + blanks(70) + "/" +
               field("DE89370400440532013000", 34) + "EUR" + whole + hundredths + purposes +
               "00000000" + blanks(25) + "00" + "13" + blanks(62) + "0" + blanks(51) + "00";
    }

private slots:
    void init()
    {
        // The German locale is set before the fixture is built, so values are parsed and formatted
        // as in the program's usual setting.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        setUpWorkflow(Kind::Dtazv);
    }

    void cleanup() { tearDownWorkflow(); }

    void fileMatchesTheLayoutByteForByte()
    {
        addTransfer("Zander", 200.5);
        addTransfer("Albers", 1234.56, false,
                    {{"Verwendungszweck1", ""}, {"Verwendungszweck3", "nur drei"}});
        addTransfer("Markiert", 5, true, {{"IBAN", "DE00"}}); // really faulty: stays out
        const auto outcome = create(QStringLiteral("DTAZV"));
        QCOMPARE(outcome.status, Status::Created);
        QCOMPARE(outcome.count, 2);
        // Transfers appear in the order they were added, names are uppercased, and the trailer
        // sums whole units only: 200 + 1234 gives "000000000001434", followed by the count of 2.
        QCOMPARE(readFile(path(QStringLiteral("DTAZV"))),
                 expectedHeader() +
                     expectedTransfer("ZANDER", "00000000000200", "500",
                                      field("RECHNUNG 1", 35) + blanks(105)) +
                     expectedTransfer("ALBERS", "00000000001234", "560",
                                      field("NUR DREI", 35) + blanks(105)) +
                     "0256Z"
                     "000000000001434"
                     "000000000000002" +
                     blanks(221));
        QCOMPARE(m_data->Stamm_tt.field("ANZAHL").asInteger(), 2);
        // The saved sum keeps the cents, 200.5 + 1234.56 = 1435.06, unlike the trailer.
        QCOMPARE(m_data->Stamm_tt.field("SUMME_EURO").asFloat(), 1435.06);
        // After the run the payment cursor must be back on its name index and unfiltered.
        QCOMPARE(QString::fromStdString(m_data->Zahlung_tt.indexName()), QStringLiteral("Name"));
        m_data->Zahlung_tt.first();
        QCOMPARE(m_data->Zahlung_tt.field("Name").asString(),
                 std::string("Albers")); // marked ones too
        QVERIFY(QFile::exists(m_ui.notePdf));
        QVERIFY(QFile::exists(m_ui.journalPdf));
        QVERIFY(!m_data->Zahlung_tt.isFiltered());
        QVERIFY(m_ui.messages.empty());
    }

    void amountsAddUpExactly()
    {
        // Added as binary fractions, 1,000 amounts of 5005.6447 make 5005644.700000044.
        sqlite3* db = nullptr;
        // 1,000 rows are inserted directly in the table file, outside the store.
        sqlite3_open(path(QStringLiteral("ZAHLUNG.ADT")).toUtf8().constData(), &db);
        sqlite3_exec(
            db,
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
            "INSERT INTO ZAHLUNG (Name, BETRAG, BIC, IBAN) SELECT 'Lieferant ' || i, "
            "5005.6447, 'COBADEFFXXX', 'DE89370400440532013000' FROM n",
            nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // The cursor is refreshed so it sees rows written behind its back.
        m_data->Zahlung_tt.refresh();
        // Both reports are switched off so that this test only times and checks the file itself.
        m_data->Stamm_tt.edit();
        m_data->Stamm_tt.field("BEGLEIT").setBoolean(false);
        m_data->Stamm_tt.field("PROTOKOLL").setBoolean(false);
        m_data->Stamm_tt.post();

        const auto outcome = create(QStringLiteral("viele"));
        QCOMPARE(outcome.status, Status::Created);
        QCOMPARE(outcome.count, 1000);
        // QCOMPARE would compare floating-point numbers with a tolerance.
        QVERIFY2(outcome.sum == 5005644.7, qPrintable(QString::number(outcome.sum, 'g', 17)));
        store::Cursor& settings = m_data->Stamm_tt;
        QVERIFY(settings.field("SUMME_EURO").asFloat() == 5005644.7);
        // Both the text form and the exact float must come out as 5005644.7, not the sum of binary
        // fractions.
        QCOMPARE(settings.field("SUMME_EURO").asString(), std::string("5005644.7"));
        QCOMPARE(settings.field("ANZAHL").asInteger(), 1000);
        // The Z record adds the whole units of the T records: 1,000 times 5005.
        const std::string file = readFile(path(QStringLiteral("viele")));
        // 512 bytes of header and trailer plus 768 × 1000 transfer bytes.
        QCOMPARE(file.size(), std::size_t(512 + 768 * 1000));
        QCOMPARE(file.substr(file.size() - 256, 35),
                 std::string("0256Z000000005005000000000000001000"));
    }

    void everyTransferMarkedGivesAnEmptyFile()
    {
        addTransfer("Eins", 0.5);
        addTransfer("Zwei", 0.25);
        // Neither transfer is written, yet the run still counts as Created.
        QCOMPARE(create(QStringLiteral("leer.txt")).status, Status::Created);
        QCOMPARE(readFile(path(QStringLiteral("leer.txt"))),
                 expectedHeader() + "0256Z" + std::string(30, '0') + blanks(221));
        QCOMPARE(m_data->Stamm_tt.field("ANZAHL").asInteger(), 0);
        QCOMPARE(m_data->Stamm_tt.field("SUMME_EURO").asFloat(), 0.0);
    }

    void existingFileIsReplacedAndTheNameProposedAgain()
    {
        addTransfer("Meier", 10);
        QFile old(path(QStringLiteral("ohne-endung")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(5000, 'x'));
        old.close();
        QCOMPARE(create(QStringLiteral("ohne-endung")).status, Status::Created);
        // The new size of 1,280 bytes proves the 5,000-byte file was replaced, not overwritten in
        // place.
        QCOMPARE(QFile(path(QStringLiteral("ohne-endung"))).size(), qint64(512 + 768));
        // A name without an extension is used exactly as given, with no ".txt" added.
        QVERIFY(!QFile::exists(path(QStringLiteral("ohne-endung.txt"))));
        // A second run is needed to see which name the dialog proposes once a file has been
        // written.
        create(QStringLiteral("ohne-endung"));
        // First in the program's folder, then where the last file went.
        QCOMPARE(m_ui.proposals.front(), path(QStringLiteral("DTAZV")).toStdString());
        QCOMPARE(m_ui.proposals.back(), path(QStringLiteral("ohne-endung")).toStdString());
    }

    void filesBesideTheChosenOneAreLeftAlone()
    {
        addTransfer("Meier", 10);
        // A user's own files with the names an unfinished payment file might take.
        for (const char* name : {"zahlung.partial", "zahlung.tmp", "zahlung~"}) {
            QFile own(path(QLatin1String(name)));
            QVERIFY(own.open(QIODevice::WriteOnly));
            own.write("meine Daten");
        }
        // unfinishedFiles() being empty means the run left no working copy beside the target.
        QCOMPARE(create(QStringLiteral("zahlung")).status, Status::Created);
        for (const char* name : {"zahlung.partial", "zahlung.tmp", "zahlung~"})
            QCOMPARE(readFile(path(QLatin1String(name))), std::string("meine Daten"));
        QCOMPARE(unfinishedFiles(), QStringList());

        // A refused ordering party: the run's own unfinished file goes as well.
        setOrderer({{"KontoNr", "5"}});
        // Account number "5" is refused while the file is being written, after the target has
        // already been chosen.
        QCOMPARE(create(QStringLiteral("zahlung2")).status, Status::Failed);
        QCOMPARE(unfinishedFiles(), QStringList());
        QCOMPARE(readFile(path(QStringLiteral("zahlung.partial"))), std::string("meine Daten"));
    }

    void bundesbankDataAndLongAccountNumbers()
    {
        addTransfer("Meier", 10);
        setOrderer({{"Bundesbankmeldung", "True"},
                    {"BundeslandNr", "9"},
                    {"AuftraggeberNr", "1234"},
                    {"KontoNr", "9876543210"}});
        QCOMPARE(create(QStringLiteral("bbk")).status, Status::Created);
        const std::string file = readFile(path(QStringLiteral("bbk")));
        // With reporting on, the header's report field carries "J", the state padded to 2 digits
        // and the company padded to 8.
        QCOMPARE(file.substr(0, 256), expectedHeader("9876543210", "J0900001234"));
        // A ten-digit account fills the transfer's account field at offset 16 without being cut.
        QCOMPARE(file.substr(256 + 16, 10), std::string("9876543210"));
        QCOMPARE(file.size(), std::size_t(512 + 768));
        QCOMPARE(unfinishedFiles(), QStringList());

        // The store cuts what it writes to two characters; another program may not.
        sqlite3* db = nullptr;
        sqlite3_open(path(QStringLiteral("auftraggeber.adt")).toUtf8().constData(), &db);
        sqlite3_exec(db, "UPDATE auftraggeber SET BundeslandNr = '123'", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // The ordering-party cursor is refreshed to pick up the three-character state number.
        m_data->Auftrag_tt.refresh();
        const auto tooLong = create(QStringLiteral("bbk2"));
        // A state number too long for its two digits fails with the general data message and
        // leaves no file.
        QCOMPARE(tooLong.status, Status::Failed);
        QCOMPARE(
            m_ui.messages.back(),
            std::string(
                "DTAZV Datei konnte nicht erstellt werden. Bitte prüfen Sie Ihren Datenbestand !"));
        QVERIFY(!QFile::exists(path(QStringLiteral("bbk2"))));
    }

    void handSetMarkIsClearedByTheCheck()
    {
        addTransfer("Meier", 10, true);
        // The check decides the marks itself, so a valid transfer that was marked by hand is still
        // written.
        const auto outcome = create(QStringLiteral("f"));
        QCOMPARE(outcome.count, 1);
        QCOMPARE(QFile(path(QStringLiteral("f"))).size(), qint64(512 + 768));
    }

    void brokenTemplateAfterTheFileKeepsIt()
    {
        addTransfer("Meier", 10);
        store::Cursor& s = m_data->Stamm_tt;
        s.edit();
        s.field("BEGLEIT").setBoolean(true);
        s.field("PROTOKOLL").setBoolean(true);
        s.post();
        // The note template is overwritten with text that cannot be parsed.
        QFile broken(path(QLatin1String(filecreation::kNoteTemplate)));
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("{ kaputt");
        broken.close();
        const auto outcome = create(QStringLiteral("mit-fehler"));
        // The payment file is complete and its count saved, so a failing report only gives
        // ReportFailed.
        QCOMPARE(outcome.status, Status::ReportFailed);
        QVERIFY(outcome.fileComplete);
        QVERIFY(QString::fromStdString(outcome.failure)
                    .contains(QLatin1String(filecreation::kNoteTemplate)));
        // The message says that the file is there and which report is missing.
        QCOMPARE(m_ui.messages,
                 std::vector<std::string>{"Die DTAZV-Datei „" +
                                          path(QStringLiteral("mit-fehler")).toStdString() +
                                          "“ wurde mit 1 Zahlungen erstellt; Anzahl und Summe "
                                          "sind gespeichert. Nicht gedruckt: Begleitzettel."});
        QVERIFY2(QFile::exists(m_ui.journalPdf), "a broken note does not keep the journal back");
        QCOMPARE(QFile(path(QStringLiteral("mit-fehler"))).size(), qint64(512 + 768));
        QCOMPARE(m_data->Stamm_tt.field("ANZAHL").asInteger(), 1);
        // Even after a report fails, the payment cursor must be unfiltered and its controls
        // enabled again.
        QVERIFY(!m_data->Zahlung_tt.isFiltered());
        QVERIFY(!m_data->Zahlung_tt.controlsDisabled());
    }

    void targetsThatAreNoOrdinaryFilesAreRefused()
    {
        addTransfer("Meier", 10);
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("ordner")));
        const std::string fifo = path(QStringLiteral("pipe")).toStdString();
        QCOMPARE(mkfifo(fifo.c_str(), 0600), 0);
        const std::string table = readFile(path(QStringLiteral("ZAHLUNG.ADT")));
        // A folder, a named pipe, the null device, the payment table and a data file reached
        // through "/./" must all be refused.
        for (const QString& target :
             {path(QStringLiteral("ordner")), QString::fromStdString(fifo),
              QStringLiteral("/dev/null"), path(QStringLiteral("ZAHLUNG.ADT")),
              m_dir->path() + QStringLiteral("/./stamm.ADT")}) {
            // The UI is reset for each target, so exactly one message is expected per run.
            m_ui = RecordingUi();
            m_ui.file = target.toStdString();
            // The second argument selects the message language, and false keeps German, as the
            // English test shows.
            const auto outcome = m_workflow->run(m_ui, false);
            QCOMPARE(outcome.status, Status::Failed);
            QCOMPARE(m_ui.messages.size(), std::size_t(1));
            QVERIFY2(m_ui.messages.front().find("Bitte wählen Sie einen anderen Namen") !=
                         std::string::npos,
                     m_ui.messages.front().c_str());
        }
        QVERIFY(QFileInfo(path(QStringLiteral("ordner"))).isDir());
        // Nothing was written into the pipe, and the table file still holds its earlier bytes.
        QCOMPARE(QFileInfo(QString::fromStdString(fifo)).size(), qint64(0));
        QCOMPARE(readFile(path(QStringLiteral("ZAHLUNG.ADT"))), table);
        QCOMPARE(unfinishedFiles(), QStringList());
    }

    void missingFolderIsAFailureWithTheUsualMessage()
    {
        addTransfer("Meier", 10);
        m_ui.file = path(QStringLiteral("fehlt/DTAZV")).toStdString();
        const auto outcome = m_workflow->run(m_ui, false);
        QCOMPARE(outcome.status, Status::Failed);
        QCOMPARE(m_ui.messages,
                 std::vector<std::string>{"DTAZV Datei konnte nicht erstellt werden. Bitte prüfen "
                                          "Sie Ihren Datenbestand !"});
        // The general message is shown, while outcome.failure names the missing folder.
        QVERIFY(QString::fromStdString(outcome.failure).contains(QStringLiteral("fehlt")));
    }

    void oldFileStaysUntilTheNewOneIsComplete()
    {
        addTransfer("Meier", 10);
        QFile old(path(QStringLiteral("alt")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("die Datei vom letzten Monat");
        old.close();
        setOrderer({{"KontoNr", "5"}}); // the writer refuses the ordering party after the dialog
        // The old file must keep its content while the new one is refused partway through writing.
        QCOMPARE(create(QStringLiteral("alt")).status, Status::Failed);
        QCOMPARE(readFile(path(QStringLiteral("alt"))), std::string("die Datei vom letzten Monat"));
        QCOMPARE(unfinishedFiles(), QStringList());
    }

    void fullDiskLeavesOldFilesAndNoCutReports()
    {
        addTransfer("Meier", 10);
        store::Cursor& s = m_data->Stamm_tt;
        s.edit();
        s.field("PROTOKOLL").setBoolean(true);
        s.post();
        for (const QString& name : {QStringLiteral("voll"), m_ui.journalPdf}) {
            QFile old(name.startsWith(QLatin1Char('/')) ? name : path(name));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("alt");
        }
        // From the reports on, writes beyond 5000 bytes fail as on a full disk:
        // the journal does not fit.
        m_ui.reportSizeLimit = 5000;
        const auto outcome = create(QStringLiteral("voll"));
        // The limit is released before the checks, so later writes are not cut short.
        m_ui.limit.reset();
        QCOMPARE(outcome.status, Status::ReportFailed);
        QCOMPARE(QFile(path(QStringLiteral("voll"))).size(), qint64(512 + 768));
        QCOMPARE(readFile(m_ui.journalPdf), std::string("alt"));
        QVERIFY(m_ui.messages.back().find("Nicht gedruckt: Protokoll") != std::string::npos);
        // No leftover temporary copies of the journal may remain.
        QVERIFY(QDir(m_dir->path()).entryList({QStringLiteral("journal.pdf.*")}).isEmpty());

        {
            // This limit is scoped: 600 bytes is less than the 1,280-byte file, and the old file
            // of that size must survive.
            const FileSizeLimit limit(600); // not even the DTAZV file fits
            QCOMPARE(create(QStringLiteral("voll")).status, Status::Failed);
        }
        QCOMPARE(QFile(path(QStringLiteral("voll"))).size(), qint64(512 + 768));
        QCOMPARE(unfinishedFiles(), QStringList());
    }

    void failureBeforeTheEndLeavesNoFile()
    {
        addTransfer("Meier", 10);
        m_data->Zahlung_tt.first();
        m_data->Zahlung_tt.edit();
        // The payment is filled up to four purpose lines, with a 30-character first line, so that
        // it is well formed on its own.
        m_data->Zahlung_tt.field("Verwendungszweck2").setString("zwei");
        m_data->Zahlung_tt.field("Verwendungszweck3").setString("drei");
        m_data->Zahlung_tt.field("Verwendungszweck4").setString("vier");
        m_data->Zahlung_tt.field("Verwendungszweck1").setString(std::string(30, 'x'));
        m_data->Zahlung_tt.post();
        // The writer refuses the ordering party in BeginFile: an account number it cannot take.
        setOrderer({{"KontoNr", "5"}});
        const auto outcome = create(QStringLiteral("halb"));
        QCOMPARE(outcome.status, Status::Failed);
        QVERIFY(!outcome.fileComplete);
        QVERIFY(!QFile::exists(path(QStringLiteral("halb"))));
        QCOMPARE(unfinishedFiles(), QStringList());
        QVERIFY(!m_data->Zahlung_tt.controlsDisabled());
        // With a valid account the same name succeeds, showing the failed run left nothing behind
        // that blocks it.
        setOrderer({{"KontoNr", "532013000"}});
        QCOMPARE(create(QStringLiteral("halb")).status, Status::Created);
    }

    void refusalAndCancelWriteNothing()
    {
        addTransfer("Meier", 10);
        QFile existing(path(QStringLiteral("bleibt")));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("alt");
        existing.close();
        setOrderer({{"Name", ""}});
        const auto refused = create(QStringLiteral("bleibt"));
        // A missing ordering-party name is refused before any file dialog: the certificate is
        // shown once, no name is proposed, and the existing file is untouched.
        QCOMPARE(refused.status, Status::Refused);
        QCOMPARE(m_ui.messages.back(),
                 std::string(
                     "Aufgrund schwerwiegender Mängel im Datenbestand kann die DTAZV Dateí nicht "
                     "erstellt werden !"));
        QCOMPARE(m_ui.certificates, 1);
        QVERIFY(m_ui.proposals.empty());
        QCOMPARE(readFile(path(QStringLiteral("bleibt"))), std::string("alt"));

        setOrderer({{"Name", "Muster GmbH"}});
        m_ui.messages.clear();
        // Without a chosen file the dialog counts as cancelled, which shows no message.
        m_ui.file.reset();
        QCOMPARE(m_workflow->run(m_ui, false).status, Status::Cancelled);
        QVERIFY(m_ui.messages.empty());
        QCOMPARE(readFile(path(QStringLiteral("bleibt"))), std::string("alt"));
    }

    void englishMessagesAndNoReportsWhenNotAsked()
    {
        addTransfer("Meier", 10);
        m_data->Stamm_tt.edit();
        m_data->Stamm_tt.field("BEGLEIT").setBoolean(false);
        m_data->Stamm_tt.field("PROTOKOLL").setBoolean(false);
        m_data->Stamm_tt.post();
        QCOMPARE(create(QStringLiteral("ohne-druck")).status, Status::Created);
        QVERIFY(!QFile::exists(m_ui.notePdf));
        QVERIFY(!QFile::exists(m_ui.journalPdf));
        setOrderer({{"Name", ""}});
        m_ui.file = path(QStringLiteral("x")).toStdString();
        // With the language flag set, the refusal message comes in English.
        QCOMPARE(m_workflow->run(m_ui, true).status, Status::Refused);
        QCOMPARE(m_ui.messages.back(), std::string("DTAZV file cannot be provided !"));
    }

    void damagedTransfersAreMarkedAndTheOthersWritten()
    {
        setOrderer({{"Zahlung50T", "True"}});
        m_data->Stamm_tt.edit();
        m_data->Stamm_tt.field("Meldepflicht").setBoolean(true);
        m_data->Stamm_tt.post();
        // Five transfers are added, and only "Steuerzeichen" is meant to be written; the others
        // each have one defect.
        addTransfer("Zeilenumbruch", 10, false, {{"BIC", "COBADE\r\n"}});
        // 2147483648 is 2 to the 31st; it and infinity both get the reporting remark as well as
        // the too-large remark.
        addTransfer("Riesig", 2147483648.0);
        addTransfer("Unendlich", HUGE_VAL);
        addTransfer("Lang", 10);
        addTransfer("Steuerzeichen", 10, false,
                    {{"Name2", "Abt.\t7"},
                     {"Strasse", "Weg\r\n1"},
                     {"OrtLand", "\x1B[0mBonn"},
                     {"Verwendungszweck1", "Rechnung\n1"},
                     {"Verwendungszweck2", "\x01"}});
        // A purpose line as another program may store it: far beyond the field's width.
        sqlite3* db = nullptr;
        sqlite3_open(path(QStringLiteral("ZAHLUNG.ADT")).toUtf8().constData(), &db);
        sqlite3_exec(db,
                     "UPDATE ZAHLUNG SET Verwendungszweck1 = printf('%.120c', 'x') "
                     "WHERE Name = 'Lang'",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        m_data->Zahlung_tt.refresh();

        const auto outcome = create(QStringLiteral("beschaedigt"));
        QCOMPARE(outcome.status, Status::Created);
        QCOMPARE(outcome.count, 1);
        const std::string file = readFile(path(QStringLiteral("beschaedigt")));
        QCOMPARE(file.size(), std::size_t(512 + 768));
        const std::string record = file.substr(256, 768);
        // Control characters are dropped from the name lines before uppercasing: "Abt.\t7" becomes
        // "ABT.7", and "\x1B[0mBonn" becomes "0MBONN".
        QCOMPARE(record.substr(210, 140), field("STEUERZEICHEN", 35) + field("ABT.7", 35) +
                                              field("WEG1", 35) + field("0MBONN", 35));
        // "Rechnung\n1" loses its newline, and "\x01" leaves the second purpose line blank.
        QCOMPARE(record.substr(475, 70), field("RECHNUNG1", 35) + blanks(35));
        for (const char c : file)
            QVERIFY2(static_cast<unsigned char>(c) >= 0x20, "a control character in the file");

        std::map<std::string, std::string> remarks;
        // Remarks are collected by name, so the comparison below covers every marked transfer
        // exactly once.
        for (const checking::MarkedTransfer& t : outcome.check.marked)
            remarks[t.name] = t.remark;
        const std::string reportable = " < Meldepflichtiger Betrag > ";
        const std::string tooLarge = " < Betrag zu groß für die DTAZV-Datei > ";
        QCOMPARE(remarks, (std::map<std::string, std::string>{
                              {"Zeilenumbruch", " < BIC falsch > "},
                              {"Riesig", reportable + tooLarge},
                              {"Unendlich", reportable + tooLarge},
                              {"Lang", " < Verwendungszweck zu lang für die DTAZV-Datei > "}}));
    }

    void orderingPartyNumbersThatWouldChangeAreRefused()
    {
        addTransfer("Meier", 10);
        const struct
        {
            const char* field;
            double value;
        } cases[] = {
            {"BLZ", 4332007340.0},               // 37040044 in its lowest 32 bits
            {"BLZ", 37040044.7},                 // rounds to 37040045
            {"KontoNr", 18446744074944119506.0}, // 1234567168 when cut to 64 bits
            {"KontoNr", 532013000.5},
        };
        for (const auto& c : cases) {
            // Both numbers are reset to valid values before each case, so only one field is wrong
            // at a time.
            m_data->Auftrag_tt.first();
            m_data->Auftrag_tt.edit();
            m_data->Auftrag_tt.field("BLZ").setFloat(37040044);
            m_data->Auftrag_tt.field("KontoNr").setFloat(532013000);
            m_data->Auftrag_tt.field(c.field).setFloat(c.value);
            m_data->Auftrag_tt.post();
            // The certificate count is reset per case, so each refusal must show it exactly once.
            m_ui.certificates = 0;
            QCOMPARE(create(QStringLiteral("nummern")).status, Status::Refused);
            QCOMPARE(m_ui.certificates, 1);
            QVERIFY(!QFile::exists(path(QStringLiteral("nummern"))));
        }
    }

    void controlCharactersInTheOrderCurrencyAreRefused()
    {
        addTransfer("Meier", 10);
        // "€UR" has three characters but more than three bytes.
        for (const char* currency : {"\x01\x02\x03", "E\nR", "€UR"}) {
            m_data->Stamm_tt.edit();
            m_data->Stamm_tt.field("WAEHRUNG").setString(currency);
            m_data->Stamm_tt.post();
            // Outside the guarded part: the writer's own message ends the command.
            try {
                create(QStringLiteral("waehrung"));
                QFAIL("the order currency was taken");
            } catch (const dtazv::DtazvError& e) {
                QCOMPARE(std::string(e.what()),
                         std::string("Der Währungscode muss aus genau drei Zeichen bestehen, "
                                     "z.B. USD."));
            }
            // The thrown error still leaves no target file and no working copy.
            QVERIFY(!QFile::exists(path(QStringLiteral("waehrung"))));
            QCOMPARE(unfinishedFiles(), QStringList());
        }
    }

    void bundesbankNumbersHoldDigitsOnly()
    {
        addTransfer("Meier", 10);
        const struct
        {
            const char* bundesland;
            const char* company;
            const char* cause;
        } cases[] = {
            {"9\n", "1234", "Die Bundeslandnummer darf nur aus höchstens 2 Ziffern bestehen."},
            {"\x01", "1234", "Die Bundeslandnummer darf nur aus höchstens 2 Ziffern bestehen."},
            {"9", "12\r\n", "Die Firmennummer darf nur aus höchstens 8 Ziffern bestehen."},
            {"9", "A1234", "Die Firmennummer darf nur aus höchstens 8 Ziffern bestehen."},
        };
        for (const auto& c : cases) {
            setOrderer({{"Bundesbankmeldung", "True"},
                        {"BundeslandNr", c.bundesland},
                        {"AuftraggeberNr", c.company}});
            const auto outcome = create(QStringLiteral("bbk"));
            QCOMPARE(outcome.status, Status::Failed);
            // The cause must be the exact text of the writer's check, not the general message.
            QCOMPARE(outcome.failure, std::string(c.cause));
            QVERIFY(!QFile::exists(path(QStringLiteral("bbk"))));
            QCOMPARE(unfinishedFiles(), QStringList());
        }
    }
};

// Generates main(), which runs every private slot of CreateFileTest, each between init() and
// cleanup().
QTEST_MAIN(CreateFileTest)
#include "CreateFileTest.moc"
