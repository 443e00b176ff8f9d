/*
 * Runs the SEPA path of the file-creation workflow end to end in a fixture data directory. Each
 * test fills the store through WorkflowFixture and runs the workflow with a RecordingUi that
 * answers the file dialog. It then checks the outcome, what the UI was told, the settings table
 * and the written file. The file is checked twice: against the copied schema through
 * sepa::validationError, and through parse, which flattens the XML into path-to-text maps so whole
 * headers and transactions compare as maps. init gives each test a fresh directory and cleanup
 * removes it, so tests share no state.
 */
#include "WorkflowFixture.h"
#include "filecreation/CreateFileWorkflow.h"
#include "filecreation/OrderingPartyIban.h"
#include "sepa/SepaWriter.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>
#include <map>

namespace {

using Status = filecreation::CreateFileWorkflow::Status;
using Elements = std::map<std::string, std::string>;

// A SEPA file as the bank's parser sees it: the leaves of the group header
// and the payment information by their paths below CstmrCdtTrfInitn
// ("GrpHdr/NbOfTxs"), each transaction's leaves by their paths below
// CdtTrfTxInf; an attribute as "path@name".
struct ParsedFile
{
    Elements header;
    // One map per CdtTrfTxInf element in document order; keys drop the first four levels, so an
    // amount is "Amt/InstdAmt".
    std::vector<Elements> transactions;
    // Set only when the file could not be opened or the reader met malformed XML; tests compare it
    // with an empty string first, so a broken file fails there rather than at a missing key.
    QString error;
};

// Reads the file as a stream and keeps the open element names in path; text seen since the last
// start tag belongs to the innermost element and is stored when that element ends, so only leaves
// with non-blank text reach the maps.
ParsedFile parse(const QString& fileName)
{
    ParsedFile parsed;
    QFile file(fileName);
    // An unopened file is reported through error, with both maps left empty.
    if (!file.open(QIODevice::ReadOnly)) {
        parsed.error = file.errorString();
        return parsed;
    }
    QXmlStreamReader xml(&file);
    QStringList path;
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            path << xml.name().toString();
            text.clear();
            // Depth four with CdtTrfTxInf last (Document/CstmrCdtTrfInitn/PmtInf/CdtTrfTxInf) is a
            // transaction's own start tag; it opens the map that the following leaves and
            // attributes fill until the next transaction starts.
            if (path.size() == 4 && path.back() == QLatin1String("CdtTrfTxInf"))
                parsed.transactions.emplace_back();
            // Each attribute is stored in the current transaction's map under the element's path
            // below CdtTrfTxInf plus "@" and its name, so the currency reads "Amt/InstdAmt@Ccy".
            for (const QXmlStreamAttribute& attribute : xml.attributes())
                parsed.transactions.back()[(path.mid(4).join(QLatin1Char('/')) + QLatin1Char('@') +
                                            attribute.name().toString())
                                               .toStdString()] =
                    attribute.value().toString().toStdString();
        } else if (xml.isCharacters()) {
            // Character data may arrive in several events, so it is appended here and stored only
            // at the end tag.
            text += xml.text();
        } else if (xml.isEndElement()) {
            // Decided before the pop, while path still ends with the closing element: anything
            // below the transaction element goes to the last transaction, everything else to the
            // header.
            const bool inTransaction = path.size() > 4 && path[3] == QLatin1String("CdtTrfTxInf");
            // Blank text is whitespace between child elements, so containers such as GrpHdr get no
            // entry; the stored text itself is not trimmed.
            if (!text.trimmed().isEmpty()) {
                if (inTransaction)
                    parsed.transactions.back()[path.mid(4).join(QLatin1Char('/')).toStdString()] =
                        text.toStdString();
                else
                    parsed.header[path.mid(2).join(QLatin1Char('/')).toStdString()] =
                        text.toStdString();
            }
            // Cleared at every end tag so that a parent's end tag does not store its last child's
            // text again.
            text.clear();
            path.removeLast();
        }
    }
    // A malformed document still returns what was read before the error, with the reader's message
    // in error.
    if (xml.hasError())
        parsed.error = xml.errorString();
    return parsed;
}

} // namespace

