/*
 * Runs the command-line tool as a child process against a prepared data folder and checks its
 * output, exit code and the files it writes or changes. runCli starts the tool through the shell,
 * merges its error stream into the captured text and decodes the exit status. The Cli fixture
 * fills the folder with two ordering parties and two transfers that the check, create, sepa,
 * import and export commands are tested against. Each test that edits the tables reopens them with
 * openAll, makes its change and calls pointAt again before the next tool run, as SetUp does.
 */
#include "StoreFixture.h"
#include "language/IniFile.h"

#include <cstdio>
#include <fstream>
#include <sys/wait.h>
#include <thread>

namespace {

// Result of one tool run. exitCode stays -1 when the process could not be started or did not end
// through a normal exit, for example when a signal stopped it.
struct CliRun
{
    int exitCode = -1;
    std::string output;
};

// The command line goes through the shell, so arguments may carry shell quotes such as 'Kreditoren
// Monat'. The appended 2>&1 puts the tool's error messages into the same captured text as its
// normal output, in the order they were written.
CliRun runCli(const std::string& arguments)
{
    CliRun run;
    FILE* pipe = popen((std::string(TARVION_CLI) + " " + arguments + " 2>&1").c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    // fread returns 0 only at end of stream or on error, so the loop reads until the tool closes
    // its output. Reading every chunk before pclose keeps a tool that writes a lot from blocking
    // on a full pipe.
    while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    // Observed exit codes: 0 for success, 1 for bad options, unreadable data or a failed report,
    // and 2 when the check refuses the run.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class Cli : public store::test::StoreFixture
{
protected:
    // Builds the shared start state: ordering party 1 with a name and party 2 with an empty name,
    // and two transfers. The first has an IBAN with blanks and a BIC. The second has an amount of
    // 0.5, which the check marks as below 1 EUR and leaves out.
    void SetUp() override
    {
        StoreFixture::SetUp();
        tablegen::fillDefaultSettings((dir / "stamm.ADT").string());
        data.openAll();
        store::Cursor& a = data.Auftrag_tt;
        // The second row's empty name makes "--party 2" fail in every test that uses it, because
        // the check reports a missing ordering party name.
        for (const char* name : {"Erste GmbH", ""}) {
            a.append();
            a.field("Name").setString(name);
            a.field("BLZ").setFloat(37040044);
            a.field("KontoNr").setFloat(532013000);
            a.post();
        }
        addTransfer("Meier");
        data.Zahlung_tt.edit();
        // The IBAN is stored with blanks on purpose. The check test expects the tool to write it
        // back without them.
        data.Zahlung_tt.field("IBAN").setString("DE89 3704 0044 0532 0130 00");
        data.Zahlung_tt.field("BIC").setString("COBADEFFXXX");
        data.Zahlung_tt.post();
        addTransfer("Schulze", false, 0.5);
        data.pointAt(dir.string()); // the tool works on the files alone
    }

    // Every run must name this folder, because the tool reads all its tables and settings from the
    // directory given with --data.
    std::string dataOption() const { return "--data " + dir.string(); }
};

// The certificate lines are matched with their exact column padding, so changing the layout of the
// report text breaks these searches.
TEST_F(Cli, CheckPrintsTheCertificateAndStoresTheResults)
{
    const CliRun run = runCli("check " + dataOption());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("  Remark date                 OK"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("!   Amount < 1 EUR            1 ( wird nicht ausgeführt )"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("    Missing payee name        keine"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Schulze"), std::string::npos);
    EXPECT_NE(run.output.find("< Betrag kleiner als 1 EUR >"), std::string::npos);
    // The trailing blank keeps this search from matching the payee's name inside a longer word.
    // Only transfers that the check marks are listed on the certificate.
    EXPECT_EQ(run.output.find("Meier "), std::string::npos) << "only marked transfers are listed";

    data.openAll();
    data.Zahlung_tt.first();
    // After the run the files hold the IBAN without blanks. PRUEFEN is false for the valid
    // transfer and true for the one below 1 EUR.
    EXPECT_EQ(data.Zahlung_tt.field("IBAN").asString(), "DE89370400440532013000");
    EXPECT_FALSE(data.Zahlung_tt.field("PRUEFEN").asBoolean());
    data.Zahlung_tt.next();
    EXPECT_TRUE(data.Zahlung_tt.field("PRUEFEN").asBoolean());
}

// A VIZUZAR.INI with English as its language makes the tool print its messages in English. This
// test also adds a transfer with an empty payee name.
TEST_F(Cli, VerdictNoExitsWithTwoInTheStoredLanguage)
{
    language::IniFile ini;
    ini.setValue("Sprache", "Sprache", "English");
    ini.save((dir / "VIZUZAR.INI").string());
    data.openAll();
    addTransfer("");
    data.pointAt(dir.string());
    // From 2026-12-11 to 2026-12-28 is 17 days, which breaks the 15-day limit. Party 2 adds the
    // missing-ordering-party refusal, so the verdict is no and the exit code is 2.
    const CliRun run =
        runCli("check --party 2 --created 2026-12-11 --execute 2026-12-28 " + dataOption());
    EXPECT_EQ(run.exitCode, 2) << run.output;
    // The execution-date warning is expected in German even though the certificate text below is
    // in English.
    EXPECT_NE(run.output.find("Das Ausführungsdatum darf max. 15 Tage nach dem Erstellungsdatum "
                              "liegen !"),
              std::string::npos)
        << "the execution-date rule warns";
    EXPECT_NE(run.output.find("Client incorrect ! "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("lies more than 15 days after the date of preparation !"),
              std::string::npos);
    EXPECT_NE(run.output.find("!   Missing payee name        1 ( does not implement )"),
              std::string::npos)
        << "a transfer left out for its missing name is counted";
    EXPECT_NE(run.output.find("! DTAZV file cannot be provided !"), std::string::npos);
}

// The note and journal reports are built from .rtm templates in the data folder, so both are
// copied from the source tree first.
TEST_F(Cli, CreateWritesTheFileAndTheReports)
{
    for (const char* name : {"Begleitzettel.rtm", "Protokoll.rtm"})
        std::filesystem::copy_file(std::filesystem::path(TARVION_DATA_SOURCE) / name, dir / name);
    const std::string out = (dir / "DTAZV").string();
    const std::string note = (dir / "note.pdf").string();
    const CliRun run = runCli("create --out " + out + " --note " + note + " " + dataOption());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Only the 10.00 transfer counts. The 0.50 one is left out by the check that runs before the
    // file is written.
    EXPECT_NE(run.output.find("1 transfers, sum 10.00, written to " + out), std::string::npos)
        << run.output;
    // Later tests expect this same byte size whenever the default data produces one transfer.
    EXPECT_EQ(std::filesystem::file_size(out), 512u + 768u);
    EXPECT_TRUE(std::filesystem::exists(note));
    // No --journal option was given, so no journal is written even though its template is present.
    EXPECT_FALSE(std::filesystem::exists(dir / "journal.pdf"));

    // A refused verdict exits with 2. A missing --out is a usage error and exits with 1 before any
    // check runs.
    const CliRun refused = runCli("create --party 2 --out " + out + " " + dataOption());
    EXPECT_EQ(refused.exitCode, 2) << refused.output;
    EXPECT_NE(refused.output.find("Auftraggebername fehlt!"), std::string::npos);
    EXPECT_EQ(runCli("create " + dataOption()).exitCode, 1) << "--out is needed";
}

// The XML schema file is copied into the data folder before the sepa command runs.
TEST_F(Cli, SepaWritesTheCheckedTransfersAsXml)
{
    std::filesystem::copy_file(std::filesystem::path(TARVION_DATA_SOURCE) /
                                   "pain.001.001.09_GBIC_5.xsd",
                               dir / "pain.001.001.09_GBIC_5.xsd");
    // Adds a transfer whose IBAN has a country prefix outside SEPA. The test expects it to be left
    // out of the XML and given a remark.
    data.openAll();
    addTransfer("Ankara");
    data.Zahlung_tt.edit();
    data.Zahlung_tt.field("IBAN").setString("TR330006100519786457841326");
    data.Zahlung_tt.field("BIC").setString("TCZBTR2A");
    data.Zahlung_tt.post();
    data.pointAt(dir.string());

    const std::string out = (dir / "SEPA.xml").string();
    const CliRun run =
        runCli("sepa --created 2026-12-20 --execute 2026-12-30 --out " + out + " " + dataOption());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("1 transfers, sum 10.00, written to " + out), std::string::npos)
        << run.output;
    std::ifstream in(out);
    const std::string xml{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The search includes the newline and the four-space indent of the written XML, so it also
    // checks how the file is formatted.
    EXPECT_NE(xml.find("<ReqdExctnDt>\n    <Dt>2026-12-30</Dt>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<IBAN>DE89370400440532013000</IBAN>"), std::string::npos);
    EXPECT_EQ(xml.find("TR33"), std::string::npos);
    data.openAll();
    // The transfer added last is the one outside SEPA. Its remark and its PRUEFEN flag are written
    // back to the table.
    data.Zahlung_tt.last();
    EXPECT_EQ(data.Zahlung_tt.field("Hinweis").asString(), " < keine SEPA-Zahlung: IBAN aus TR > ");
    EXPECT_TRUE(data.Zahlung_tt.field("PRUEFEN").asBoolean());
    data.pointAt(dir.string());

    // A refusal shows the certificate with its SEPA line; the DTAZV one has none.
    const CliRun refused = runCli("sepa --party 2 --out " + out + ".neu " + dataOption());
    EXPECT_EQ(refused.exitCode, 2) << refused.output;
    EXPECT_NE(refused.output.find("!   No SEPA payment           1 ( wird nicht ausgeführt )"),
              std::string::npos)
        << refused.output;
    // A refused sepa run must not create its output file.
    EXPECT_FALSE(std::filesystem::exists(out + ".neu"));
    // The plain check prints no SEPA line, and sepa without --out names the option it is missing.
    EXPECT_EQ(runCli("check " + dataOption()).output.find("No SEPA payment"), std::string::npos);
    EXPECT_NE(runCli("sepa " + dataOption()).output.find("sepa needs --out FILE"),
              std::string::npos);
}

// Two create runs write to the same output path at the same time, each from its own data folder.
// Both must succeed, the file must come out whole at the expected size, and no .partial file may
// be left in the folder.
TEST_F(Cli, RunsToOnePathAtOnceLeaveOneWholeFile)
{
    // A second program folder whose run writes three transfers instead of one.
    const std::filesystem::path other = dir.string() + "-other";
    std::filesystem::create_directories(other);
    // Copies only the folder's top-level entries. The copy starts from the same files that SetUp
    // wrote.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        std::filesystem::copy_file(entry.path(), other / entry.path().filename());
    const std::string out = (dir / "DTAZV").string();
    // Five rounds give the two processes several chances to overlap. Each lambda captures its
    // result by reference, and join makes sure the result is filled in before it is checked.
    for (int round = 0; round < 5; ++round) {
        CliRun first, second;
        std::thread a([&] { first = runCli("create --out " + out + " " + dataOption()); });
        std::thread b(
            [&] { second = runCli("create --out " + out + " --data " + other.string()); });
        a.join();
        b.join();
        EXPECT_EQ(first.exitCode, 0) << first.output;
        EXPECT_EQ(second.exitCode, 0) << second.output;
        const auto size = std::filesystem::file_size(out);
        EXPECT_EQ(size, 512u + 768u) << "round " << round;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            EXPECT_NE(entry.path().extension(), ".partial") << "an unfinished file is left";
    }
    // The checks above use EXPECT rather than ASSERT, so this cleanup still runs when a round
    // fails.
    std::filesystem::remove_all(other);
}

// The note template is overwritten with text that cannot be read as a template, while the journal
// template stays intact.
TEST_F(Cli, BrokenReportTemplateFailsTheCommandButKeepsTheFile)
{
    std::filesystem::copy_file(std::filesystem::path(TARVION_DATA_SOURCE) / "Protokoll.rtm",
                               dir / "Protokoll.rtm");
    std::FILE* broken = std::fopen((dir / "Begleitzettel.rtm").c_str(), "w");
    std::fputs("{ kaputt", broken);
    std::fclose(broken);
    const std::string out = (dir / "DTAZV").string();
    const CliRun run = runCli("create --out " + out + " --note " + (dir / "note.pdf").string() +
                              " --journal " + (dir / "journal.pdf").string() + " " + dataOption());
    // A failed report makes the command exit with 1. The transfer file is still written at full
    // size, and the report whose template is intact is still produced.
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("Nicht gedruckt: Begleitzettel."), std::string::npos) << run.output;
    EXPECT_EQ(std::filesystem::file_size(out), 512u + 768u);
    EXPECT_FALSE(std::filesystem::exists(dir / "note.pdf"));
    EXPECT_TRUE(std::filesystem::exists(dir / "journal.pdf"));
}

TEST_F(Cli, ErrorsAndHelp)
{
    EXPECT_EQ(runCli("--help").exitCode, 0);
    EXPECT_NE(runCli("--help").output.find("usage: tarvion-cli"), std::string::npos);
    // SetUp creates only parties 1 and 2, so party 9 does not exist.
    const CliRun unknown = runCli("check --party 9 " + dataOption());
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.output.find("there is no ordering party 9"), std::string::npos);
    // Removing stamm.ADT must stop the check with a message that names the file, rather than
    // falling back to default settings.
    std::filesystem::remove(dir / "stamm.ADT");
    const CliRun missing = runCli("check " + dataOption());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("stamm.ADT is missing"), std::string::npos) << missing.output;
    EXPECT_EQ(runCli("frobnicate " + dataOption()).exitCode, 1);
}

// Every malformed option value must give exit code 1 and a message that starts with "tarvion-cli:
// " and names the option. The message quotes the value when there is one and says the option needs
// a value when there is none.
TEST_F(Cli, MalformedOptionValuesNameTheOptionAndTheValue)
{
    const struct Case
    {
        std::string arguments;
        std::string option;
        std::string value; // empty when the value is missing
    } cases[] = {
        {"--party abc", "--party", "abc"},
        {"--party 2x", "--party", "2x"},
        {"--party 99999999999999999999", "--party", "99999999999999999999"},
        {"--created 2026-13-45", "--created", "2026-13-45"},
        {"--created gestern", "--created", "gestern"},
        {"--execute 2026-02-30", "--execute", "2026-02-30"},
        {"--execute 11.12.2026x", "--execute", "11.12.2026x"},
        {"--party --created 2026-12-11", "--party", ""},
        {"--execute", "--execute", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const CliRun run = runCli("check " + dataOption() + " " + c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        // rfind with a start position of 0 can only match at the very beginning, so this tests
        // that the output starts with the prefix.
        EXPECT_EQ(run.output.rfind("tarvion-cli: ", 0), 0u) << run.output;
        EXPECT_NE(run.output.find(c.option), std::string::npos) << run.output;
        if (!c.value.empty())
            EXPECT_NE(run.output.find("'" + c.value + "'"), std::string::npos) << run.output;
        else
            EXPECT_NE(run.output.find("needs a value"), std::string::npos) << run.output;
    }
}

// Values another program stored in a form their field cannot be read as: a
// transfer with one is left out of the file with a remark; where the command
// itself needs such a value, it stops and says where the value is stored.
TEST_F(Cli, UnreadableValuesAreMarkedOrNamed)
{
    // Adds a third transfer with an amount of 20 and a valid IBAN and BIC, and keeps its row id so
    // the damaging updates can reach that one row.
    data.openAll();
    addTransfer("Wagner", false, 20.0);
    data.Zahlung_tt.edit();
    data.Zahlung_tt.field("IBAN").setString("DE89370400440532013000");
    data.Zahlung_tt.field("BIC").setString("COBADEFFXXX");
    data.Zahlung_tt.post();
    const int64_t wagner = data.Zahlung_tt.currentRowId();
    data.pointAt(dir.string());

    struct Expected
    {
        int exitCode;
        std::string output;
    };
    const struct Case
    {
        const char* table;
        std::string assignment;
        Expected check;
        Expected create;
    } cases[] = {
        {"ZAHLUNG",
         "BETRAG = 'abc' WHERE Zaehler = " + std::to_string(wagner),
         {0, "Wagner" + std::string(35 - 6, ' ') + "  < Betrag nicht lesbar > \n"},
         {0, "1 transfers, sum 10.00"}},
        {"ZAHLUNG",
         "BETRAG = x'310030' WHERE Zaehler = " + std::to_string(wagner),
         {0, "< Betrag nicht lesbar >"},
         {0, "1 transfers, sum 10.00"}},
        {"ZAHLUNG",
         "Ausfuehrungsdatum = '0000-00-00' WHERE Zaehler = " + std::to_string(wagner),
         {0, "< Ausführungsdatum nicht lesbar >"},
         {0, "1 transfers, sum 10.00"}},
        {"auftraggeber",
         "Zahlung50T = x'00'",
         {1, "tarvion-cli: auftraggeber.adt, row with Zaehler 1, field Zahlung50T: '\\x00' is "
             "not a valid boolean value\n"},
         {1, "tarvion-cli: auftraggeber.adt, row with Zaehler 1, field Zahlung50T: '\\x00' is "
             "not a valid boolean value\n"}},
        {"stamm",
         "Meldepflicht = 'abc'",
         {1, "tarvion-cli: stamm.ADT, row 1, field Meldepflicht: 'abc' is not a valid boolean "
             "value"},
         {1, "tarvion-cli: stamm.ADT, row 1, field Meldepflicht: 'abc' is not a valid boolean "
             "value"}},
        {"auftraggeber",
         "Bundesbankmeldung = 'vielleicht'",
         {0, "Tarvion - Test certificate"},
         {1, "auftraggeber.adt, row with Zaehler 1, field Bundesbankmeldung: 'vielleicht' is "
             "not a valid boolean value"}},
    };
    const std::filesystem::path copy = dir.string() + "-damaged";
    // Each of the two runs for each case works on a fresh copy of the undamaged folder. Damage
    // from one case therefore never carries over into the next run.
    for (const Case& c : cases) {
        for (const bool creating : {false, true}) {
            SCOPED_TRACE(std::string(creating ? "create: " : "check: ") + c.assignment);
            std::filesystem::remove_all(copy);
            std::filesystem::create_directories(copy);
            for (const auto& entry : std::filesystem::directory_iterator(dir))
                std::filesystem::copy_file(entry.path(), copy / entry.path().filename());
            data.pointAt(copy.string());
            data.openAll();
            // The damaging value is written with a raw SQL UPDATE so that it bypasses the typed
            // field setters, which would not accept it. The table name appears twice, quoted, in
            // the qualified name.
            store::Statement(data.connection.handle(),
                             std::string("UPDATE \"") + c.table + "\".\"" + c.table + "\" SET " +
                                 c.assignment,
                             c.table)
                .run();
            data.pointAt(copy.string());

            const Expected& expected = creating ? c.create : c.check;
            const CliRun run = runCli(creating ? "create --out " + (copy / "DTAZV").string() +
                                                     " --data " + copy.string()
                                               : "check --data " + copy.string());
            EXPECT_EQ(run.exitCode, expected.exitCode) << run.output;
            EXPECT_NE(run.output.find(expected.output), std::string::npos) << run.output;
        }
    }
    // Points the fixture back at the main folder and removes the copy, so later code sees the
    // undamaged data.
    data.pointAt(dir.string());
    std::filesystem::remove_all(copy);
}

class CliImport : public Cli
{
protected:
    // The tool takes the separators of amounts from the system; a C/POSIX
    // system counts as German ("1.234,56").
    void SetUp() override
    {
        // The tool inherits this environment through popen, so every run in these tests sees the C
        // locale and reads amounts as German.
        setenv("LC_ALL", "C.UTF-8", 1);
        Cli::SetUp();
    }

    // A semicolon file in Windows-1252 as an accounting system exports it.
    std::string source(const std::string& rows)
    {
        const std::string path = (dir / "export.csv").string();
        // Binary mode keeps the CRLF line ends exactly as written. Each call overwrites export.csv
        // with the four-column header followed by the given rows.
        std::ofstream(path, std::ios::binary) << "Empf\xE4nger;Betrag;IBAN;Datum\r\n" << rows;
        return path;
    }

    // Reads the payee names in table order, then calls pointAt so that the next tool run sees the
    // files.
    std::vector<std::string> storedNames()
    {
        data.openAll();
        std::vector<std::string> result = names(data.Zahlung_tt);
        data.pointAt(dir.string());
        return result;
    }

    // The mapping uses header names, except IBAN, which is taken by column position: IBAN=3 picks
    // the third column of the header. The leading and trailing blanks let the string sit between
    // other arguments.
    static constexpr const char* kTextOptions =
        " --delimiter ';' --map Name=Empfänger --map Betrag=Betrag"
        " --map IBAN=3 --map Ausführungsdatum=Datum ";
};

TEST_F(CliImport, CopyReplacesTheTransfersAndCountsThem)
{
    // The default mode is copy, so the two rows replace the two transfers from SetUp and the count
    // is 2.
    const std::string file = source("M\xFCller;1.234,56 \x80;DE89 3704 0044;18.12.2026\r\n"
                                    "Dupont;12,50;FR76;01.02.2027\r\n");
    const CliRun run = runCli("import " + file + kTextOptions + dataOption());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("2 transfers imported"), std::string::npos) << run.output;

    data.openAll();
    store::Cursor& z = data.Zahlung_tt;
    ASSERT_EQ(z.recordCount(), 2);
    z.first();
    EXPECT_EQ(z.field("Name").asString(), "Müller");
    // "1.234,56" read with German separators is 1234.56. 12345600 units equals 1234.56 only if one
    // unit is a ten-thousandth, so Money keeps four decimal places.
    EXPECT_EQ(z.field("BETRAG").asMoney(), store::Money::fromUnits(12345600));
    EXPECT_EQ(z.field("IBAN").asString(), "DE89 3704 0044");
    EXPECT_EQ(store::formatIsoDate(z.field("Ausfuehrungsdatum").asDate()), "2026-12-18");
    data.pointAt(dir.string());

    // The import keeps the blanks inside the IBAN; the next check removes them.
    runCli("check " + dataOption());
    data.openAll();
    z.first();
    EXPECT_EQ(z.field("IBAN").asString(), "DE8937040044");
    data.pointAt(dir.string());
}

// Row C's amount has a letter in place of a digit. Neither copy nor append may store any row from
// the file, including rows A and B that were read before it.
TEST_F(CliImport, ARefusedRunNamesTheRowAndChangesNothing)
{
    const std::string file =
        source("A;1,00;;01.01.2027\r\nB;2,00;;01.01.2027\r\nC;2,0O;;01.01.2027\r\n");
    for (const char* mode : {"copy", "append"}) {
        const CliRun run =
            runCli("import " + file + kTextOptions + "--mode " + mode + " " + dataOption());
        EXPECT_EQ(run.exitCode, 1) << run.output;
        // The messages of the stored language, German here.
        EXPECT_NE(run.output.find("Zeile 4, Spalte „Betrag“: Der Wert „2,0O“ ist kein Betrag "
                                  "(Feld Betrag). Keine Zahlung wurde geändert."),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(storedNames(), (std::vector<std::string>{"Meier", "Schulze"})) << mode;
    }
}

// update mode with --key iban matches the row in the file to the stored transfer with the same
// IBAN. It renames that transfer, and the other stored transfer is kept. Because the stored
// language is English, the field can be mapped by its English label, Amount.
TEST_F(CliImport, MatchingModeByKeyAndLabelsOfTheStoredLanguage)
{
    language::IniFile ini;
    ini.setValue("Sprache", "Sprache", "English");
    ini.save((dir / "VIZUZAR.INI").string());
    const std::string file = (dir / "update.txt").string();
    std::ofstream(file, std::ios::binary) << "Meier neu\t99,00\tDE89 3704 0044 0532 0130 00\r\n";
    const CliRun run = runCli("import " + file +
                              " --no-header --decimal , --mode update --key iban --map Name=1"
                              " --map Amount=2 --map IBAN=3 " +
                              dataOption());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("0 transfers imported, 1 updated, 0 deleted"), std::string::npos)
        << run.output;
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"Meier neu", "Schulze"}));
}

TEST_F(CliImport, WorkbooksPagesAndXmlFilesByTheirSheetTableOrRowElement)
{
    // The file names are appended to this path directly, so it has to end with a path separator.
    const std::string fixtures = TARVION_EXCHANGE_DATA;
    const std::string sheetMapping = " --map Name=Empfänger --map Betrag=Betrag --map IBAN=IBAN"
                                     " --map Ausführungsdatum=Ausführung ";
    const std::vector<std::string> payees{"Müller & Söhne GmbH", "Établissements Dupont et Fi",
                                          "Ørsted Nordic ApS"};
    const struct
    {
        std::string arguments;
        std::vector<std::string> names;
    } cases[] = {
        {"zahlungen.xlsx --sheet 'Zahlungen Dezember' --skip 1" + sheetMapping, payees},
        {"zahlungen_1904.xls --sheet 2 --skip 2" + sheetMapping, payees},
        {"zahlungen.ods --format ods --sheet 'zahlungen dezember' --skip 1" + sheetMapping, payees},
        {"zahlungen.html --table 2 --skip 1" + sheetMapping, payees},
        {"kreditoren_cp1252.html --table 'Offene Posten Kreditoren' --map Name=1 --map Betrag=5",
         {"Müller & Söhne GmbH", "Bäckerei Größe", "Société Générale"}},
        {"zahlungen.xml --row-element Zahlung --decimal . --map Name=Name --map Betrag=Betrag"
         " --map Verwendungszweck2=Zweck[2] --map OrtLand=Adresse/Ort",
         {"Müller & Söhne GmbH", "Établissements Dupont et Fi", "Ørsted Nordic ApS"}},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli("import " + fixtures + c.arguments + " " + dataOption());
        EXPECT_EQ(run.exitCode, 0) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find("3 transfers imported"), std::string::npos) << run.output;
        EXPECT_EQ(storedNames(), c.names) << c.arguments;
    }
    const CliRun missing =
        runCli("import " + fixtures + "zahlungen.xlsx --sheet Umsatz " + dataOption());
    EXPECT_EQ(missing.exitCode, 1);
    // When the requested sheet is missing, the message lists every sheet name in the workbook.
    EXPECT_NE(missing.output.find("„Hinweise“, „Zahlungen Dezember“, „Summen“"), std::string::npos)
        << missing.output;
}

TEST_F(CliImport, ASavedSpecificationRunsAgainWithOptionsBesideItWinning)
{
    const std::string file = source("M\xFCller;1.234,56 \x80;DE89 3704 0044;18.12.2026\r\n");
    CliRun run =
        runCli("import " + file + kTextOptions + "--save-spec 'Kreditoren Monat' " + dataOption());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("import specification 'Kreditoren Monat' saved"), std::string::npos);

