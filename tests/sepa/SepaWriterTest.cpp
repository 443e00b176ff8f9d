/*
 * Tests the SEPA building blocks without the workflow. SepaWriter is driven through begin with the
 * announced count and sum, add for each transfer, and end; it writes a pain.001.001.09 file that
 * validationError checks against the schema. XmlFile reads the result back by XPath so each
 * element can be compared. Further tests cover conversion to the banks' character set, IBAN
 * building from bank code and account, and the list of SEPA countries.
 */
#include "sepa/SepaWriter.h"

#include "sepa/BankText.h"
#include "sepa/GermanIban.h"
#include "sepa/SepaCountries.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <memory>
#include <random>
#include <regex>

namespace sepa {
namespace {

namespace fs = std::filesystem;

// libxml2 takes xmlChar strings; ASCII literals only need the pointer cast.
const xmlChar* xml(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

// A written file read back, asked by XPath with the prefix "p" for the
// document's namespace.
class XmlFile
{
public:
    // XML_PARSE_NONET forbids network access during parsing; if parsing fails, document and
    // context stay null and parsed() reports it.
    explicit XmlFile(const fs::path& path)
        : m_document(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET))
    {
        if (m_document != nullptr) {
            m_context = xmlXPathNewContext(m_document);
            // The written elements are in this namespace, so each XPath step needs the p: prefix
            // to match.
            xmlXPathRegisterNs(m_context, xml("p"),
                               xml("urn:iso:std:iso:20022:tech:xsd:pain.001.001.09"));
        }
    }
    ~XmlFile()
    {
        xmlXPathFreeContext(m_context);
        xmlFreeDoc(m_document);
    }
    XmlFile(const XmlFile&) = delete;
    XmlFile& operator=(const XmlFile&) = delete;

    bool parsed() const { return m_document != nullptr; }

    // XPath string() yields the first match's text, or an empty string when nothing matches, so an
    // absent element compares as ""; tests that need absence also check count.
    std::string text(const std::string& path) const
    {
        const Result result = evaluate("string(" + path + ")");
        return result ? reinterpret_cast<const char*>(result->stringval) : "";
    }

    int count(const std::string& path) const
    {
        const Result result = evaluate("count(" + path + ")");
        // Returns -1 only when evaluation failed, which evaluate has already recorded as a test
        // failure.
        return result ? static_cast<int>(result->floatval) : -1;
    }

private:
    using Result = std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)>;

    // Result frees the XPath object on scope exit. A null context, from a file that did not parse,
    // yields a null result and a non-fatal expectation failure naming the expression.
    Result evaluate(const std::string& expression) const
    {
        Result result(m_context != nullptr
                          ? xmlXPathEvalExpression(xml(expression.c_str()), m_context)
                          : nullptr,
                      &xmlXPathFreeObject);
        EXPECT_NE(result, nullptr) << expression;
        return result;
    }