// Private inheritance gives the slots the fixture's store, writer, workflow and RecordingUi; QTest
// runs init before and cleanup after each private slot.
class SepaFileTest : public QObject, private WorkflowFixture
{
    Q_OBJECT

private:
    // The schema copy inside the test's data directory, the one the workflow validates against, so
    // a test may edit it without touching the source.
    std::string schema() const
    {
        return dataDirectory() + filecreation::CreateFileWorkflow::kSepaSchema;
    }

    // Edits the current settings record's currency and posts it, so the next run sees the new
    // value.
    void setCurrency(const char* currency)
    {
        m_data->Stamm_tt.edit();
        m_data->Stamm_tt.field("WAEHRUNG").setString(currency);
        m_data->Stamm_tt.post();
    }

    // Maps each marked transfer's name to the remark the check gave it; if a name appears twice,
    // its last remark wins.
    std::map<std::string, std::string> remarksOf(const checking::CheckResult& check) const
    {
        std::map<std::string, std::string> remarks;
        for (const checking::MarkedTransfer& t : check.marked)
            remarks[t.name] = t.remark;
        return remarks;
    }

private slots:
    // The ordering party's name carries umlauts and an ampersand, which the header must show
    // unchanged.
    void init()
    {
        setUpWorkflow(Kind::Sepa);
        setOrderer({{"Name", "Müller & Söhne Großhandel GmbH"}});
    }

    void cleanup() { tearDownWorkflow(); }