    // The file, the mapping and the options come from the specification.
    run = runCli("import --spec 'Kreditoren Monat' --mode append " + dataOption());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"Müller", "Müller"}));

    // A column given beside it replaces the specification's for that field.
    run = runCli("import --spec 'Kreditoren Monat' --map Name=Datum " + dataOption());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"18.12.2026"}));
}

// Every case must fail with exit 1 before any transfer is changed; the final storedNames check
// confirms this for all of them. The saved specification with a negative skip must be reported as
// one that cannot be loaded.
TEST_F(CliImport, RefusesOptionsThatDoNotFitAndDamagedSpecifications)
{
    const std::string file = source("A;1,00;;01.01.2027\r\n");
    std::filesystem::create_directories(dir / "Importspezifikationen");
    std::ofstream(dir / "Importspezifikationen" / "Kaputt.json")
        << "{\"source\": \"text\", \"skip\": -3}";
    struct Case
    {
        std::string arguments;
        const char* message;
    } cases[] = {
        {"import " + file + " --format pdf", "--format: 'pdf' is not text, xlsx, xls, ods, html"},
        {"import " + file + " --format lotus", "--format: 'lotus' is not text"},
        {"import " + file + " --spec Monat", "there is no import specification 'Monat'"},
        {"import " + file + " --spec Kaputt", "„Kaputt“ kann nicht geladen werden"},
        {"import " + file + " --save-spec a/b --map Name=1", "Der Name „a/b“"},
        {"import " + file + " --sheet 2", "--sheet does not apply to text files"},
        {"import " + file + " --format xml --skip 2", "--skip does not apply to xml files"},
        {"import " + file + " --format html --delimiter ';'",
         "--delimiter does not apply to html files"},
        {"import " + file + " --mode merge", "--mode: 'merge' is not copy"},
        {"import " + file + " --map Konto=1", "--map: 'Konto' is not a field of the import"},
        {"import " + file + " --map Name", "--map: 'Name' is not FIELD=COLUMN"},
        {"import " + file + " --delimiter ';;' --map Name=1", "--delimiter: ';;' is not one"},
        {"import " + file + " --fixed 1,x --map Name=1", "--fixed: 'x' is not a whole number"},
        {"import " + file + " --date-order DDMM", "--date-order: 'DDMM' is not DMY"},
        {"import", "import needs the FILE to read"},
        {"check --mode append", "the import options apply to the import command only"},
    };
    // The messages are searched as prefixes of the full text, so the lists of allowed values that
    // follow them may grow without breaking the test.
    for (const Case& c : cases) {
        const CliRun run = runCli(c.arguments + " " + dataOption());
        EXPECT_EQ(run.exitCode, 1) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n"
                                                                 << run.output;
    }
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"Meier", "Schulze"}));
}

