/*
 * Checks AccessReader against Jet 4 and ACE fixture databases and against damaged copies of one of
 * them. recognises() judges a file, tables() lists its user tables, and readTable, importFile and
 * failureOf from the shared ReaderTest fixture read, import or fail on one table, chosen by its
 * index in that list. Cells come back as strings: "#" marks a number or a yes/no value, "@" a date
 * or timestamp, and an empty string a missing value. Failures surface through lastError() or the
 * returned error text, which the tests match by substring.
 */
#include "exchange/AccessReader.h"

#include "PaymentTableCases.h"
#include "SpreadsheetCases.h"

#include <fstream>
#include <sstream>

namespace exchange::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using Names = std::vector<std::string>;

// Reads the whole file as bytes. A path that cannot be opened yields an empty string, since
// nothing is inserted into the stream.
std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class AccessReaderTest : public ReaderTest
{};

TEST_F(AccessReaderTest, UserTablesAndTypedCellsOfJet4AndAceDatabases)
{
    // Both written by make_access.py: every column type but decimals, texts
    // as UCS-2 and compressed, a memo and an OLE object in the row.
    const Rows payments = {
        {"#1", "Müller & Söhne GmbH", "#1250.5", "DE89 3704 0044 0532 0130 00", "COBADEFFXXX",
         "@2026-12-18", "@2026-12-11 14:30", "#1.5", "#3", "#0.5", "#7", "#1",
         "Skonto 2 % bis 20.12.", ""},
        {"#2", "Établissements Dupont et Fils SARL", "#99.99", "FR14 2004 1010 0505 0001 3M02 606",
         "PSSTFRPPXXX", "@2026-12-21", "", "#-0.25", "#-2", "#-1.25", "#0", "#0", "", ""},
        {"#3", "Ørsted Nordic ApS", "#12500", "DK50 0040 0440 1162 43", "", "", "", "", "", "", "",
         "#0", "", ""},
    };
    // Both formats hold the same two tables, so each expectation below holds for either file.
    for (const char* name : {"zahlungen_jet4.mdb", "zahlungen_ace.accdb"}) {
        SCOPED_TRACE(name);
        AccessReader reader;
        EXPECT_TRUE(reader.recognises(fixture(name)));
        Names tables;
        // Table indexes used below count from 0 in this listed order.
        ASSERT_TRUE(reader.tables(fixture(name), tables)) << reader.lastError();
        // Neither the catalog (a system table) nor the query is a table to read.
        EXPECT_EQ(tables, (Names{"Zahlungen", "Leer"}));

        Names titles;
        // Index 0 is "Zahlungen", and its titles come out in column order.
        const RowsRead read = readTable(reader, fixture(name), 0, &titles);
        EXPECT_EQ(read.error, "");
        EXPECT_EQ(titles,
                  (Names{"Nr", "Empfänger", "Betrag", "IBAN", "BIC", "Ausführung", "Erfasst",
                         "Kurs", "Menge", "Faktor", "Stufe", "Bezahlt", "Notiz", "Anhang"}));
        EXPECT_EQ(read.positions, (std::vector<int64_t>{1, 2, 3}));
        // Places number the records from 1, as the positions do.
        EXPECT_EQ(read.places.front(), "record 1");
        EXPECT_EQ(read.cells, payments);

        // The same titles vector is refilled, so the names of the second table replace those of
        // the first.
        const RowsRead empty = readTable(reader, fixture(name), 1, &titles);
        EXPECT_EQ(titles, (Names{"Name", "Betrag"}));
        EXPECT_TRUE(empty.cells.empty());
        EXPECT_EQ(empty.error, "");
    }
}