    void everyElementTheListFeeds()
    {
        addTransfer("Zander", 200.5, false,
                    {{"Name2", "Ærø Værft"},
                     {"Strasse", "Hauptstraße 1"},
                     {"OrtLand", "50667 Köln"},
                     {"Verwendungszweck1", "Rechnung 4711 vom 1.12.2026, Teil 1"},
                     {"Verwendungszweck2", "Kunde: Café Łódź #12, Lager Süd"},
                     {"Verwendungszweck3", "Überweisung für Lieferung 2026-0815"},
                     {"Verwendungszweck4", "Restbetrag aus Gutschrift Nummer 42"}});
        addTransfer("Ørsted Nordic ApS", 1234.565, false,
                    {{"IBAN", "DK50 0040 0440 1162 43"},
                     {"BIC", "dabadkkk"},
                     {"OrtLand", "København DK"},
                     {"Verwendungszweck1", ""}});
        addTransfer("Klein", 0.5); // below 1 euro: stays out as it does from a DTAZV file
        const auto outcome = create(QStringLiteral("SEPA.xml"));
        QCOMPARE(outcome.status, Status::Created);
        QCOMPARE(m_ui.messages, std::vector<std::string>{});
        QCOMPARE(m_ui.titles, std::vector<std::string>{"SEPA-Datei speichern"});
        QCOMPARE(m_ui.filters, std::vector<std::string>{"XML Datei (*.xml)"});
        // The dialog proposes the default name inside the data directory.
        QCOMPARE(m_ui.proposals, std::vector<std::string>{dataDirectory() + "SEPA.xml"});
        // The count is of written transfers: 2 of the 3, because the 0.50 transfer stays out.
        QCOMPARE(outcome.count, 2);

        const QString file = path(QStringLiteral("SEPA.xml"));
        // Schema validation comes before parsing, so a structural slip shows up as the validator's
        // message.
        QCOMPARE(sepa::validationError(file.toStdString(), schema()), std::string());
        const ParsedFile parsed = parse(file);
        QCOMPARE(parsed.error, QString());
        Elements header = parsed.header;
        const std::string messageId = header["GrpHdr/MsgId"];
        // The message id carries the fixture clock's time to the second followed by eight
        // uppercase hex digits, 31 characters in all; it is checked by pattern and then removed
        // before the map comparison.
        QVERIFY2(QString::fromStdString(messageId).contains(
                     QRegularExpression(QStringLiteral("^TARVION-20261211103000-[0-9A-F]{8}$"))),
                 messageId.c_str());
        header.erase("GrpHdr/MsgId");
        // The payment information id begins with the 31-character message id; whatever follows is
        // not checked here.
        QCOMPARE(header["PmtInf/PmtInfId"].substr(0, 31), messageId);
        header.erase("PmtInf/PmtInfId");
        // The control sums are 200.50 + 1234.565 = 1435.065, rounded to 1435.07, which equals the
        // sum of the rounded amounts; the debtor IBAN and BIC follow from the fixture orderer's
        // bank code and account.
        QCOMPARE(header, (Elements{
                             {"GrpHdr/CreDtTm", "2026-12-11T10:30:00"},
                             {"GrpHdr/NbOfTxs", "2"},
                             {"GrpHdr/CtrlSum", "1435.07"},
                             {"GrpHdr/InitgPty/Nm", "Müller & Söhne Großhandel GmbH"},
                             {"PmtInf/PmtMtd", "TRF"},
                             {"PmtInf/NbOfTxs", "2"},
                             {"PmtInf/CtrlSum", "1435.07"},
                             {"PmtInf/PmtTpInf/SvcLvl/Cd", "SEPA"},
                             {"PmtInf/ReqdExctnDt/Dt", "2026-12-14"},
                             {"PmtInf/Dbtr/Nm", "Müller & Söhne Großhandel GmbH"},
                             {"PmtInf/DbtrAcct/Id/IBAN", "DE89370400440532013000"},
                             {"PmtInf/DbtrAgt/FinInstnId/BICFI", "COBADEFFXXX"},
                             {"PmtInf/ChrgBr", "SLEV"},
                         }));

        QCOMPARE(parsed.transactions.size(), std::size_t(2));
        // The transfers in the order of their entry; the end-to-end id is
        // the transfer's number.
        QCOMPARE(
            parsed.transactions[0],
            (Elements{
                {"PmtId/EndToEndId", "1"},
                {"Amt/InstdAmt", "200.50"},
                {"Amt/InstdAmt@Ccy", "EUR"},
                {"CdtrAgt/FinInstnId/BICFI", "COBADEFFXXX"},
                {"Cdtr/Nm", "Zander Aero Vaerft"},
                {"Cdtr/PstlAdr/StrtNm", "Hauptstraße 1"},
                {"Cdtr/PstlAdr/PstCd", "50667"},
                {"Cdtr/PstlAdr/TwnNm", "Köln"},
                {"Cdtr/PstlAdr/Ctry", "DE"}, // from the IBAN
                {"CdtrAcct/Id/IBAN", "DE89370400440532013000"},
                // The four lines joined, cut to 140 characters.
                {"RmtInf/Ustrd", "Rechnung 4711 vom 1.12.2026, Teil 1 Kunde: Cafe Lodz Nr.12, "
                                 "Lager Süd Überweisung für Lieferung 2026-0815 Restbetrag aus "
                                 "Gutschrift Nummer 4"},
            }));
        // Counted in characters, not UTF-8 bytes: the umlauts and ß kept in the text would make
        // the byte count larger than 140.
        QCOMPARE(QString::fromStdString(parsed.transactions[0].at("RmtInf/Ustrd")).size(), 140);
        // The BIC is uppercased and the IBAN loses its blanks. OrtLand without a postal code gives
        // only town and country. The empty purpose line leaves out RmtInf, and the missing street
        // leaves out StrtNm.
        QCOMPARE(parsed.transactions[1], (Elements{
                                             {"PmtId/EndToEndId", "2"},
                                             {"Amt/InstdAmt", "1234.57"}, // half a cent rounds up
                                             {"Amt/InstdAmt@Ccy", "EUR"},
                                             {"CdtrAgt/FinInstnId/BICFI", "DABADKKK"},
                                             {"Cdtr/Nm", "Orsted Nordic ApS"},
                                             {"Cdtr/PstlAdr/TwnNm", "Kobenhavn"},
                                             {"Cdtr/PstlAdr/Ctry", "DK"},
                                             {"CdtrAcct/Id/IBAN", "DK5000400440116243"},
                                         }));

        // After a successful run the settings hold the count and the unrounded sum of the written
        // transfers, and the transfer table is back on its Name index.
        store::Cursor& settings = m_data->Stamm_tt;
        QCOMPARE(settings.field("ANZAHL").asInteger(), 2);
        QCOMPARE(settings.field("SUMME_EURO").asFloat(), 1435.065);
        QCOMPARE(QString::fromStdString(m_data->Zahlung_tt.indexName()), QStringLiteral("Name"));
        // Both reports are written as PDFs at the paths RecordingUi was given.
        QVERIFY(QFile::exists(m_ui.notePdf));
        QVERIFY(QFile::exists(m_ui.journalPdf));
        // No temporary .partial file remains beside the output.
        QCOMPARE(unfinishedFiles(), QStringList());
    }

