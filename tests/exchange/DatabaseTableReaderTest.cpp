/*
 * Tests the SQLite reader against a fixture database and against broken files. It covers listing
 * tables, reading typed cells with their row positions, importing mapped fields into the store,
 * and refusing bad input with a reason. One test writes rows through the store's own cursor,
 * copies the closed table file to a second folder and imports it back. It then checks that the
 * rows arrive unchanged and that no other file appears beside the copy. Helpers such as fixture,
 * readTable, importFile, stored and failureOf come from the shared ReaderTest fixture.
 */
#include "exchange/DatabaseTableReader.h"

#include "SpreadsheetCases.h"
#include "exchange/TextFileKind.h"

#include <algorithm>
#include <filesystem>

namespace exchange::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;
namespace fs = std::filesystem;

// Each pair names a store field first and a column title of the Zahlungen table second. Columns
// such as Gebucht, Anzahl and Beleg are left unmapped, so they are not imported.
const std::vector<MappedColumn> kSqliteMapping = {{"Name", "Empfänger"},
                                                  {"IBAN", "IBAN"},
                                                  {"Betrag", "Betrag"},
                                                  {"Verwendungszweck1", "Zweck"},
                                                  {"Ausfuehrungsdatum", "Fällig"}};

// Sorting the names makes the comparison with an expected list independent of the order in which
// the directory is iterated.
std::vector<std::string> filesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

using DatabaseTableReaderTest = ReaderTest;

