/*
 * Checks XmlReader, which offers an XML file as row tables: tables() lists candidate row elements,
 * open() returns a RowStream for one candidate by index, and that stream's titles() and rows are
 * read back through readAll. Column names follow the scheme the expectations show: attributes by
 * their bare name, or with "@" when a child element shares that name, nested elements as
 * "Parent/Child", repeated ones numbered as "Name[2]". A failure shows as a null stream or a false
 * return, with the reason in lastError(). The import test passes a stream straight into ImportRun
 * with a mapping from store fields to these column names.
 */
#include "exchange/XmlReader.h"

#include "ImportFixture.h"
#include "ReadRows.h"
#include "language/CurrentLanguage.h"

#include <fstream>

namespace exchange::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using Names = std::vector<std::string>;

class XmlReaderTest : public ReaderTest
{};

TEST_F(XmlReaderTest, RowElementsOfAnAccountingExport)
{
    const std::string path = fixture("zahlungen.xml");
    XmlReader reader;
    EXPECT_TRUE(reader.recognises(path));
    Names tables;
    // Candidates are ordered by the rule in the next comment, and open() indexes into this same
    // order.
    ASSERT_TRUE(reader.tables(path, tables)) << reader.lastError();
    // Repeated elements first, the shallower before the deeper; then the rest.
    EXPECT_EQ(tables,
              (Names{"Zahlung", "Zweck", "Kopf", "Zahlungen", "Betrag", "Adresse", "Export"}));

    // Index 0 is the first candidate, the repeated "Zahlung" element.
    std::unique_ptr<RowStream> rows = reader.open(path, 0);
    ASSERT_TRUE(rows) << reader.lastError();
    // The attribute Datum shares its name with a child element.
    EXPECT_EQ(rows->titles(),
              (Names{"id", "@Datum", "Name", "IBAN", "BIC", "Betrag", "Betrag/waehrung", "Datum",
                     "Adresse/Strasse", "Adresse/Ort", "Zweck", "Zweck[2]", "Kostenstelle"}));
    // readAll gathers each row's cells, position and place text, and any error reported while
    // reading.
    const RowsRead read = readAll(*rows);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.positions, (std::vector<int64_t>{13, 27, 40}));
    EXPECT_EQ(read.places.front(), "line 13");
    // Every row has all 13 columns, with "" where an element is absent; entities are decoded
    // ("<A&B>"), and texts such as the spaced IBAN and "1250.50" are kept exactly as written.
    EXPECT_EQ(
        read.cells,
        (Rows{{"Z-1001", "2026-12-11", "Müller & Söhne GmbH", " DE89 3704 0044 0532 0130 00 ",
               "COBADEFFXXX", "1250.50", "EUR", "2026-12-18", "Hauptstraße 5", "50667 Köln",
               "Rechnung 4711", "Kunde <A&B> 17", "4100"},
              {"Z-1002", "2026-12-11", "Établissements Dupont et Fils SARL",
               "FR14 2004 1010 0505 0001 3M02 606", "PSSTFRPPXXX", "99.99", "EUR", "2026-12-21",
               "12 rue de la Paix", "75002 Paris", "Facture 2026-118", "Acompte", ""},
              {"Z-1003", "2026-12-12", "Ørsted Nordic ApS", "DK50 0040 0440 1162 43", "",
               "12500.00", "EUR", "2026-12-22", "", "København", "Lizenz 2027", "", ""}}));
}

TEST_F(XmlReaderTest, ImportStoresEveryField)
{
    XmlReader reader;
    std::unique_ptr<RowStream> rows = reader.open(fixture("zahlungen.xml"), 0);
    ASSERT_TRUE(rows) << reader.lastError();
    ImportSettings settings;
    // Each pair maps a store field to a column title; "Datum" is the child element, not the
    // attribute "@Datum", as the stored execution dates show.
    settings.mapping = {{"Name", "Name"},
                        {"IBAN", "IBAN"},
                        {"BIC", "BIC"},
                        {"Betrag", "Betrag"},
                        {"Ausfuehrungsdatum", "Datum"},
                        {"Strasse", "Adresse/Strasse"},
                        {"OrtLand", "Adresse/Ort"},
                        {"Verwendungszweck1", "Zweck"},
                        {"Verwendungszweck2", "Zweck[2]"}};
    // The XML amounts use a point and no grouping, for example "1250.50", so the import formats
    // are set to match.
    settings.formats.decimal = ".";
    settings.formats.thousands = "";
    const ImportResult result = ImportRun(data, settings).run(*rows);
    ASSERT_EQ(result.status, ImportResult::Status::Imported) << result.message;
    // Amounts are stored with four decimals, the IBAN loses its outer spaces, the second name is
    // cut to 27 characters, and the unmapped Kostenstelle is not stored.
    EXPECT_EQ(stored(), (std::vector<Row>{
                            {"1250.5000", "COBADEFFXXX", "DE89 3704 0044 0532 0130 00",
                             "Müller & Söhne GmbH", "", "Hauptstraße 5", "50667 Köln",
                             "Rechnung 4711", "Kunde <A&B> 17", "", "", "2026-12-18"},
                            {"99.9900", "PSSTFRPPXXX", "FR14 2004 1010 0505 0001 3M02 606",
                             "Établissements Dupont et Fi", "", "12 rue de la Paix", "75002 Paris",
                             "Facture 2026-118", "Acompte", "", "", "2026-12-21"},
                            {"12500.0000", "", "DK50 0040 0440 1162 43", "Ørsted Nordic ApS", "",
                             "", "København", "Lizenz 2027", "", "", "", "2026-12-22"}}));
}