    // For each case the orderer's bank code and account are set and the IBAN is either built or
    // entered. The file must then carry that IBAN, plus either the BIC found for the bank code or
    // NOTPROVIDED, and still validate.
    void orderingPartyIbanFromAccountOrAsEntered()
    {
        addTransfer("Meier", 10);
        const struct
        {
            const char* bankCode;
            const char* account;
            const char* entered; // in the settings file, or null
            const char* iban;    // in the file
            const char* bic;
        } cases[] = {
            {"37040044", "1234567890", nullptr, "DE14370400441234567890", "COBADEFFXXX"},
            {"10000000", "42", nullptr, "DE10100000000000000042", "MARKDEF1100"},
            // A bank whose IBANs leave the rule: the one entered wins.
            {"37040044", "532013000", "de75 5001 0517 9876 5432 10", "DE75500105179876543210",
             "COBADEFFXXX"},
            // A bank code the directory does not know: no BIC.
            {"50010517", "9876543210", nullptr, "DE75500105179876543210", nullptr},
        };
        const std::string ini = dataDirectory() + "VIZUZAR.INI";
        for (const auto& c : cases) {
            setOrderer({{"BLZ", c.bankCode}, {"KontoNr", c.account}});
            std::string error;
            // An empty entry asks for the IBAN built from bank code and account; an entered one
            // ends up uppercased and without blanks, as the third case shows. The call must
            // succeed in every case.
            QVERIFY(filecreation::enterOrderingPartyIban(m_data->Auftrag_tt, ini,
                                                         c.entered ? c.entered : "", false, error));
            // Every case overwrites the same konto.xml, so the file read below belongs to this
            // case.
            QCOMPARE(create(QStringLiteral("konto.xml")).status, Status::Created);
            const ParsedFile parsed = parse(path(QStringLiteral("konto.xml")));
            QCOMPARE(parsed.header.at("PmtInf/DbtrAcct/Id/IBAN"), std::string(c.iban));
            if (c.bic)
                QCOMPARE(parsed.header.at("PmtInf/DbtrAgt/FinInstnId/BICFI"), std::string(c.bic));
            else
                QCOMPARE(parsed.header.at("PmtInf/DbtrAgt/FinInstnId/Othr/Id"),
                         std::string("NOTPROVIDED"));
            QCOMPARE(
                sepa::validationError(path(QStringLiteral("konto.xml")).toStdString(), schema()),
                std::string());
        }

        // An entry that is no IBAN is refused and the built one stays.
        const std::pair<const char*, const char*> refused[] = {
            {"DE00 5001 0517 9876 5432 10",
             "„DE00 5001 0517 9876 5432 10“ ist keine IBAN: die Prüfziffern stimmen nicht."},
            {"DE75-5001", "„DE75-5001“ ist keine IBAN."},
        };
        // Each malformed entry returns false with its German message, and the IBAN in force stays
        // the one the last case above left.
        for (const auto& [entered, message] : refused) {
            std::string error;
            QVERIFY(!filecreation::enterOrderingPartyIban(m_data->Auftrag_tt, ini, entered, false,
                                                          error));
            QCOMPARE(error, std::string(message));
            QCOMPARE(filecreation::orderingPartyIban(m_data->Auftrag_tt, ini),
                     std::string("DE75500105179876543210"));
        }
    }

