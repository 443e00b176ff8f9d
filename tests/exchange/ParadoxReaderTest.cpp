/*
 * Tests the Paradox table reader on the pxlib-written fixture ZAHLUNG.DB and on copies of it that
 * are altered byte by byte. Each test makes its own ParadoxReader and works through the ReaderTest
 * helpers. readTable opens a table and turns every cell into text, so a whole table can be
 * compared with kZahlungCells, where "#" marks a number and "@" a date. A reader is asked whether
 * it recognises a file and which tables it lists, and then opens a table by its zero-based index.
 * A refusal is checked by finding a phrase in lastError() or in the stream's error.
 */
#include "exchange/ParadoxReader.h"

#include "PaymentTableCases.h"
#include "SpreadsheetCases.h"

#include <fstream>
#include <sstream>

namespace exchange::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Reads the whole file in binary mode, so the tests can copy it under another name or patch single
// bytes in it.
std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// ZAHLUNG.DB as make_paradox.c writes it: every kind of field pxlib writes,
// texts in code page 1252, the second memo in the blob file ZAHLUNG.MB.
const Rows kZahlungCells = {
    {"Müller & Söhne GmbH", "#1250.5", "DE89 3704 0044 0532 0130 00", "COBADEFFXXX", "@2026-12-18",
     "@2026-12-11 14:30", "@1899-12-30 08:15", "#1", "#3", "#1.5", "#1", "#12.5", "Skonto 2%", ""},
    {"Établissements Dupont et Fils SARL", "#99.99", "FR14 2004 1010 0505 0001 3M02 606",
     "PSSTFRPPXXX", "@2026-12-21", "", "@1899-12-30", "#2", "#-2", "#-0.25", "#0", "#-3.75",
     "Facture 2026-118 du 1er décembre, acompte", ""},
    {"Ørsted Nordic ApS", "#12500", "DK50 0040 0440 1162 43", "", "", "", "@1899-12-30", "#3", "#0",
     "#0", "", "", "", ""},
};

class ParadoxReaderTest : public ReaderTest
{};

TEST_F(ParadoxReaderTest, TableTitlesAndTypedCellsOfPxlibTable)
{
    ParadoxReader reader;
    EXPECT_TRUE(reader.recognises(fixture("ZAHLUNG.DB")));
    std::vector<std::string> tables;
    ASSERT_TRUE(reader.tables(fixture("ZAHLUNG.DB"), tables)) << reader.lastError();
    EXPECT_EQ(tables, (std::vector<std::string>{"ZAHLUNG"}));

    std::vector<std::string> titles;
    const RowsRead read = readTable(reader, fixture("ZAHLUNG.DB"), 0, &titles);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(titles, (std::vector<std::string>{"Empfänger", "Betrag", "IBAN", "BIC", "Ausführung",
                                                "Erfasst", "Uhrzeit", "Nr", "Anzahl", "Kurs",
                                                "Bezahlt", "Anteil", "Notiz", "Daten"}));
    // Positions count records from 1, not from 0.
    EXPECT_EQ(read.positions, (std::vector<int64_t>{1, 2, 3}));
    // The stream names a row's place as a record number, the same number as its position.
    EXPECT_EQ(read.places.back(), "record 3");
    EXPECT_EQ(read.cells, kZahlungCells);

    // Without its blob file a table keeps everything but the long memo.
    const std::string alone = write("ALLEIN.DB", fileBytes(fixture("ZAHLUNG.DB")));
    Rows withoutBlobs = kZahlungCells;
    withoutBlobs[1][12] = "";
    EXPECT_EQ(readTable(reader, alone, 0).cells, withoutBlobs);
    // pxlib decrypts an encrypted table itself (written without the long memo).
    EXPECT_EQ(readTable(reader, fixture("GEHEIM.DB"), 0).cells, withoutBlobs);
}

TEST_F(ParadoxReaderTest, ImportStoresTheMappedFields)
{
    ParadoxReader reader;
    const ImportResult result = importFile(reader, fixture("ZAHLUNG.DB"), 0, kPaymentTableMapping);
    ASSERT_EQ(result.status, ImportResult::Status::Imported) << result.message;
    EXPECT_EQ(stored(), kStoredPaymentTable);
}

TEST_F(ParadoxReaderTest, ForeignOrDamagedFilesAreRefusedWithTheReason)
{
    const std::string table = fileBytes(fixture("ZAHLUNG.DB"));
    // Header fields: record count at 0x06 (4 bytes); the first data block
    // starts after the 2 KB header with the number of the next block.
    std::string manyRecords = table;
    // Overwrites the four-byte record count at 0x06, so the header no longer agrees with the data
    // blocks, and the reader must report damage instead of reading on.
    manyRecords.replace(0x06, 4, std::string("\xE8\x03\x00\x00", 4));
    std::string loop = table;
    // Overwrites the two-byte next-block number of the first data block, at 0x800, giving the
    // self-linking block that the LOOP case describes.
    loop.replace(0x800, 2, std::string("\x01\x00", 2));

    // table is the zero-based index passed to open(). recognised and listed are what recognises()
    // and tables() must return for that file.
    const struct
    {
        const char* name;
        std::string bytes;
        int table;
        const char* reason;
        bool recognised;
        bool listed;
    } cases[] = {
        {"CUT.DB", table.substr(0, table.size() / 2), 0, "damaged or incomplete", true, false},
        {"MANY.DB", manyRecords, 0, "damaged or incomplete", true, false},
        // pxlib would follow a block that links to itself for ever.
        {"LOOP.DB", loop, 0, "damaged or incomplete", true, false},
        {"TEXT.DB", "Name;Betrag\r\nMüller;12,50\r\n", 0, "is not a Paradox table", false, false},
        {"LITE.DB", std::string("SQLite format 3\0", 16) + std::string(200, '\0'), 0,
         "It is an SQLite database", false, false},
        {"EMPTY.DB", "", 0, "is not a Paradox table", false, false},
        {"WHOLE.DB", table, 1, "has no table 2, only one", true, true},
    };
    // Each case is written under its own name and gets a fresh reader, so no error text carries
    // over from an earlier case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write(c.name, c.bytes);
        ParadoxReader reader;
        EXPECT_EQ(reader.recognises(path), c.recognised);
        std::vector<std::string> tables;
        EXPECT_EQ(reader.tables(path, tables), c.listed) << reader.lastError();
        // failureOf finds the reason whether open() fails or the stream stops with an error after
        // its rows. WHOLE.DB asks for index 1, and the message counts from one ("table 2").
        EXPECT_NE(failureOf(reader, path, c.table).find(c.reason), std::string::npos)
            << failureOf(reader, path, c.table);
    }
    ParadoxReader reader;
    // This path is never written, so open() must return null and name the cause.
    EXPECT_EQ(reader.open((dir / "FEHLT.DB").string(), 0), nullptr);
    EXPECT_NE(reader.lastError().find("cannot be opened"), std::string::npos);
}

} // namespace
} // namespace exchange::test