// Covers both tables of the fixture: the first is read by row id with a gap, the second by
// counting its rows.
TEST_F(DatabaseTableReaderTest, TablesWithTypedCellsAndRowIds)
{
    DatabaseTableReader reader;
    EXPECT_TRUE(reader.recognises(fixture("zahlungen.sqlite")));
    std::vector<std::string> tables;
    ASSERT_TRUE(reader.tables(fixture("zahlungen.sqlite"), tables)) << reader.lastError();
    // The second table name contains quotes, and it is expected back exactly as written, without
    // SQL escaping.
    EXPECT_EQ(tables, (std::vector<std::string>{"Zahlungen", "Konten \"alt\""}));

    std::vector<std::string> titles;
    // Index 0 selects Zahlungen, the first name that tables() returned.
    const RowsRead payments = readTable(reader, fixture("zahlungen.sqlite"), 0, &titles);
    EXPECT_EQ(payments.error, "");
    EXPECT_EQ(titles, (std::vector<std::string>{"Empfänger", "IBAN", "Betrag", "Fällig", "Gebucht",
                                                "Zweck", "Anzahl", "Beleg"}));
    // Row 2 was deleted. The ISO texts of the DATE and DATETIME columns are
    // dates; a blob of text is text, one of binary data empty.
    EXPECT_EQ(payments.positions, (std::vector<int64_t>{1, 3}));
    // A row's place names its record by row id, so the last row is "record 3" even though it is
    // the second row read.
    EXPECT_EQ(payments.places.back(), "record 3");
    // Numbers come back with a "#" prefix and dates with a "@" prefix, and the second row's
    // unfilled columns read as empty strings.
    EXPECT_EQ(
        payments.cells,
        (Rows{{"Müller & Söhne GmbH", "DE89 3704 0044 0532 0130 00", "#1250.5", "@2026-12-18",
               "@2026-12-17 14:30", "Rechnung 4711", "#3", "Beleg 1"},
              {"Ørsted Nordic ApS", "DK50 0040 0440 1162 43", "#12500", "", "", "Miete", "", ""}}));

    // A table without row ids: its rows are counted.
    const RowsRead accounts = readTable(reader, fixture("zahlungen.sqlite"), 1, &titles);
    EXPECT_EQ(titles, (std::vector<std::string>{"IBAN", "Inhaber"}));
    // Without row ids the positions are simply 1 and 2, in read order.
    EXPECT_EQ(accounts.positions, (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(accounts.cells, (Rows{{"AT61 1904 3002 3457 3201", "Größe"},
                                    {"DE89 3704 0044 0532 0130 00", "Müller"}}));
}

// Import stores Betrag with four decimals and the date without its "@" marker. Unmapped store
// fields stay empty, so each stored row has twelve columns in the store's own order.
TEST_F(DatabaseTableReaderTest, ImportStoresTheMappedFields)
{
    DatabaseTableReader reader;
    const ImportResult result = importFile(reader, fixture("zahlungen.sqlite"), 0, kSqliteMapping);
    ASSERT_EQ(result.status, ImportResult::Status::Imported) << result.message;
    EXPECT_EQ(stored(),
              (Rows{{"1250.5000", "", "DE89 3704 0044 0532 0130 00", "Müller & Söhne GmbH", "", "",
                     "", "Rechnung 4711", "", "", "", "2026-12-18"},
                    {"12500.0000", "", "DK50 0040 0440 1162 43", "Ørsted Nordic ApS", "", "", "",
                     "Miete", "", "", "", ""}}));
}

// The transfers table of another data directory imports whole, and reading
// it, in write-ahead-log mode, leaves no file beside it.
TEST_F(DatabaseTableReaderTest, TransfersTableOfAnotherDataDirectoryImportsWhole)
{
    // Each transfer is added with append, then its fields are set, then post stores the row.
    store::Cursor& z = data.Zahlung_tt;
    const struct
    {
        double amount;
        const char* bic;
        const char* iban;
        const char* name;
        const char* name2;
        const char* street;
        const char* place;
        const char* purpose[4];
        dtazv::DateTime date;
    } transfers[] = {
        {1250.5,
         "COBADEFFXXX",
         "DE89 3704 0044 0532 0130 00",
         "Müller & Söhne GmbH",
         "Abt. Einkauf",
         "Hauptstraße 5",
         "50667 Köln DE",
         {"Rechnung 4711", "Kunde 12", "Teil 1", "Ende"},
         dtazv::encodeDate(2026, 12, 18)},
        {0.01,
         "",
         "DK50 0040 0440 1162 43",
         "Ørsted Nordic ApS",
         "",
         "",
         "København DK",
         {"", "", "", ""},
         0},
    };
    for (const auto& t : transfers) {
        z.append();
        z.field("BETRAG").setFloat(t.amount);
        z.field("BIC").setString(t.bic);
        z.field("IBAN").setString(t.iban);
        z.field("Name").setString(t.name);
        z.field("Name2").setString(t.name2);
        z.field("Strasse").setString(t.street);
        z.field("OrtLand").setString(t.place);
        for (int i = 0; i < 4; ++i)
            z.field(("Verwendungszweck" + std::to_string(i + 1)).c_str()).setString(t.purpose[i]);
        // A zero date leaves Ausfuehrungsdatum unset, so the second transfer has no execution
        // date.
        if (t.date)
            z.field("Ausfuehrungsdatum").setDate(t.date);
        z.post();
    }
    // This snapshot is what the import from the copied file must reproduce exactly.
    const std::vector<Row> before = stored();
    ASSERT_EQ(before.size(), 2u);

    // Closed, the store leaves the table whole in its file; the copy stands
    // for the other directory, the table here is made empty again.
    data.pointAt(dir.string());
    // Disconnecting before the copy means copy_file sees the file as the store leaves it when
    // closed.
    data.connection.disconnect();
    const fs::path other = dir / "anderer Ordner";
    fs::create_directories(other);
    fs::copy_file(dir / "ZAHLUNG.ADT", other / "ZAHLUNG.ADT");
    // In the SQLite file format, header byte 18 (the last of the first 19) is 2 for a
    // write-ahead-log database. The copy is checked to be one, so that the later file listing
    // actually tests something.
    ASSERT_EQ(fileHead((other / "ZAHLUNG.ADT").string(), 19).back(), 2) << "not in WAL mode";
    fs::remove(dir / "ZAHLUNG.ADT");
    // Recreating an empty table file and reopening the store means stored() afterwards shows only
    // what the import adds.
    tablegen::createTableFile((dir / "ZAHLUNG.ADT").string(), store::zahlungTable());
    data.pointAt(dir.string());
    data.openAll();

    DatabaseTableReader reader;
    std::vector<std::string> tables;
    // The reader opens the copy in the other folder, so any -wal or -shm file it left behind would
    // show up in the final listing.
    ASSERT_TRUE(reader.tables((other / "ZAHLUNG.ADT").string(), tables)) << reader.lastError();
    EXPECT_EQ(tables, (std::vector<std::string>{"ZAHLUNG"}));
    std::vector<MappedColumn> mapping;
    // Every target field maps to the column of the same name, since the copied table has the
    // store's own layout.
    for (const TargetField& field : targetFields())
        mapping.push_back({field.name, field.name});
    const ImportResult result =
        importFile(reader, (other / "ZAHLUNG.ADT").string(), 0, std::move(mapping));
    ASSERT_EQ(result.status, ImportResult::Status::Imported) << result.message;
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(filesIn(other), (std::vector<std::string>{"ZAHLUNG.ADT"}));
}

TEST_F(DatabaseTableReaderTest, BrokenDatabasesAreRefusedWithTheReason)
{
    writeFirstHalf(fixture("zahlungen.sqlite"), dir / "halb.sqlite");
    // Each case pairs a path with the expected reason and with whether recognises() accepts it.
    // kopf.db carries the 16-byte SQLite header string followed by filler, so it is recognised yet
    // fails to read.
    const struct
    {
        std::string path;
        int table;
        const char* reason;
        bool recognised;
    } cases[] = {
        {(dir / "fehlt.sqlite").string(), 0, "cannot be found", false},
        {write("text.sqlite", "Name;Betrag\r\nMüller;12,50\r\n"), 0, "is not an SQLite database",
         false},
        {write("leer.db", ""), 0, "is not an SQLite database", false},
        {write("kopf.db", std::string("SQLite format 3\0", 16) + std::string(4000, 'x')), 0,
         "is damaged or incomplete", true},
        {(dir / "halb.sqlite").string(), 0, "is damaged or incomplete", true},
        {fixture("zahlungen.sqlite"), 2, "has no table 3, only 2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        DatabaseTableReader reader;
        EXPECT_EQ(reader.recognises(c.path), c.recognised);
        // failureOf is called a second time only to print the full message when the expected
        // reason is missing.
        EXPECT_NE(failureOf(reader, c.path, c.table).find(c.reason), std::string::npos)
            << failureOf(reader, c.path, c.table);
    }
}

} // namespace
} // namespace exchange::test
