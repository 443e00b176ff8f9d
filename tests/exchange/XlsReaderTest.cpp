/*
 * Tests the Excel 97-2003 reader on zahlungen.xls, on its twin that uses the 1904 date system, and
 * on copies that are damaged on purpose. The payments helper opens sheet 1 with two rows skipped,
 * so the next row supplies the titles. readTable and describe turn the cells into text, with '#'
 * marking numbers and '@' dates. The refusal test first walks the workbook's records to find the
 * shared strings, then builds scrambled and password-marked copies from the bytes. For each file
 * it checks what recognises, tables and open report.
 */
#include "exchange/XlsReader.h"

#include "SpreadsheetCases.h"
#include "language/CurrentLanguage.h"

#include <fstream>
#include <sstream>

namespace exchange::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class XlsReaderTest : public ReaderTest
{
protected:
    // The payments sheet from its column titles on (the title and the empty
    // row above them skipped).
    RowsRead payments(const std::string& path, std::vector<std::string>* titles = nullptr)
    {
        XlsReader reader;
        // Sheet rows 1 and 2 hold the title and an empty row, so row 3 supplies the titles and the
        // data starts in row 4.
        reader.options.skipRows = 2;
        return readTable(reader, path, 1, titles);
    }
};

TEST_F(XlsReaderTest, SheetsAndTypedCellsOfLibreOfficeWorkbook)
{
    XlsReader reader;
    std::vector<std::string> sheets;
    ASSERT_TRUE(reader.tables(fixture("zahlungen.xls"), sheets)) << reader.lastError();
    // Sheets are listed in workbook order, which is why sheet index 1 is the payments.
    EXPECT_EQ(sheets, (std::vector<std::string>{"Hinweise", "Zahlungen Dezember", "Summen"}));

    std::vector<std::string> titles;
    const RowsRead read = payments(fixture("zahlungen.xls"), &titles);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(titles, kPaymentTitles);
    // Positions are sheet row numbers counted from 1, not counts of data rows.
    EXPECT_EQ(read.positions, (std::vector<int64_t>{4, 5, 6}));
    EXPECT_EQ(read.places.front(), "row 4");
    // The reader keeps the IBAN's outer blanks, which the import trims later. Ørsted's row ends at
    // its last filled cell, after six cells.
    EXPECT_EQ(
        read.cells,
        (Rows{{"Müller & Söhne GmbH", "#1250.5", " DE89 3704 0044 0532 0130 00 ", "COBADEFFXXX",
               "Hauptstraße 5", "50667 Köln DE", "Rechnung 4711", "@2026-12-18"},
              {"Établissements Dupont et Fils SARL", "#99.99", "FR14 2004 1010 0505 0001 3M02 606",
               "PSSTFRPPXXX", "12 rue de la Paix", "75002 Paris FR", "Facture 2026-118",
               "@2026-12-21"},
              {"Ørsted Nordic ApS", "#12500", "DK50 0040 0440 1162 43", "", "", "København DK"}}));

    // The first row that holds anything is the title row when none is skipped.
    std::unique_ptr<RowStream> fromTop = reader.open(fixture("zahlungen.xls"), 1);
    // Nothing is skipped here, so the merged title in row 1 becomes the only column title.
    ASSERT_TRUE(fromTop) << reader.lastError();
    EXPECT_EQ(fromTop->titles(), (std::vector<std::string>{"Zahlungsliste Dezember 2026"}));
}

TEST_F(XlsReaderTest, Workbook1904GivesTheSameDates)
{
    const RowsRead dates1900 = payments(fixture("zahlungen.xls"));
    // The same dates, stored under the 1904 date system, must describe the same days and rows as
    // the 1900 workbook.
    const RowsRead dates1904 = payments(fixture("zahlungen_1904.xls"));
    ASSERT_EQ(dates1900.cells.size(), 3u);
    EXPECT_EQ(dates1904.cells, dates1900.cells);
    EXPECT_EQ(dates1904.positions, dates1900.positions);
}

TEST_F(XlsReaderTest, ImportStoresEveryField)
{
    XlsReader reader;
    reader.options.skipRows = 2;
    // The same two skipped rows as in payments(), so the titles match kPaymentMapping's column
    // names.
    const ImportResult result = importFile(reader, fixture("zahlungen.xls"), 1, kPaymentMapping);
    ASSERT_EQ(result.status, ImportResult::Status::Imported) << result.message;
    EXPECT_EQ(stored(), kStoredPayments);
}