using CliExport = Cli;

// Reads the whole file in binary mode, so CRLF line ends are compared as they are stored.
std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST_F(CliExport, ColumnsOfTheStoredLanguageInTheTablesOrder)
{
    const std::filesystem::path out = dir / "SMExport.TXT";
    CliRun run = runCli("export --out " + out.string() + " " + dataOption());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("2 rows written"), std::string::npos) << run.output;
    // The default export writes every column in table order, separated by tabs, with CRLF line
    // ends. Booleans come out as German words and amounts use a decimal point. Empty fields keep
    // their tab.
    EXPECT_EQ(fileBytes(out),
              "1\t\t10.00\t\t\t\tFalsch\t\t\tMeier\t\t\t\t\t\t\t\t\t\t\t\t"
              "COBADEFFXXX\tDE89 3704 0044 0532 0130 00\t\r\n"
              "2\t\t0.50\t\t\t\tFalsch\t\t\tSchulze\t\t\t\t\t\t\t\t\t\t\t\t\t\t\r\n");

    // Column names are matched ignoring case, and the titles use the table's own spelling: "name"
    // becomes "Name".
    run = runCli("export --out " + out.string() +
                 " --columns name,BETRAG --titles --delimiter ';' " + dataOption());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(fileBytes(out), "Name;BETRAG\r\nMeier;10.00\r\nSchulze;0.50\r\n");

    language::IniFile ini;
    ini.setValue("Sprache", "Sprache", "English");
    ini.save((dir / "VIZUZAR.INI").string());
    run = runCli("export --format csv --titles --out " + out.string() + " " + dataOption());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Only the title line is compared. With English stored, csv quotes each title and uses the
    // English labels.
    EXPECT_EQ(fileBytes(out).substr(0, fileBytes(out).find("\r\n")),
              "\"BIC\",\"IBAN\",\"Amount\",\"Name\",\"Name2\",\"City State\",\"Street\","
              "\"reason 1\",\"reason 2\",\"reason 3\",\"reason 4\"");
}