    xmlDocPtr m_document = nullptr;
    xmlXPathContextPtr m_context = nullptr;
};

class SepaFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device random;
        // Two random numbers in the folder name keep repeated or parallel runs apart; TearDown
        // removes the whole folder.
        m_folder = fs::temp_directory_path() /
                   ("tarvion-sepa-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(m_folder);
        path = m_folder / "ueberweisungen.xml";
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // The debtor name has umlauts and ß, which the header must carry unchanged.
    static FileHeader header()
    {
        FileHeader header;
        header.messageId = "TARVION-20261213-101500";
        header.creationDateTime = "2026-12-13T10:15:00";
        header.executionYear = 2026;
        header.executionMonth = 12;
        header.executionDay = 15;
        header.debtor = {"Bäckerei Groß KG", "DE89370400440532013000", "COBADEFFXXX"};
        return header;
    }

    static Transfer transfer(int64_t cents)
    {
        Transfer transfer;
        transfer.name = "Erika Mustermann";
        transfer.iban = "DE02120300000000202051";
        transfer.cents = cents;
        return transfer;
    }

    fs::path path;

private:
    fs::path m_folder;
};

TEST_F(SepaFileTest, WritesEveryFieldOfTheTransferList)
{
    Transfer first = transfer(125050);
    first.endToEndId = "4711";
    first.name = "Müller & Söhne GmbH";
    first.name2 = "Einkauf";
    first.street = "Hauptstraße 5";
    first.townCountry = "50667 Köln";
    first.iban = "DE02 1203 0000 0000 2020 51";
    first.bic = "byla dem1 001";
    first.purposes = {"Rechnung 2026-117", "", "Kunde 4711"};

    Transfer second = transfer(5000);
    second.name = std::string(50, 'a');
    second.name2 = std::string(30, 'b');
    second.townCountry = "København DK";
    second.iban = "FR1420041010050500013M02606";
    second.purposes = {std::string(100, 'x'), std::string(100, 'y')};

    Transfer third = transfer(1);
    third.endToEndId = "Ref_3";
    third.name = "Łódź Café";
    third.iban = "at61 1904 3002 3457 3201";

    SepaWriter writer(TARVION_SCHEMA);
    // The announced figures must match what is added: 125050 + 5000 + 1 = 130051 cents in 3
    // transfers, which the file shows as 1300.51.
    ASSERT_TRUE(writer.begin(path.string(), header(), 3, 130051)) << writer.error();
    for (const Transfer& t : {first, second, third})
        ASSERT_TRUE(writer.add(t)) << writer.error();
    ASSERT_TRUE(writer.end()) << writer.error();
    EXPECT_EQ(validationError(path.string(), TARVION_SCHEMA), "");

    const XmlFile file(path);
    ASSERT_TRUE(file.parsed());
    const std::string group = "/p:Document/p:CstmrCdtTrfInitn/p:GrpHdr/";
    EXPECT_EQ(file.text(group + "p:MsgId"), "TARVION-20261213-101500");
    EXPECT_EQ(file.text(group + "p:CreDtTm"), "2026-12-13T10:15:00");
    EXPECT_EQ(file.text(group + "p:NbOfTxs"), "3");
    EXPECT_EQ(file.text(group + "p:CtrlSum"), "1300.51");
    EXPECT_EQ(file.text(group + "p:InitgPty/p:Nm"), "Bäckerei Groß KG");

    const std::string payment = "/p:Document/p:CstmrCdtTrfInitn/p:PmtInf/";
    // The payment information id is the message id followed by "-1".
    EXPECT_EQ(file.text(payment + "p:PmtInfId"), "TARVION-20261213-101500-1");
    EXPECT_EQ(file.text(payment + "p:PmtMtd"), "TRF");
    EXPECT_EQ(file.text(payment + "p:NbOfTxs"), "3");
    EXPECT_EQ(file.text(payment + "p:CtrlSum"), "1300.51");
    EXPECT_EQ(file.text(payment + "p:PmtTpInf/p:SvcLvl/p:Cd"), "SEPA");
    EXPECT_EQ(file.text(payment + "p:ReqdExctnDt/p:Dt"), "2026-12-15");
    EXPECT_EQ(file.text(payment + "p:Dbtr/p:Nm"), "Bäckerei Groß KG");
    EXPECT_EQ(file.text(payment + "p:DbtrAcct/p:Id/p:IBAN"), "DE89370400440532013000");
    EXPECT_EQ(file.text(payment + "p:DbtrAgt/p:FinInstnId/p:BICFI"), "COBADEFFXXX");
    EXPECT_EQ(file.text(payment + "p:ChrgBr"), "SLEV");
    EXPECT_EQ(file.count(payment + "p:CdtTrfTxInf"), 3);

    struct Expected
    {
        std::string endToEndId, amount, bic, name;
        int addresses;
        std::string street, postCode, town, country, iban, purpose;
    };
    // Row one: BIC uppercased without blanks, the two names joined, the empty purpose line
    // skipped. Row two: a missing end-to-end id gives NOTPROVIDED, the name is cut to 70
    // characters (50 + blank + 19) and the purpose to 140 (100 + blank + 39), and no BIC means no
    // CdtrAgt. Row three: '_' becomes '-', 1 cent is 0.01, and with no town there is no PstlAdr.
    const Expected expected[] = {
        {"4711", "1250.50", "BYLADEM1001", "Müller & Söhne GmbH Einkauf", 1, "Hauptstraße 5",
         "50667", "Köln", "DE", "DE02120300000000202051", "Rechnung 2026-117 Kunde 4711"},
        {"NOTPROVIDED", "50.00", "", std::string(50, 'a') + " " + std::string(19, 'b'), 1, "", "",
         "Kobenhavn", "DK", "FR1420041010050500013M02606",
         std::string(100, 'x') + " " + std::string(39, 'y')},
        {"Ref-3", "0.01", "", "Lodz Cafe", 0, "", "", "", "", "AT611904300234573201", ""},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE(e.name);
        // XPath positions count from 1.
        const std::string tx = payment + "p:CdtTrfTxInf[" + std::to_string(i + 1) + "]/";
        EXPECT_EQ(file.text(tx + "p:PmtId/p:EndToEndId"), e.endToEndId);
        EXPECT_EQ(file.text(tx + "p:Amt/p:InstdAmt"), e.amount);
        EXPECT_EQ(file.text(tx + "p:Amt/p:InstdAmt/@Ccy"), "EUR");
        EXPECT_EQ(file.text(tx + "p:CdtrAgt/p:FinInstnId/p:BICFI"), e.bic);
        EXPECT_EQ(file.count(tx + "p:CdtrAgt"), e.bic.empty() ? 0 : 1);
        EXPECT_EQ(file.text(tx + "p:Cdtr/p:Nm"), e.name);
        EXPECT_EQ(file.count(tx + "p:Cdtr/p:PstlAdr"), e.addresses);
        EXPECT_EQ(file.count(tx + "p:Cdtr/p:PstlAdr/p:StrtNm"), e.street.empty() ? 0 : 1);
        EXPECT_EQ(file.text(tx + "p:Cdtr/p:PstlAdr/p:StrtNm"), e.street);
        EXPECT_EQ(file.count(tx + "p:Cdtr/p:PstlAdr/p:PstCd"), e.postCode.empty() ? 0 : 1);
        EXPECT_EQ(file.text(tx + "p:Cdtr/p:PstlAdr/p:PstCd"), e.postCode);
        EXPECT_EQ(file.text(tx + "p:Cdtr/p:PstlAdr/p:TwnNm"), e.town);
        EXPECT_EQ(file.text(tx + "p:Cdtr/p:PstlAdr/p:Ctry"), e.country);
        EXPECT_EQ(file.text(tx + "p:CdtrAcct/p:Id/p:IBAN"), e.iban);
        EXPECT_EQ(file.count(tx + "p:RmtInf"), e.purpose.empty() ? 0 : 1);
        EXPECT_EQ(file.text(tx + "p:RmtInf/p:Ustrd"), e.purpose);
    }
}

TEST_F(SepaFileTest, DebtorWithoutBicLeavesItsBankToTheIban)
{
    FileHeader withoutBic = header();
    withoutBic.debtor.bic.clear();
    SepaWriter writer(TARVION_SCHEMA);
    ASSERT_TRUE(writer.begin(path.string(), withoutBic, 1, 100));
    ASSERT_TRUE(writer.add(transfer(100)));
    ASSERT_TRUE(writer.end()) << writer.error();
    const XmlFile file(path);
    // BICFI is not left empty but replaced by the Othr/Id element.
    EXPECT_EQ(file.text("//p:DbtrAgt/p:FinInstnId/p:Othr/p:Id"), "NOTPROVIDED");
    EXPECT_EQ(file.count("//p:DbtrAgt/p:FinInstnId/p:BICFI"), 0);
}

TEST_F(SepaFileTest, TownsSplitIntoPostalCodeTownAndCountry)
{
    struct Case
    {
        std::string townCountry, postCode, town, country;
    };
    // The transfer's IBAN is German, so DE stands for a missing country.
    const Case cases[] = {
        {"50667 Köln DE", "50667", "Köln", "DE"},
        {"1012 AB Amsterdam NL", "1012 AB", "Amsterdam", "NL"},
        {"00-950 Warszawa, PL", "00-950", "Warszawa", "PL"},
        {"Wien AT", "", "Wien", "AT"},
        {"Frankfurt am Main", "", "Frankfurt am Main", "DE"},
        {"12345", "", "12345", "DE"},
        {"Llanfairpwllgwyngyllgogerychwyrndrobwllllantysiliogogogoch", "",
         "Llanfairpwllgwyngyllgogerychwyrndro", "DE"},
    };
    // A lone number is taken as the town, not a postal code; a comma before the country is
    // dropped; and a long town is cut to 35 characters.
    SepaWriter writer(TARVION_SCHEMA);
    // Each case is a 1 cent transfer, so the announced sum in cents equals the case count, 7.
    ASSERT_TRUE(writer.begin(path.string(), header(), std::ssize(cases), std::ssize(cases)));
    for (const Case& c : cases) {
        Transfer t = transfer(1);
        t.townCountry = c.townCountry;
        ASSERT_TRUE(writer.add(t)) << writer.error();
    }
    ASSERT_TRUE(writer.end()) << writer.error();
    const XmlFile file(path);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].townCountry);
        // '//' reaches the PstlAdr inside Cdtr without spelling out the full path.
        const std::string address = "//p:CdtTrfTxInf[" + std::to_string(i + 1) + "]//p:PstlAdr/";
        EXPECT_EQ(file.text(address + "p:PstCd"), cases[i].postCode);
        EXPECT_EQ(file.text(address + "p:TwnNm"), cases[i].town);
        EXPECT_EQ(file.text(address + "p:Ctry"), cases[i].country);
    }
}