    // Transfers outside SEPA or with a bad IBAN are marked with a remark and left out while the
    // rest is written. A non-euro currency leaves nothing, so no file is written. The DTAZV check
    // ignores SEPA rules.
    void transfersSepaCannotCarryAreLeftOutWithTheReason()
    {
        addTransfer("Ankara", 100, false, {{"IBAN", "TR330006100519786457841326"}});
        addTransfer("Falsch", 100, false,
                    {{"IBAN", "DE00370400440532013000"}}); // marked for its IBAN
        addTransfer("Wien", 50, false, {{"IBAN", "AT611904300234573201"}, {"BIC", "BKAUATWW"}});
        const auto outcome = create(QStringLiteral("sepa.xml"));
        QCOMPARE(outcome.status, Status::Created);
        // Only the Austrian transfer is written: the Turkish IBAN lies outside SEPA, and the
        // German one fails its check digits.
        QCOMPARE(outcome.count, 1);
        QCOMPARE(remarksOf(outcome.check), (std::map<std::string, std::string>{
                                               {"Ankara", " < keine SEPA-Zahlung: IBAN aus TR > "},
                                               {"Falsch", " < IBAN falsch > "}}));
        // notSepa counts only the transfer left out for lying outside SEPA; the one with a wrong
        // IBAN is marked but not counted there.
        QCOMPARE(outcome.check.notSepa, 1);
        QCOMPARE(outcome.check.mSepa.text, std::string("1 ( wird nicht ausgeführt )"));
        QVERIFY(outcome.check.sepa);
        const ParsedFile parsed = parse(path(QStringLiteral("sepa.xml")));
        QCOMPARE(parsed.transactions.size(), std::size_t(1));
        QCOMPARE(parsed.transactions[0].at("CdtrAcct/Id/IBAN"),
                 std::string("AT611904300234573201"));

        // An order currency other than euro leaves every transfer out, and
        // a file without one is no SEPA file: nothing is written.
        setCurrency("USD");
        // Removed first, so the existence check below shows that this run wrote nothing.
        QFile::remove(path(QStringLiteral("sepa.xml")));
        // The second argument switches the workflow's own messages and remarks to English, while
        // the detail text checked below is still German.
        const auto dollars = create(QStringLiteral("sepa.xml"), true);
        QCOMPARE(dollars.status, Status::Failed);
        // With USD as the order currency all three transfers count as not SEPA, leaving none to
        // write.
        QCOMPARE(dollars.check.notSepa, 3);
        QCOMPARE(remarksOf(dollars.check).at("Wien"),
                 std::string(" < no SEPA payment: currency USD > "));
        QCOMPARE(m_ui.messages.back(), std::string("SEPA XML file cannot be provided !"));
        QCOMPARE(m_ui.details.back(),
                 std::string("Die Datei muss mindestens eine Überweisung enthalten."));
        QVERIFY(!QFile::exists(path(QStringLiteral("sepa.xml"))));
        QCOMPARE(unfinishedFiles(), QStringList());

        // The check for a DTAZV file knows nothing of SEPA.
        setCurrency("EUR");
        // Built without a file kind, unlike the fixture's workflow, and given its file through
        // m_ui directly instead of create.
        filecreation::CreateFileWorkflow dtazv(*m_data, *m_writer, dataDirectory());
        m_ui.file = path(QStringLiteral("DTAZV")).toStdString();
        const auto plain = dtazv.run(m_ui, false);
        // The DTAZV run reports no SEPA check at all: sepa is false and no transfer is counted as
        // outside SEPA.
        QCOMPARE(plain.count, 2);
        QVERIFY(!plain.check.sepa);
        QCOMPARE(plain.check.notSepa, 0);
    }