TEST_F(CliExport, ASavedSpecificationAndOptionsThatDoNotFit)
{
    std::filesystem::create_directories(dir / "Exportspezifikationen");
    // A saved export specification sets the format, columns, titles and delimiter, so the run
    // needs only --spec and --out.
    std::ofstream(dir / "Exportspezifikationen" / "Namen.json")
        << R"({"format": "text", "columns": ["Name"], "titles": true, "delimiter": ";"})";
    const std::filesystem::path out = dir / "namen.txt";
    const CliRun run = runCli("export --spec Namen --out " + out.string() + " " + dataOption());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(fileBytes(out), "Name\r\nMeier\r\nSchulze\r\n");

    const struct
    {
        std::string arguments;
        const char* message;
    } cases[] = {
        {"export", "export needs --out FILE"},
        {"export --out x.txt --format pdf2", "--format: 'pdf2' is not text, csv"},
        {"export --out x.txt --columns Name,Konto", "„Konto“ gibt es nicht"},
        {"export --out x.txt --sheet 2", "the import options apply to the import command only"},
        {"export --out x.txt --spec Fehlt", "there is no export specification 'Fehlt'"},
        {"export --out " + (dir / "ZAHLUNG.ADT").string(), "ZAHLUNG.ADT"},
        {"import x.csv --titles", "--titles and --columns apply to the export command only"},
    };
    for (const auto& c : cases) {
        const CliRun refused = runCli(c.arguments + " " + dataOption());
        EXPECT_EQ(refused.exitCode, 1) << c.arguments;
        EXPECT_NE(refused.output.find(c.message), std::string::npos) << c.arguments << "\n"
                                                                     << refused.output;
    }
}

} // namespace