TEST_F(XmlReaderTest, CandidatesAndColumnsOfOtherShapes)
{
    const struct
    {
        const char* xml;
        Names tables;
        Names titles; // of the first
        Rows cells;
    } cases[] = {
        // Two lists of the same element, told apart by their paths; the longer first.
        {"<Export><Kreditoren><Zahlung Nr='1'/><Zahlung Nr='2'/></Kreditoren>"
         "<Debitoren><Zahlung Nr='3'/><Zahlung Nr='4'/><Zahlung Nr='5'/></Debitoren></Export>",
         {"Export/Debitoren/Zahlung", "Export/Kreditoren/Zahlung", "Kreditoren", "Debitoren",
          "Export"},
         {"Nr"},
         {{"3"}, {"4"}, {"5"}}},
        // A single record: its repeated parts first, the root last. Rows of
        // leaf elements take their own text.
        {"<z:Zahlung xmlns:z='urn:z'><z:Name>A</z:Name>"
         "<z:Konto><z:IBAN>DE1</z:IBAN></z:Konto><z:Konto><z:IBAN>DE2</z:IBAN></z:Konto>"
         "</z:Zahlung>",
         {"Konto", "Zahlung"},
         {"IBAN"},
         {{"DE1"}, {"DE2"}}},
        {"<Zahlung><Name>A</Name><Konto><IBAN>DE1</IBAN></Konto>"
         "<Konto><IBAN>DE2</IBAN><BIC>X</BIC></Konto></Zahlung>",
         {"Konto", "Zahlung"},
         {"IBAN", "BIC"},
         {{"DE1", ""}, {"DE2", "X"}}},
        {"<Liste><Zeile>eins</Zeile><Zeile>zwei</Zeile></Liste>",
         {"Zeile", "Liste"},
         {"Zeile"},
         {{"eins"}, {"zwei"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        // Every case writes the same file name, replacing the previous case's content.
        const std::string path = write("export.xml", c.xml);
        XmlReader reader;
        Names tables;
        ASSERT_TRUE(reader.tables(path, tables)) << reader.lastError();
        EXPECT_EQ(tables, c.tables);
        std::unique_ptr<RowStream> rows = reader.open(path, 0);
        ASSERT_TRUE(rows) << reader.lastError();
        // Titles are the union over all rows, so in the third case BIC appears although only the
        // second Konto has it, and the first row gets "" there.
        EXPECT_EQ(rows->titles(), c.titles);
        EXPECT_EQ(readAll(*rows).cells, c.cells);
    }

    // The root's columns: nested repeats flattened and numbered.
    const std::string path = write("export.xml", cases[2].xml);
    XmlReader reader;
    // Index 1 is the root "Zahlung", which forms a single row.
    std::unique_ptr<RowStream> root = reader.open(path, 1);
    ASSERT_TRUE(root) << reader.lastError();
    EXPECT_EQ(root->titles(), (Names{"Name", "Konto/IBAN", "Konto[2]/IBAN", "Konto[2]/BIC"}));
    EXPECT_EQ(readAll(*root).cells, (Rows{{"A", "DE1", "DE2", "X"}}));
}

TEST_F(XmlReaderTest, BrokenFilesNameTheReason)
{
    const struct
    {
        const char* xml;
        int table;
        const char* reason;
    } cases[] = {
        {"<Liste>\n  <Zeile>eins</Zeile>\n  <Zeile>zwei</Zeil>\n</Liste>", 0,
         "not well-formed XML: line 3, column"},
        {"<Liste>\n  <Zeile>eins</Zeile>\n  <Zeile>zw", 0, "ends in the middle of its XML"},
        {"Name;Betrag\nMüller;12,50\n", 0, "not well-formed XML: line 1"},
        {"", 0, "ends in the middle of its XML"},
        {"<Liste>nur Text</Liste>", 0, "no element that can stand for rows"},
        {"<Liste><Zeile>1</Zeile><Zeile>2</Zeile></Liste>", 2, "no row element 3, only 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        const std::string path = write("export.xml", c.xml);
        XmlReader reader;
        // Each broken input must make open() return null rather than a stream that fails later.
        EXPECT_EQ(reader.open(path, c.table), nullptr);
        EXPECT_NE(reader.lastError().find(c.reason), std::string::npos) << reader.lastError();
    }
    XmlReader reader;
    Names tables;
    // A missing file already fails when listing the candidates.
    EXPECT_FALSE(reader.tables((dir / "fehlt.xml").string(), tables));
    EXPECT_NE(reader.lastError().find("cannot be opened"), std::string::npos);
}

} // namespace
} // namespace exchange::test