TEST_F(AccessReaderTest, DatabaseMadeWithAccess)
{
    AccessReader reader;
    Names tables;
    ASSERT_TRUE(reader.tables(fixture("node-adodb.mdb"), tables)) << reader.lastError();
    EXPECT_EQ(tables, (Names{"Users"}));
    Names titles;
    const RowsRead read = readTable(reader, fixture("node-adodb.mdb"), 0, &titles);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(titles, (Names{"UserId", "UserName", "UserSex", "UserBirthday", "UserMarried"}));
    // A file written by Access itself reads the same way. Its yes/no column gives "#1" and "#0",
    // and text outside Latin scripts comes back unchanged.
    EXPECT_EQ(read.cells, (Rows{{"#1", "Nuintun", "Male", "@1989-01-25", "#1"},
                                {"#2", "Angela", "Female", "@1988-12-18", "#0"},
                                {"#3", "张三", "男", "@1986-12-18", "#1"}}));
}

TEST_F(AccessReaderTest, ImportStoresTheMappedFields)
{
    AccessReader reader;
    const ImportResult result =
        importFile(reader, fixture("zahlungen_ace.accdb"), 0, kPaymentTableMapping);
    ASSERT_EQ(result.status, ImportResult::Status::Imported) << result.message;
    EXPECT_EQ(stored(), kStoredPaymentTable);
}

TEST_F(AccessReaderTest, ForeignOrDamagedFilesAreRefusedWithTheReason)
{
    // Every damaged case below starts from the bytes of this one database.
    const std::string database = fileBytes(fixture("zahlungen_ace.accdb"));
    // The first five pages: the catalog and the payments' definition, not
    // their data page.
    const std::string pages = database.substr(0, 5 * 4096);
    // A database key (at 0x3E, in the bytes of the first page that are
    // scrambled with a fixed RC4 key, so XOR sets it) makes libmdb decrypt
    // every page, as the key of an encrypted database does.
    std::string encrypted = database;
    for (std::size_t i = 0x3E; i < 0x42; ++i)
        encrypted[i] ^= 0x5A;
    // Changing this one header byte makes the reader report a newer version of Access.
    std::string newer = database;
    newer[0x14] = 0x07;

    // recognised is what recognises() should return and listed whether tables() succeeds. reason
    // is a piece of the message failureOf reports for the table index given as table.
    const struct
    {
        const char* name;
        std::string bytes;
        int table;
        const char* reason;
        bool recognised;
        bool listed;
    } cases[] = {
        {"cut.mdb", fileBytes(fixture("node-adodb.mdb")).substr(0, 100000), 0,
         "damaged or incomplete", true, false},
        {"pages.accdb", pages, 0, "damaged or incomplete (after record 0)", true, true},
        {"encrypted.accdb", encrypted, 0, "encrypted or protected with a password", true, false},
        {"newer.accdb", newer, 0, "newer version of Access", true, false},
        {"text.mdb", "Name;Betrag\r\nMüller;12,50\r\n", 0, "is not an Access database", false,
         false},
        {"empty.accdb", "", 0, "is not an Access database", false, false},
        {"whole.accdb", database, 2, "has no table 3, only 2", true, true},
    };
    // The cut file keeps its header, so it is recognised, but its tables cannot be listed. The
    // five pages list the table yet fail while reading, after record 0. The last case asks for
    // index 2 of two tables, which the message reports one-based as "table 3, only 2".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write(c.name, c.bytes);
        AccessReader reader;
        EXPECT_EQ(reader.recognises(path), c.recognised);
        Names tables;
        EXPECT_EQ(reader.tables(path, tables), c.listed) << reader.lastError();
        EXPECT_NE(failureOf(reader, path, c.table).find(c.reason), std::string::npos)
            << failureOf(reader, path, c.table);
    }
    AccessReader reader;
    // A path that does not exist gives no open table and an error that states the reason.
    EXPECT_EQ(reader.open((dir / "fehlt.mdb").string(), 0), nullptr);
    EXPECT_NE(reader.lastError().find("cannot be opened"), std::string::npos);
}

} // namespace
} // namespace exchange::test