    // Both a refused check and a cancelled dialog end the run before anything touches an existing
    // file of the chosen name.
    void refusalAndCancelWriteNothing()
    {
        addTransfer("Meier", 10);
        QFile existing(path(QStringLiteral("bleibt.xml")));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("alt");
        existing.close();
        // An empty orderer name gets the run refused. The check certificate is shown once, and the
        // file dialog never opens, so no proposal is recorded.
        setOrderer({{"Name", ""}});
        QCOMPARE(create(QStringLiteral("bleibt.xml")).status, Status::Refused);
        QCOMPARE(m_ui.messages.back(),
                 std::string("Aufgrund schwerwiegender Mängel im Datenbestand kann die DTAZV "
                             "Dateí nicht erstellt werden !"));
        QCOMPARE(m_ui.certificates, 1);
        QVERIFY(m_ui.proposals.empty());

        setOrderer({{"Name", "Muster GmbH"}});
        // With no file answer the dialog counts as cancelled.
        m_ui.file.reset();
        QCOMPARE(m_workflow->run(m_ui, false).status, Status::Cancelled);
        QFile kept(path(QStringLiteral("bleibt.xml")));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The earlier content survives both runs byte for byte.
        QCOMPARE(kept.readAll(), QByteArray("alt"));
        QCOMPARE(unfinishedFiles(), QStringList());
    }

    void fileThatDoesNotValidateNeverTakesTheChosenName()
    {
        // A schema that allows another charge bearer only: the file written
        // is sound, and still it must not reach the chosen name.
        QFile file(QString::fromStdString(schema()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        // Guards the edit: without this text, replace would change nothing and the test would pass
        // for the wrong reason.
        QVERIFY(text.contains("<xs:enumeration value=\"SLEV\">"));
        text.replace("<xs:enumeration value=\"SLEV\">", "<xs:enumeration value=\"DEBT\">");
        // Overwrites the copy in the data directory, which is the schema this run validates
        // against.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();

        addTransfer("Meier", 10);
        QFile existing(path(QStringLiteral("alt.xml")));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("alt");
        existing.close();
        // The writer's own checks pass; only validation of the finished file against the altered
        // schema fails.
        const auto outcome = create(QStringLiteral("alt.xml"));
        QCOMPARE(outcome.status, Status::Failed);
        QCOMPARE(m_ui.messages.back(), std::string("SEPA-XML-Datei konnte nicht erstellt werden. "
                                                   "Bitte prüfen Sie Ihren Datenbestand !"));
        const QString detail = QString::fromStdString(m_ui.details.back());
        // The detail carries the validator's first error with its line number, here naming the
        // ChrgBr element.
        QVERIFY2(detail.startsWith(QStringLiteral("Die SEPA-Datei entspricht nicht dem Schema der "
                                                  "Banken. Zeile ")) &&
                     detail.contains(QStringLiteral("'ChrgBr'")),
                 qPrintable(detail));
        QFile kept(path(QStringLiteral("alt.xml")));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // A file that fails validation never replaces the existing one. No .partial is left, no
        // note report is made, and the settings' count stays 0.
        QCOMPARE(kept.readAll(), QByteArray("alt"));
        QCOMPARE(unfinishedFiles(), QStringList());
        QVERIFY(!QFile::exists(m_ui.notePdf));
        QCOMPARE(m_data->Stamm_tt.field("ANZAHL").asInteger(), 0);
    }
};

// Generates main, which runs each private slot of SepaFileTest as a test.
QTEST_MAIN(SepaFileTest)
#include "SepaFileTest.moc"