TEST_F(XlsReaderTest, DamagedOrForeignFilesAreRefusedWithTheReason)
{
    // The unchanged workbook bytes, which every damaged copy below starts from.
    const std::string workbook = fileBytes(fixture("zahlungen.xls"));
    // The workbook's records from its globals' BOF record on: type and length
    // (two bytes each, little-endian), then the body.
    const std::size_t bof = workbook.find(std::string("\x09\x08\x10\x00\x00\x06\x05\x00", 8));
    ASSERT_NE(bof, std::string::npos);
    // Reads a little-endian 16-bit value at an offset, the form of each record's type and length.
    const auto word = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(workbook[at]) |
                                        static_cast<unsigned char>(workbook[at + 1]) << 8);
    };
    // Steps through the records, each one 4 header bytes plus its body length. A record at 100
    // with length 8 is followed by one at 112, and the walk stops at the record of type 0x00FC
    // that sst names.
    std::size_t sst = bof;
    while (word(sst) != 0x00FC)
        sst += 4 + word(sst + 2);
    // Damaged: the shared strings scrambled, as encryption leaves them.
    std::string scrambled = workbook;
    // XORs each body byte of that record with 0x5A and leaves its header alone, so the records
    // still chain but the strings no longer read.
    for (std::size_t i = sst + 4; i < sst + 4 + word(sst + 2); ++i)
        scrambled[i] ^= 0x5A;
    // Obfuscated: a FILEPASS record (XOR method, key, verifier) in place of
    // the three short records after the BOF record. Encrypted: scrambled too.
    const std::string filePass("\x2F\x00\x06\x00\x00\x00\x34\x12\x78\x56"
                               "\xE1\x00\x02\x00\xB0\x04",
                               16);
    // The 16 bytes from bof + 20 give way to the 16-byte FILEPASS record, so the file keeps its
    // length and every later offset still holds.
    const std::string obfuscated = std::string(workbook).replace(bof + 20, 16, filePass);
    // The same record placed in the scrambled copy, so the marker and garbled strings come
    // together.
    const std::string encrypted = std::string(scrambled).replace(bof + 20, 16, filePass);

    // sheet is the zero-based index passed to open(). recognised and listed are what recognises()
    // and tables() must return.
    const struct
    {
        const char* name;
        std::string bytes;
        int sheet;
        const char* reason;
        bool recognised;
        bool listed; // the sheets can still be named
    } cases[] = {
        {"cut.xls", workbook.substr(0, 4000), 0, "damaged or incomplete", true, false},
        {"text.xls", "Name;Betrag\r\nMüller;12,50\r\n", 0, "not an Excel 97-2003 workbook", false,
         false},
        {"new.xls", fileBytes(fixture("zahlungen.xlsx")), 0, "newer Excel workbook (XLSX)", false,
         false},
        {"page.xls", fileBytes(fixture("zahlungen.html")), 0, "web page", false, false},
        {"locked.xls", obfuscated, 1, "protected with a password", true, false},
        {"encrypted.xls", encrypted, 1, "protected with a password", true, false},
        {"scrambled.xls", scrambled, 1, "damaged or incomplete", true, false},
        {"empty.xls", "", 0, "not an Excel 97-2003 workbook", false, false},
        {"whole.xls", workbook, 3, "has no sheet 4, only 3", true, true},
    };
    // Each case is written under its own name and read by a fresh reader. whole.xls asks for index
    // 3 of three sheets, and the message counts from one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write(c.name, c.bytes);
        XlsReader reader;
        EXPECT_EQ(reader.recognises(path), c.recognised);
        std::vector<std::string> sheets;
        EXPECT_EQ(reader.tables(path, sheets), c.listed) << reader.lastError();
        // Every case must already fail in open(), so the reason is read from lastError() and not
        // from a stream.
        EXPECT_EQ(reader.open(path, c.sheet), nullptr);
        EXPECT_NE(reader.lastError().find(c.reason), std::string::npos) << reader.lastError();
    }
    XlsReader reader;
    // This path is never written, so open() must return null and report that the file cannot be
    // opened.
    EXPECT_EQ(reader.open((dir / "fehlt.xls").string(), 0), nullptr);
    EXPECT_NE(reader.lastError().find("cannot be opened"), std::string::npos);
}

} // namespace
} // namespace exchange::test