TEST_F(SepaFileTest, RefusesWhatTheBanksWouldRefuse)
{
    struct Case
    {
        const char* what;
        int64_t count;
        int64_t sumCents;
        Transfer transfer;
        const char* addError; // nullptr: add() succeeds
        const char* endError; // nullptr: end() succeeds
    };
    Transfer badIban = transfer(100);
    badIban.iban = "DE03120300000000202051";
    Transfer turkish = transfer(100);
    turkish.iban = "TR330006100519786457841326";
    Transfer badBic = transfer(100);
    badBic.bic = "COBA1EFF";
    Transfer nameless = transfer(100);
    nameless.name = " ";
    // Each case runs a fresh writer on the same path. "too much" is 100'000'000'000 cents, above
    // the largest amount its error names. "nothing" is refused at add, and with no replacement
    // added, end finds 0 transfers.
    const Case cases[] = {
        {"fewer than announced", 2, 200, transfer(100), nullptr,
         "Die Datei enthält 1 Überweisung über 1,00 Euro, angekündigt waren 2 Überweisungen über "
         "2,00 Euro."},
        {"another sum", 1, 200, transfer(100), nullptr,
         "angekündigt waren 1 Überweisung über 2,00 Euro"},
        {"nothing", 1, 100, transfer(0), "Der Betrag 0,00 Euro", "enthält 0 Überweisungen"},
        {"too much", 1, 100, transfer(100'000'000'000), "999999999,99 Euro", nullptr},
        {"check digits", 1, 100, badIban, "DE03120300000000202051", nullptr},
        {"outside SEPA", 1, 100, turkish, "keinem Land des SEPA-Raums", nullptr},
        {"BIC", 1, 100, badBic, "COBA1EFF", nullptr},
        {"no name", 1, 100, nameless, "Der Name des Empfängers", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SepaWriter writer(TARVION_SCHEMA);
        ASSERT_TRUE(writer.begin(path.string(), header(), c.count, c.sumCents));
        if (c.addError != nullptr) {
            EXPECT_FALSE(writer.add(c.transfer));
            EXPECT_NE(writer.error().find(c.addError), std::string::npos) << writer.error();
            // A refused transfer writes nothing: the file can still be finished.
            if (c.endError == nullptr) {
                // A replacement of the same size keeps the file at the announced 1 transfer of 100
                // cents, so end succeeds.
                ASSERT_TRUE(writer.add(transfer(100))) << writer.error();
            }
        } else {
            ASSERT_TRUE(writer.add(c.transfer)) << writer.error();
        }
        if (c.endError == nullptr) {
            EXPECT_TRUE(writer.end()) << writer.error();
        } else {
            EXPECT_FALSE(writer.end());
            // end compares the transfers actually added with the count and sum given to begin, and
            // reports both in euros with a decimal comma.
            EXPECT_NE(writer.error().find(c.endError), std::string::npos) << writer.error();
        }
    }
}

TEST_F(SepaFileTest, RefusesAHeaderTheFileCannotHold)
{
    struct Case
    {
        const char* what;
        FileHeader header;
        int64_t count;
        const char* error;
    };
    // A leap day in a year without one; the error quotes the date as day.month.year.
    FileHeader february = header();
    february.executionMonth = 2;
    february.executionDay = 29;
    FileHeader foreignDebtor = header();
    foreignDebtor.debtor.iban = "TR330006100519786457841326";
    FileHeader unnamed = header();
    unnamed.debtor.name = "";
    const Case cases[] = {
        {"no transfers", header(), 0, "mindestens eine"},
        {"29 February 2026", february, 1, "29.2.2026"},
        {"debtor outside SEPA", foreignDebtor, 1, "TR330006100519786457841326"},
        {"no debtor", unnamed, 1, "Auftraggebers fehlt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SepaWriter writer(TARVION_SCHEMA);
        // Each faulty header fails begin, and afterwards add is refused as well.
        EXPECT_FALSE(writer.begin(path.string(), c.header, c.count, 100));
        EXPECT_NE(writer.error().find(c.error), std::string::npos) << writer.error();
        EXPECT_FALSE(writer.add(transfer(100)));
    }
}

TEST_F(SepaFileTest, NamesTheLineOfTheFirstSchemaError)
{
    // The creation time is the one value the writer passes on unchecked.
    FileHeader german = header();
    german.creationDateTime = "13.12.2026 10:15";
    SepaWriter writer(TARVION_SCHEMA);
    ASSERT_TRUE(writer.begin(path.string(), german, 1, 100));
    ASSERT_TRUE(writer.add(transfer(100)));
    EXPECT_FALSE(writer.end());
    EXPECT_NE(writer.error().find("Zeile 6: Element 'CreDtTm': '13.12.2026 10:15'"),
              std::string::npos)
        << writer.error();

    struct Case
    {
        std::string content, error;
    };
    // A Document outside the namespace fails the schema at its own line. The unclosed element is
    // not well-formed XML, and that error is also given with its line.
    const Case cases[] = {
        {"<?xml version=\"1.0\"?>\n<Document/>\n", "Zeile 2: Element 'Document': No matching"},
        {"<?xml version=\"1.0\"?>\n<Document "
         "xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.09\">\n<CstmrCdtTrfInitn>\n"
         "</Document>\n",
         "Zeile 4: "},
    };
    for (const Case& c : cases) {
        // The temporary stream is closed at the end of the statement, before validation reads the
        // file.
        std::ofstream(path) << c.content;
        const std::string error = validationError(path.string(), TARVION_SCHEMA);
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
    }
}

TEST(BankText, SpellsEveryCharacterInTheBanksSet)
{
    struct Case
    {
        std::string input, text, identifier;
    };
    // Identifiers spell umlauts as ae, oe, ue and ss, and turn & % $ * into +, Proz, USD and '.'.
    // Both forms transliterate other Latin, Cyrillic and Greek letters, map quotes, dashes and
    // symbols to allowed characters, collapse whitespace, and give '.' for what cannot be spelled,
    // including a broken byte.
    const Case cases[] = {
        {"Müller & Söhne", "Müller & Söhne", "Mueller + Soehne"},
        {"ÄRGER Ärger Straße 3%", "ÄRGER Ärger Straße 3%", "AERGER Aerger Strasse 3Proz"},
        {"u\xCC\x88"
         "ber",
         "über", "ueber"}, // decomposed umlaut
        {"René Smørrebrød Ştefan Țară Dvořák", "Rene Smorrebrod Stefan Tara Dvorak",
         "Rene Smorrebrod Stefan Tara Dvorak"},
        {"Łódź Ærø ÆRØ Þór ẞ", "Lodz Aero AERO Thor SS", "Lodz Aero AERO Thor SS"},
        {"Шмидт ЩУКИН Θεσσαλονίκη", "Shmidt SHCHUKIN Thessaloniki", "Shmidt SHCHUKIN Thessaloniki"},
        {"„Zitat“ – Teil…", "'Zitat' - Teil...", "'Zitat' - Teil..."},
        {"§ 3 @ € #5 x=1; y! <a> [b] {c} a_b", "Par. 3 (at) EUR Nr.5 x:1, y. (a) (b) (c) a-b",
         "Par. 3 (at) EUR Nr.5 x:1, y. (a) (b) (c) a-b"},
        {"Preis 5$ *", "Preis 5$ *", "Preis 5USD ."},
        {"中文 😀 ❤️", ".. . .", ".. . ."},
        {"\t a\tb\r\n  c \n", "a b c", "a b c"},
        {"a\xFF"
         "b",
         "a.b", "a.b"}, // a broken byte
    };
    // The text set adds & * $ % to the identifier set; umlauts and ß are also allowed in text.
    const std::regex textSet("[A-Za-z0-9 ':?,\\-(+.)/&*$%]*");
    const std::regex identifierSet("[A-Za-z0-9 ':?,\\-(+.)/]*");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(bankText(c.input, 140), c.text);
        EXPECT_EQ(bankIdentifier(c.input, 140), c.identifier);
        // Each of these is two bytes in UTF-8 and std::regex matches bytes, so each is first
        // replaced by one ASCII letter.
        std::string withoutUmlauts = c.text;
        for (const char* umlaut : {"ä", "ö", "ü", "Ä", "Ö", "Ü", "ß"}) {
            for (auto at = withoutUmlauts.find(umlaut); at != std::string::npos;
                 at = withoutUmlauts.find(umlaut))
                withoutUmlauts.replace(at, 2, "a");
        }
        EXPECT_TRUE(std::regex_match(withoutUmlauts, textSet));
        EXPECT_TRUE(std::regex_match(c.identifier, identifierSet));
    }
}

TEST(BankText, CutsAfterTheLastWholeCharacter)
{
    // Limits count characters, not bytes: "Mü" is three bytes. The identifier "Mue" is cut to
    // "Mu", and an expansion such as the ellipsis into three dots is cut as well.
    EXPECT_EQ(bankText("Müller", 2), "Mü");
    EXPECT_EQ(bankText("äöüß", 3), "äöü");
    EXPECT_EQ(bankIdentifier("Müller", 2), "Mu");
    EXPECT_EQ(bankText("ab  cd", 3), "ab"); // no blank left at the end
    EXPECT_EQ(bankText("…", 2), "..");
    EXPECT_EQ(bankText("abc", 0), "");
}

TEST(GermanIban, BuildsTheIbanOfBankCodeAndAccount)
{
    struct Case
    {
        uint64_t bankCode, account;
        std::string iban;
    };
    // The bank code must have eight digits and the account must be between 1 and ten digits,
    // padded with zeros to ten; anything else gives an empty string.
    const Case cases[] = {
        {37040044, 532013000, "DE89370400440532013000"},
        {12030000, 202051, "DE02120300000000202051"},
        {10000000, 1, "DE50100000000000000001"},
        {99999999, 9999999999, "DE85999999999999999999"},
        {9999999, 532013000, ""},
        {100000000, 532013000, ""},
        {37040044, 0, ""},
        {37040044, 10000000000, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(germanIban(c.bankCode, c.account), c.iban) << c.bankCode << " " << c.account;
}

TEST(SepaCountries, KnowsTheSchemesCountriesAndTerritories)
{
    // The list includes countries outside the EU and territories with their own codes.
    for (const char* code : {"DE", "AT", "GB", "CH", "MC", "SM", "VA", "AD", "AL", "MD", "ME",
                             "MK", "RS", "AX", "GF", "PM", "GI", "GG", "JE", "IM", "YT"})
        EXPECT_TRUE(isSepaCountry(code)) << code;
    // Only exact two-letter uppercase codes of members count; lowercase, empty and three-letter
    // codes are refused along with non-members.
    for (const char* code : {"TR", "US", "UA", "BA", "de", "", "DEU"})
        EXPECT_FALSE(isSepaCountry(code)) << code;
}

} // namespace
} // namespace sepa
