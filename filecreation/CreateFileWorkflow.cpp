/*
 * Runs the create-file command for a DTAZV or a SEPA credit transfer file. run() checks the data
 * with the rules of the kind, stops on a refusing verdict, asks for the target and has the file
 * written under a private name beside it. writeFile drives the DTAZV writer set up by
 * prepareWriter and patches the Bundesbank data into its Q record; writeSepaFile counts and sums
 * the unmarked transfers before handing them to a SepaWriter. Both move the finished file onto the
 * chosen name, store count and sum through fileInPlace and order the transfers by Name again;
 * m_lastChosen carries the chosen path from one run to the next.
 */
#include "filecreation/CreateFileWorkflow.h"

#include "checking/CheckRun.h"
#include "dtazv/DtazvError.h"
#include "dtazv/TextCodec.h"
#include "dtazv/VekDTAZV.h"
#include "filecreation/OrderingPartyIban.h"
#include "filecreation/OutputFile.h"
#include "filecreation/Reports.h"
#include "sepa/SepaWriter.h"
#include "store/Money.h"
#include "store/PaymentStore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

namespace filecreation {
namespace {

using Clock = std::chrono::steady_clock;

// Shown when the check refuses a file; English runs show kEnglish for this and for a failed DTAZV
// file alike.
const char* kRefusedGerman =
    "Aufgrund schwerwiegender Mängel im Datenbestand kann die DTAZV Dateí nicht erstellt werden !";
const char* kFailedGerman =
    "DTAZV Datei konnte nicht erstellt werden. Bitte prüfen Sie Ihren Datenbestand !";
const char* kEnglish = "DTAZV file cannot be provided !";
const char* kSepaFailedGerman =
    "SEPA-XML-Datei konnte nicht erstellt werden. Bitte prüfen Sie Ihren Datenbestand !";
const char* kSepaEnglish = "SEPA XML file cannot be provided !";

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Counts characters, not bytes, and never cuts: zeroPadded("7", 2) gives "07", while a text as
// long as width or longer comes back unchanged.
std::string zeroPadded(const std::string& text, std::size_t width)
{
    const std::size_t length = dtazv::text::characterCount(text);
    return length >= width ? text : std::string(width - length, '0') + text;
}

// An empty text passes, as all_of holds for no characters, so an empty number becomes all zeros in
// bundesbankData.
bool isNumberOfAtMost(const std::string& text, std::size_t digits)
{
    return text.size() <= digits &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Amounts in whole cents, a half cent rounded away from zero as the DTAZV
// writer rounds.
int64_t centsOf(store::Money amount)
{
    // Units are hundredths of a cent: 12345 gives (12345 + 50) / 100 = 123 cents, 12350 gives 124
    // and -12350 gives -124.
    const int64_t units = amount.units();
    return units >= 0 ? (units + 50) / 100 : -((-units + 50) / 100);
}

std::string isoDateTime(const dtazv::CivilDateTime& t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

// Unique per file: the moment to the second and a random part, for two runs
// within one second.
std::string messageId(const dtazv::CivilDateTime& t)
{
    // Seeded once per process; each call takes the low 32 bits as eight hex digits, so two files
    // within one second still get different ids.
    static std::mt19937_64 random{std::random_device{}()};
    char text[40];
    std::snprintf(text, sizeof text, "TARVION-%04d%02d%02d%02d%02d%02d-%08llX", t.year, t.month,
                  t.day, t.hour, t.minute, t.second,
                  static_cast<unsigned long long>(random() & 0xFFFFFFFFull));
    return text;
}

// The BIC the bank-code directory gives for `bankCode`, or empty.
std::string bicOfBank(store::Cursor& banks, int64_t bankCode)
{
    char code[16];
    // Eight digits with leading zeros, as the BLZ is compared as text: 1234567 becomes "01234567".
    // The first matching row wins; no match leaves the BIC empty.
    std::snprintf(code, sizeof code, "%08lld", static_cast<long long>(bankCode));
    std::string bic;
    banks.scan({banks.fieldIndex("BLZ"), banks.fieldIndex("BIC")},
               [&](const store::ScannedRow& row) {
                   if (bic.empty() && row.text(0) == code)
                       bic = row.text(1);
               });
    return bic;
}

} // namespace

// With both checks passed the result always has 11 characters: "5" and "1234" give "J" + "05" +
// "00001234" = "J0500001234".
std::string bundesbankData(const std::string& bundeslandNr, const std::string& auftraggeberNr)
{
    // Both are numbers: longer values would shift the rest of the Q record,
    // and anything but digits has no place in it.
    if (!isNumberOfAtMost(bundeslandNr, 2))
        throw dtazv::DtazvError("Die Bundeslandnummer darf nur aus höchstens 2 Ziffern bestehen.");
    if (!isNumberOfAtMost(auftraggeberNr, 8))
        throw dtazv::DtazvError("Die Firmennummer darf nur aus höchstens 8 Ziffern bestehen.");
    return "J" + zeroPadded(bundeslandNr, 2) + zeroPadded(auftraggeberNr, 8);
}

void writeBundesbankData(const std::string& path, const std::string& reportData)
{
    std::error_code error;
    // A missing file sets the error code and throws here too; a file under 256 bytes is taken to
    // lack a complete Q record.
    if (std::filesystem::file_size(path, error) < 256 || error)
        throw dtazv::FileError("Die Datei \"" + path + "\" hat keinen vollständigen Q-Satz.");
    std::string encoded;
    dtazv::text::appendRaw(encoded, reportData, 11);
    std::fstream patch(path, std::ios::binary | std::ios::in | std::ios::out);
    // Offset 177 counted from zero is the 178th byte, so the 11 bytes cover positions 178 to 188
    // and nothing else in the file moves.
    patch.seekp(177);
    patch.write(encoded.data(), static_cast<std::streamsize>(encoded.size()));
    patch.flush();
    if (!patch)
        throw dtazv::FileError("Die Datei \"" + path + "\" kann nicht geschrieben werden.");
}

// m_schemaPath uses m_dataDirectory after it was moved in, which relies on m_dataDirectory being
// declared first; the directory is joined without a separator, so it must end with one.
CreateFileWorkflow::CreateFileWorkflow(store::PaymentStore& data, dtazv::TVekDTAZV& writer,
                                       std::string dataDirectory, FileKind kind)
    : m_data(data), m_writer(writer), m_dataDirectory(std::move(dataDirectory)), m_kind(kind),
      m_schemaPath(m_dataDirectory + kSepaSchema)
{}

CreateFileWorkflow::Outcome CreateFileWorkflow::run(CreateFileUi& ui, bool english)
{
    Outcome outcome;
    const bool sepa = m_kind == FileKind::Sepa;
    const char* failedText =
        sepa ? (english ? kSepaEnglish : kSepaFailedGerman) : (english ? kEnglish : kFailedGerman);
    const auto checkStart = Clock::now();
    outcome.check = checking::CheckRun(m_data, m_writer)
                        .run(english, sepa ? checking::CheckRun::Rules::Sepa
                                           : checking::CheckRun::Rules::Dtazv);
    outcome.checkSeconds = secondsSince(checkStart);
    // A refusal writes nothing and shows the check's certificate after the message; no dialog
    // opens.
    if (!outcome.check.allowsFile()) {
        ui.information(english ? kEnglish : kRefusedGerman, {});
        ui.showCertificate(outcome.check);
        outcome.status = Status::Refused;
        return outcome;
    }

    // The first time the dialog opens in the program's folder, afterwards in
    // the folder of the file chosen last.
    const std::string proposal =
        m_lastChosen.empty() ? m_dataDirectory + (sepa ? "SEPA.xml" : "DTAZV") : m_lastChosen;
    const std::optional<std::string> chosen =
        sepa ? ui.chooseOutputFile("SEPA-Datei speichern", proposal, {"XML Datei (*.xml)"})
             : ui.chooseOutputFile("DTA-Datei speichern", proposal,
                                   {"TXT Datei (*.txt)", "Alle Dateien (*.*)"});
    if (!chosen || chosen->empty()) {
        outcome.status = Status::Cancelled;
        return outcome;
    }
    const std::filesystem::path path = std::filesystem::absolute(*chosen);
    // Remembered before the target is judged, so even a refused path is proposed again next time.
    m_lastChosen = path.string();
    outcome.path = path.string();
    // refusedTarget gives a message for a path that may not take the file, which ends the run as
    // Failed before anything is created.
    if (const std::optional<std::string> refusal = refusedTarget(path, m_dataDirectory, english)) {
        outcome.status = Status::Failed;
        outcome.failure = *refusal;
        ui.information(*refusal, {});
        return outcome;
    }

    // The writer's settings; a refused currency ends the command here, before
    // the guarded part, with the writer's own message.
    // The writer writes a file of this run's own beside the chosen name; only
    // the complete file, with its Bundesbank data, then takes that name
    // (replacing a file there without a question), so the chosen path never
    // holds a half-written payment file, also when the program is killed or
    // another run writes to the same path.
    std::filesystem::path privateFile;
    try {
        // A private file that cannot be created ends the run with the generic failure text and the
        // exception's text as detail.
        privateFile = createPrivateFileBeside(path);
    } catch (const std::exception& e) {
        outcome.status = Status::Failed;
        outcome.failure = e.what();
        ui.information(failedText, outcome.failure);
        return outcome;
    }
    // Holds references: fileInPlace sets outcome.fileComplete only after the move, so every
    // earlier exit, by return or exception, removes the private file when cleanUp leaves scope.
    struct RemoveUnlessRenamed
    {
        const std::filesystem::path& file;
        const bool& renamed;
        ~RemoveUnlessRenamed()
        {
            std::error_code ignored;
            if (!renamed)
                std::filesystem::remove(file, ignored);
        }
    } cleanUp{privateFile, outcome.fileComplete};
    // Outside the try, so an exception from prepareWriter, such as a refused currency, leaves run
    // unreported here; cleanUp still removes the private file.
    if (!sepa)
        prepareWriter(path, privateFile);
    try {
        if (sepa)
            writeSepaFile(outcome, privateFile.string());
        else
            writeFile(outcome);
        outcome.status = Status::Created;
    } catch (const std::exception& e) {
        if (!sepa) {
            // The writer's file is aborted and the transfers' filter reset; an error in resetting
            // is swallowed so that the original cause is what the user sees.
            m_writer.AbortFile();
            try {
                m_data.Zahlung_tt.setFiltered(false);
            } catch (const std::exception&) {
            }
        }
        outcome.status = Status::Failed;
        outcome.failure = e.what();
        ui.information(failedText, outcome.failure);
        return outcome;
    }
    printReports(outcome, ui, english);
    return outcome;
}

void CreateFileWorkflow::prepareWriter(const std::filesystem::path& path,
                                       const std::filesystem::path& privateFile)
{
    // The writer gets the private name in the chosen folder; writeFile reads that location back
    // through Path() and FileName().
    m_writer.setFileName(privateFile.filename().string());
    m_writer.setPath(path.parent_path().string());
    m_writer.SetCurrency(m_data.Stamm_tt.field("WAEHRUNG").asString());
    store::Cursor& orderer = m_data.Auftrag_tt;
    m_writer.setAuftraggeberName(orderer.field("Name").asString());
    m_writer.setAuftraggeberName2(orderer.field("Name1").asString());
    m_writer.setAuftraggeberStrasse(orderer.field("Strasse").asString());
    m_writer.setAuftraggeberOrt(orderer.field("Ort").asString());
    m_writer.setAuftraggeberBLZ(orderer.field("BLZ").asInteger());
    m_writer.setAuftraggeberKontoNr(orderer.field("KontoNr").asLargeInt());
    m_writer.setAusfuehrungsdatum(m_data.Stamm_tt.field("Ausfuehrungstermin").asDate());
}

void CreateFileWorkflow::writeFile(Outcome& outcome)
{
    store::Cursor& orderer = m_data.Auftrag_tt;
    store::Cursor& transfers = m_data.Zahlung_tt;
    // The Bundesbank numbers are checked before BeginFile, so invalid ones fail before any
    // transfer is written.
    const bool reportToBundesbank = orderer.field("Bundesbankmeldung").asBoolean();
    const std::string reportData = reportToBundesbank
                                       ? bundesbankData(orderer.field("BundeslandNr").asString(),
                                                        orderer.field("AuftraggeberNr").asString())
                                       : std::string();
    // The writer holds the bank code in 32 bits and the account number in
    // 64, which cut and round what they are given: its checks see the stored
    // values, so that no other account than the stored one reaches the file.
    m_writer.CheckBLZ(orderer.field("BLZ").asFloat());
    m_writer.CheckKontoNr(orderer.field("KontoNr").asFloat());

    store::Money sum; // exact: binary fractions would drift over many transfers
    int count = 0;
    {
        // Held in an optional so it can end before the index change below; an exception destroys
        // it on leaving the block.
        std::optional<store::BulkRun> detached(std::in_place, m_data, false);
        auto writing = Clock::now();
        m_writer.BeginFile(1);
        outcome.writerSeconds += secondsSince(writing);

        // One statement reads the fields the file needs, in the list's order.
        std::vector<int> fields;
        // Positions in this list are the indices used below: 0 PRUEFEN, 7 BETRAG, 8 to 11 the
        // purposes, 12 the date; a change here needs those changed too.
        for (const char* name : {"PRUEFEN", "BIC", "IBAN", "Name", "Name2", "Strasse", "OrtLand",
                                 "BETRAG", "Verwendungszweck1", "Verwendungszweck2",
                                 "Verwendungszweck3", "Verwendungszweck4", "Ausfuehrungsdatum"})
            fields.push_back(transfers.fieldIndex(name));
        std::vector<std::string> purposeLines;
        purposeLines.reserve(4);
        transfers.scan(fields, [&](const store::ScannedRow& v) {
            if (v.asBoolean(0))
                return; // marked: left out
            purposeLines.clear();
            for (std::size_t i = 8; i < 12; ++i) {
                if (!store::textOf(v[i]).empty())
                    purposeLines.push_back(store::textOf(v[i]));
            }
            const store::Money amount = v.asMoney(7);
            const auto text = [&](std::size_t i) -> const std::string& {
                return store::textOf(v[i]);
            };
            const auto started = Clock::now();
            // The writer takes the amount as a double, while the sum below stays exact in Money;
            // the constant arguments are the same for every transfer.
            m_writer.AddTransfer(text(1), text(2), text(3), text(4), text(5), text(6), "DE ",
                                 amount.toDouble(), purposeLines, v.asDate(12), " ", " ", "EUR");
            outcome.writerSeconds += secondsSince(started);
            sum += amount;
            ++count;
        });
        writing = Clock::now();
        m_writer.EndFile();
        outcome.writerSeconds += secondsSince(writing);
        const std::string partial = m_writer.Path() + m_writer.FileName();
        // Patched before the move, so the chosen name never holds a file without its Bundesbank
        // data.
        if (reportToBundesbank)
            writeBundesbankData(partial, reportData);
        moveIntoPlace(partial, outcome.path);
        fileInPlace(outcome, count, sum);
        detached.reset(); // the grid follows the transfers again
    }
    transfers.setIndexName("Name");
}

void CreateFileWorkflow::fileInPlace(Outcome& outcome, int count, store::Money sum)
{
    // Set first, so a failure storing count and sum still marks the file complete in the outcome
    // and keeps cleanUp from acting.
    outcome.fileComplete = true;
    outcome.count = count;
    outcome.sum = sum.toDouble();
    store::Cursor& settings = m_data.Stamm_tt;
    settings.edit();
    settings.field("SUMME_EURO").setFloat(sum.toDouble());
    settings.field("ANZAHL").setFloat(count);
    settings.post();
}

void CreateFileWorkflow::writeSepaFile(Outcome& outcome, const std::string& privateFile)
{
    store::Cursor& orderer = m_data.Auftrag_tt;
    store::Cursor& transfers = m_data.Zahlung_tt;
    sepa::FileHeader header;
    header.debtor.name = orderer.field("Name").asString();
    // A valid IBAN entered in VIZUZAR.INI wins, else one built from bank code and account number;
    // when neither exists the run fails before the file is begun.
    header.debtor.iban = orderingPartyIban(orderer, m_dataDirectory + "VIZUZAR.INI");
    if (header.debtor.iban.empty())
        throw dtazv::DtazvError("Die IBAN des Auftraggebers lässt sich aus Bankleitzahl und "
                                "Kontonummer nicht bilden.");
    // An unknown bank code leaves the BIC empty; no error is raised here.
    header.debtor.bic = bicOfBank(m_data.BLZ_tt, orderer.field("BLZ").asLargeInt());
    const dtazv::CivilDateTime now = dtazv::decodeDateTime(m_writer.now());
    const dtazv::CivilDateTime execution =
        dtazv::decodeDateTime(m_data.Stamm_tt.field("Ausfuehrungstermin").asDate());
    header.executionYear = execution.year;
    header.executionMonth = execution.month;
    header.executionDay = execution.day;
    header.creationDateTime = isoDateTime(now);
    header.messageId = messageId(now);

    // The group header comes first and holds the count and the sum, so the
    // unmarked transfers are counted before the file is begun.
    std::vector<int> fields;
    // Indices below follow this list: 0 PRUEFEN, 1 BETRAG, 2 Zaehler, 3 to 8 names, address, IBAN
    // and BIC, 9 to 12 the purposes.
    for (const char* name :
         {"PRUEFEN", "BETRAG", "Zaehler", "Name", "Name2", "Strasse", "OrtLand", "IBAN", "BIC",
          "Verwendungszweck1", "Verwendungszweck2", "Verwendungszweck3", "Verwendungszweck4"})
        fields.push_back(transfers.fieldIndex(name));
    store::Money sum;
    // The exact Money sum goes to the settings record; sumCents adds each transfer's rounded
    // cents, so the header's control sum matches the amounts written: two half cents give 1 + 1 =
    // 2 cents, though their exact sum is one cent.
    int64_t sumCents = 0;
    int count = 0;
    transfers.scan({fields[0], fields[1]}, [&](const store::ScannedRow& v) {
        if (v.asBoolean(0))
            return;
        sum += v.asMoney(1);
        sumCents += centsOf(v.asMoney(1));
        ++count;
    });

    std::optional<store::BulkRun> detached(std::in_place, m_data, false);
    // The writer's time, its validation included, without the reading of
    // the rows: comparable with the DTAZV writer's.
    auto writing = Clock::now();
    sepa::SepaWriter writer(m_schemaPath);
    const bool begun = writer.begin(privateFile, header, count, sumCents);
    outcome.writerSeconds += secondsSince(writing);
    if (!begun)
        throw dtazv::FileError(writer.error());
    sepa::Transfer transfer;
    bool failed = false;
    transfers.scan(fields, [&](const store::ScannedRow& v) {
        // The scan cannot be stopped, so after a failed add the remaining rows are skipped.
        if (failed || v.asBoolean(0))
            return;
        transfer.cents = centsOf(v.asMoney(1));
        // Zaehler as a whole number: a stored 17.0 becomes "17", any fraction cut off by the cast.
        transfer.endToEndId = std::to_string(static_cast<int64_t>(v.asFloat(2)));
        transfer.name = v.text(3);
        transfer.name2 = v.text(4);
        transfer.street = v.text(5);
        transfer.townCountry = v.text(6);
        transfer.iban = v.text(7);
        transfer.bic = v.text(8);
        transfer.purposes.clear();
        for (std::size_t i = 9; i < 13; ++i) {
            if (!v.text(i).empty())
                transfer.purposes.push_back(v.text(i));
        }
        const auto started = Clock::now();
        failed = !writer.add(transfer);
        outcome.writerSeconds += secondsSince(started);
    });
    writing = Clock::now();
    // end runs only when every add succeeded; its time, the validation included, is also kept
    // apart in endSeconds.
    const bool ended = !failed && writer.end();
    outcome.endSeconds = secondsSince(writing);
    outcome.writerSeconds += outcome.endSeconds;
    if (!ended) {
        // abandon is called before the throw; run's cleanUp then removes the private file.
        writer.abandon();
        throw dtazv::FileError(writer.error());
    }
    moveIntoPlace(privateFile, outcome.path);
    fileInPlace(outcome, count, sum);
    detached.reset(); // the grid follows the transfers again
    transfers.setIndexName("Name");
}

void CreateFileWorkflow::printReports(Outcome& outcome, CreateFileUi& ui, bool english)
{
    // Each report on its own: a broken note keeps neither the journal from
    // printing nor the user from learning that the file itself is complete.
    const QString dataDirectory = QString::fromStdString(m_dataDirectory);
    const PaymentFile reported = m_kind == FileKind::Sepa ? PaymentFile::Sepa : PaymentFile::Dtazv;
    std::vector<std::string> failed;
    std::string causes;
    // Each print runs alone: a failure is caught, named in the run's language and added with its
    // cause, one per line, and the next report still runs.
    const auto attempt = [&](const char* german, const char* inEnglish, auto print) {
        try {
            print();
        } catch (const std::exception& e) {
            failed.emplace_back(english ? inEnglish : german);
            causes += (causes.empty() ? "" : "\n") + failed.back() + ": " + e.what();
        }
    };
    if (ReportOutput* note = ui.noteOutput(m_data.Stamm_tt.field("BEGLEIT").asBoolean()))
        attempt("Begleitzettel", "accompanying note",
                [&] { printAccompanyingNote(m_data, dataDirectory, english, *note, reported); });
    if (ReportOutput* journal = ui.journalOutput(m_data.Stamm_tt.field("PROTOKOLL").asBoolean()))
        attempt("Protokoll", "journal",
                [&] { printJournal(m_data, dataDirectory, english, *journal, reported); });
    if (failed.empty())
        return;
    outcome.status = Status::ReportFailed;
    outcome.failure = causes;
    // One failed report is named alone, two as "Begleitzettel und Protokoll" or "accompanying note
    // and journal".
    std::string reports = failed.front();
    if (failed.size() > 1)
        reports += (english ? " and " : " und ") + failed.back();
    const std::string count = std::to_string(outcome.count);
    const std::string file = m_kind == FileKind::Sepa ? "SEPA" : "DTAZV";
    ui.information(
        english ? "The " + file + " file \"" + outcome.path + "\" was created with " + count +
                      " transfers; their count and sum are stored. Not printed: " + reports + "."
                : "Die " + file + "-Datei „" + outcome.path + "“ wurde mit " + count +
                      " Zahlungen erstellt; Anzahl und Summe sind gespeichert. Nicht "
                      "gedruckt: " +
                      reports + ".",
        causes);
}

} // namespace filecreation
