/*
 * Tests the printing of the accompanying note and the journal, plus the report engine's sums and
 * number formats. Each test renders a PDF into one temporary directory. readPdf then reads it back
 * into words with boxes in millimetres, and the test checks captions, values, column positions,
 * paging and error messages. init runs before every test: it rebuilds empty tables, copies fresh
 * templates and writes one Auftrag record and the Stamm values. Tests that need transfers add them
 * with addTransfers, and cleanup closes the store.
 */
#include "filecreation/Reports.h"

#include "TableFiles.h"
#include "filecreation/DisplayFormat.h"
#include "filecreation/Report.h"
#include "filecreation/ReportError.h"
#include "filecreation/ReportPipeline.h"
#include "store/PaymentStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <poppler/qt6/poppler-qt6.h>
#include <stdexcept>
#include <utility>

namespace {

// A rendered PDF read back: each page's words with their places in millimetres.
struct Word
{
    QString text;
    // Bounding box in millimetres, converted from Poppler's point coordinates; y grows downward
    // from the top of the page.
    QRectF mm;
};

struct Pdf
{
    std::vector<std::vector<Word>> pages;

    // Joins words in Poppler's text order with single spaces, so a multi-word caption matches only
    // when its words come out consecutively. at() throws for a page that does not exist.
    QString pageText(int page) const
    {
        QStringList words;
        for (const Word& w : pages.at(static_cast<std::size_t>(page)))
            words << w.text;
        return words.join(QLatin1Char(' '));
    }
    QString allText() const
    {
        QStringList texts;
        for (std::size_t p = 0; p < pages.size(); ++p)
            texts << pageText(static_cast<int>(p));
        return texts.join(QLatin1Char(' '));
    }
    // The first word with this text at least `below` millimetres from the top.
    const Word* find(int page, const QString& text, double below = 0) const
    {
        for (const Word& w : pages.at(static_cast<std::size_t>(page))) {
            if (w.text == text && w.mm.y() >= below)
                return &w;
        }
        return nullptr;
    }
};

// A file Poppler cannot load yields a Pdf with no pages, so page-count checks fail and pageText(0)
// throws.
Pdf readPdf(const QString& path)
{
    Pdf pdf;
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document)
        return pdf;
    for (int i = 0; i < document->numPages(); ++i) {
        const std::unique_ptr<Poppler::Page> page = document->page(i);
        std::vector<Word> words;
        // 72 points make one inch, or 25.4 mm, so 1 pt ≈ 0.3528 mm; a box at x = 72 pt lands at
        // 25.4 mm.
        constexpr double mmPerPoint = 25.4 / 72.0;
        for (const auto& box : page->textList()) {
            const QRectF b = box->boundingBox();
            words.push_back({box->text(), QRectF(b.x() * mmPerPoint, b.y() * mmPerPoint,
                                                 b.width() * mmPerPoint, b.height() * mmPerPoint)});
        }
        pdf.pages.push_back(std::move(words));
    }
    return pdf;
}

// 99,999 amounts of 5005.6447 and one of 5008.49: 500564472.8453 in all, but
// 500564472.84468 when added as binary fractions.
class AmountPipeline final : public filecreation::ReportPipeline
{
public:
    int recordCount() const override { return 100000; }
    store::Value value(int record, const QString&) const override
    {
        // Record 0 differs so the sum is not a plain multiple of one value.
        return record == 0 ? 5008.49 : 5005.6447;
    }
    // Every field, whatever its name, reports as currency.
    store::FieldType type(const QString&) const override { return store::FieldType::Currency; }
};

} // namespace

class ReportsTest : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests; init deletes and rewrites the table and template files in it before
    // each one.
    QTemporaryDir m_dir;
    std::unique_ptr<store::PaymentStore> m_data;

    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Trailing slash included, as pointAt and the print functions receive it.
    QString dataDirectory() const { return m_dir.path() + QLatin1Char('/'); }

    // Appends `count` transfers named in descending order: with count 6, row 0 is "Lieferant 006"
    // and row 5 is "Lieferant 001". When markEvery > 0, each row whose index is divisible by
    // markEvery gets PRUEFEN true and a Hinweis text; markEvery 0 marks none.
    void addTransfers(int count, int markEvery)
    {
        store::Cursor& z = m_data->Zahlung_tt;
        for (int i = 0; i < count; ++i) {
            z.append();
            // Width 3, base 10, zero-filled, so names sort the same way as text and as numbers.
            z.field("Name").setString(QStringLiteral("Lieferant %1")
                                          .arg(count - i, 3, 10, QLatin1Char('0'))
                                          .toStdString());
            z.field("BIC").setString("COBADEFFXXX");
            z.field("IBAN").setString("DE89370400440532013000");
            z.field("BETRAG").setFloat(1000.25);
            z.field("Verwendungszweck1").setString("Rechnung " + std::to_string(i));
            z.field("PRUEFEN").setBoolean(markEvery > 0 && i % markEvery == 0);
            z.field("Hinweis").setString(markEvery > 0 && i % markEvery == 0 ? " < IBAN falsch > "
                                                                             : "");
            z.post();
        }
        // Set after all appends, so the cursor ends up ordered by name rather than by insertion.
        z.setIndexName("Name");
    }

private slots:
    void init()
    {
        // The expected texts below use German separators and dates, e.g. "1.234,56" and
        // "11.12.2026"; fixing the default locale here keeps them independent of the machine.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        for (const store::TableDef* table : store::allTables())
            QFile::remove(path(QString::fromStdString(table->fileName)));
        m_data.reset();
        tablegen::createEmptyTables(m_dir.path().toStdString(), true);
        // The templates are copied afresh each time because
        // brokenTemplateNamesTheFileAndTheFilterGoesOff overwrites or deletes the journal
        // template.
        for (const char* name : {filecreation::kNoteTemplate, filecreation::kJournalTemplate}) {
            QFile::remove(path(QLatin1String(name)));
            QVERIFY(QFile::copy(QStringLiteral(TARVION_DATA_SOURCE) + QLatin1Char('/') +
                                    QLatin1String(name),
                                path(QLatin1String(name))));
        }
        m_data = std::make_unique<store::PaymentStore>();
        m_data->pointAt(dataDirectory().toStdString());
        m_data->openAll();
        // One Auftrag record; its name, account and bank values are what the note test looks for.
        store::Cursor& a = m_data->Auftrag_tt;
        a.append();
        a.field("Name").setString("Muster GmbH");
        a.field("Name1").setString("Buchhaltung");
        a.field("Strasse").setString("Hauptstraße 1");
        a.field("Ort").setString("80331 München");
        a.field("KontoNr").setFloat(532013000);
        a.field("BLZ").setFloat(37040044);
        a.field("Bundesbankmeldung").setBoolean(true);
        a.post();
        store::Cursor& s = m_data->Stamm_tt;
        // Edits the current Stamm record in place rather than appending one; the ISO dates are
        // expected back as "11.12.2026" and "14.12.2026".
        s.edit();
        s.field("Erstelldatum").setString("2026-12-11");
        s.field("Ausfuehrungstermin").setString("2026-12-14");
        s.field("ANZAHL").setFloat(3);
        s.field("SUMME_EURO").setFloat(1234.56);
        s.post();
    }

    void cleanup() { m_data.reset(); }

    void noteShowsEveryCaptionBesideItsValue()
    {
        // Each language writes to the same note.pdf, so the second pass overwrites the first.
        for (const bool english : {false, true}) {
            const QString pdf = path(QStringLiteral("note.pdf"));
            filecreation::PdfOutput output(pdf);
            filecreation::printAccompanyingNote(*m_data, dataDirectory(), english, output);
            const Pdf read = readPdf(pdf);
            // The note must fit on one page in both languages.
            QCOMPARE(read.pages.size(), std::size_t(1));
            const QString text = read.allText();
            const QStringList captions =
                english
                    ? QStringList{QStringLiteral("Corollary note"),
                                  QStringLiteral("Number of transactions"),
                                  QStringLiteral("Total amount from"),
                                  QStringLiteral("Company, Signature(s)"), QStringLiteral("Name 1")}
                    : QStringList{
                          QStringLiteral("Begleitzettel - Belegloser Datenträgeraustausch DTAZV"),
                          QStringLiteral("Anzahl der Datensätze T"),
                          QStringLiteral("Summe der Beträge über"),
                          QStringLiteral("Firma, Unterschrift(en)"), QStringLiteral("Name 1")};
            for (const QString& caption : captions)
                QVERIFY2(text.contains(caption),
                         qPrintable(caption + QStringLiteral(" in ") + text));
            for (const char* value : {"Muster GmbH", "532013000", "37040044", "1.234,56",
                                      "11.12.2026", "14.12.2026", "EUR", "80331 München"})
                QVERIFY2(text.contains(QString::fromUtf8(value)), value);
            // The German title word appears only in the German note and never in the English one.
            QCOMPARE(text.contains(QStringLiteral("Begleitzettel")), !english);
        }
    }

    void reportsOfASepaFileNameIt()
    {
        const auto sepa = filecreation::PaymentFile::Sepa;
        for (const bool english : {false, true}) {
            const QString note = path(QStringLiteral("note.pdf"));
            const QString journal = path(QStringLiteral("journal.pdf"));
            filecreation::PdfOutput noteOutput(note), journalOutput(journal);
            filecreation::printAccompanyingNote(*m_data, dataDirectory(), english, noteOutput,
                                                sepa);
            // Both reports get the SEPA variant, and no DTAZV wording may appear in either.
            filecreation::printJournal(*m_data, dataDirectory(), english, journalOutput, sepa);
            const QString text = readPdf(note).allText() + readPdf(journal).allText();
            const QStringList captions =
                english
                    ? QStringList{QStringLiteral("Corollary note - SEPA credit transfers (XML)"),
                                  QStringLiteral("Number of transfers"),
                                  QStringLiteral("SEPA - Journal")}
                    : QStringList{QStringLiteral("Begleitzettel - SEPA-Überweisungen (XML)"),
                                  QStringLiteral("Sammelauftrag für SEPA-Überweisungen"),
                                  QStringLiteral("Anzahl der Überweisungen"),
                                  QStringLiteral("SEPA - Protokoll")};
            for (const QString& caption : captions)
                QVERIFY2(text.contains(caption),
                         qPrintable(caption + QStringLiteral(" in ") + text));
            QVERIFY2(!text.contains(QStringLiteral("DTAZV")), qPrintable(text));
        }
    }

    void journalListsTheUnmarkedTransfersByName()
    {
        // With 6 rows, rows 0 and 3 are named 006 and 003.
        addTransfers(6, 3); // rows 0 and 3 are marked
        const QString pdf = path(QStringLiteral("journal.pdf"));
        filecreation::PdfOutput output(pdf);
        filecreation::printJournal(*m_data, dataDirectory(), false, output);
        // Printing must lift any filter it set, so all 6 records stay visible afterwards.
        QVERIFY(!m_data->Zahlung_tt.isFiltered());
        QCOMPARE(m_data->Zahlung_tt.recordCount(), 6);

        const Pdf read = readPdf(pdf);
        QCOMPARE(read.pages.size(), std::size_t(1));
        const QString text = read.pageText(0);
        QVERIFY(text.contains(QStringLiteral("DTAZV - Protokoll")));
        // Inserted as Lieferant 006 ... 001; 006 and 003 are marked.
        const QStringList listed{QStringLiteral("001"), QStringLiteral("002"),
                                 QStringLiteral("004"), QStringLiteral("005")};
        // Each listed number must stand lower than the one before, which proves the rows are
        // printed in name order, not insertion order.
        double lastY = 0;
        for (const QString& number : listed) {
            const Word* word = read.find(0, number);
            QVERIFY2(word, qPrintable(number));
            QVERIFY(word->mm.y() > lastY);
            lastY = word->mm.y();
        }
        QVERIFY(!read.find(0, QStringLiteral("003")));
        QVERIFY(!read.find(0, QStringLiteral("006")));
        QVERIFY(!text.contains(QStringLiteral("IBAN falsch")));
        QVERIFY(text.contains(QStringLiteral("Anzahl 4")));
        // Four unmarked rows of 1000.25 each make 4001.00, printed as "4.001,00".
        QVERIFY2(text.contains(QStringLiteral("4.001,00")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("€")));
    }

    void journalColumnsStandWhereTheLayoutPutsThem()
    {
        addTransfers(1, 0);
        const QString pdf = path(QStringLiteral("journal.pdf"));
        filecreation::PdfOutput output(pdf);
        filecreation::printJournal(*m_data, dataDirectory(), true, output);
        const Pdf read = readPdf(pdf);
        // Every expected x is measured from this page margin, with 1 mm tolerance; right-aligned
        // items compare the right edge, e.g. Amount at 6.35 + 115.2 + 10.5 = 132.05 mm.
        const double margin = 6.35;
        const struct
        {
            const char* word;
            double x; // left edge, or right edge for right-aligned items
            bool right;
        } expected[] = {
            {"IBAN", 15.6, false},
            {"Name", 57.7, false},
            {"Amount", 115.2 + 10.5, true},
            {"Notice", 219.9, false},
            {"COBADEFFXXX", 1.3, false},
            {"DE89370400440532013000", 15.6, false},
            {"1.000,25", 104.0 + 21.7, true},
            {"Applicant", 1.3, false},
            {"Muster", 22.5, false},
            {"532013000", 116.2, false},
        };
        for (const auto& e : expected) {
            // Column headings and rows stand below the title band.
            const double below = std::string_view(e.word) == "Name" ? margin + 56.6 : 0;
            const Word* word = read.find(0, QString::fromUtf8(e.word), below);
            QVERIFY2(word, e.word);
            const double x = e.right ? word->mm.right() : word->mm.left();
            QVERIFY2(std::abs(x - (margin + e.x)) < 1.0,
                     qPrintable(QStringLiteral("%1 at %2 mm").arg(QLatin1String(e.word)).arg(x)));
        }
        QCOMPARE(read.pages.size(), std::size_t(1));
        QVERIFY(read.pageText(0).contains(QStringLiteral("Page 1")));
    }

    void journalPrintsWholeBicAndIban()
    {
        // The widest letters, W and M, wherever the formats allow letters.
        const QString bic = QStringLiteral("WMWMWMWMWMW");
        const QString iban = QStringLiteral("MW00WMWMWMWMWMWMWMWMWMWMWMWMWMWMWM");
        // 11 and 34 are the longest BIC and IBAN the formats allow.
        QCOMPARE(bic.size(), 11);
        QCOMPARE(iban.size(), 34);
        addTransfers(1, 0);
        store::Cursor& z = m_data->Zahlung_tt;
        z.first();
        z.edit();
        z.field("BIC").setString(bic.toStdString());
        z.field("IBAN").setString(iban.toStdString());
        z.post();
        const QString pdf = path(QStringLiteral("journal.pdf"));
        filecreation::PdfOutput output(pdf);
        filecreation::printJournal(*m_data, dataDirectory(), false, output);
        const Pdf read = readPdf(pdf);

        const Word* bicWord = read.find(0, bic);
        const Word* ibanWord = read.find(0, iban);
        // Only "Lieferant" at least 6.35 + 56.6 + 12.4 = 75.35 mm from the top counts.
        const Word* nameWord = read.find(0, QStringLiteral("Lieferant"), 6.35 + 56.6 + 12.4);
        QVERIFY2(bicWord && ibanWord && nameWord, qPrintable(read.pageText(0)));
        // Each stands inside its own item, so nothing of it is cut, and the
        // items do not reach into each other or into the name.
        const filecreation::ReportTemplate layout =
            filecreation::ReportTemplate::load(path(QLatin1String(filecreation::kJournalTemplate)));
        // Looks the item up in the journal template's detail band and throws runtime_error with
        // the field name when it is absent.
        const auto itemOf = [&](const char* field) -> const filecreation::ReportItem& {
            for (const filecreation::ReportItem& item : layout.detail.items) {
                if (item.field == QLatin1String(field))
                    return item;
            }
            throw std::runtime_error(field);
        };
        const double margin = 6.35;
        for (const auto& [word, field] : {std::pair{bicWord, "BIC"}, std::pair{ibanWord, "IBAN"}}) {
            const filecreation::ReportItem& item = itemOf(field);
            // The printed word must lie within its item's box, allowing 0.1 mm either side.
            QVERIFY2(word->mm.left() >= margin + item.x - 0.1 &&
                         word->mm.right() <= margin + item.x + item.width + 0.1,
                     qPrintable(QStringLiteral("%1 from %2 to %3 mm")
                                    .arg(QLatin1String(field))
                                    .arg(word->mm.left())
                                    .arg(word->mm.right())));
        }
        // The layout itself must keep BIC, IBAN and Name items from overlapping, as well as the
        // printed words.
        QVERIFY(itemOf("BIC").x + itemOf("BIC").width <= itemOf("IBAN").x);
        QVERIFY(itemOf("IBAN").x + itemOf("IBAN").width <= itemOf("Name").x);
        QVERIFY(bicWord->mm.right() < ibanWord->mm.left());
        QVERIFY(ibanWord->mm.right() < nameWord->mm.left());
        // The headings stand over their columns.
        const Word* ibanHeading = read.find(0, QStringLiteral("IBAN"));
        QVERIFY(ibanHeading);
        QVERIFY2(std::abs(ibanHeading->mm.left() - ibanWord->mm.left()) < 1.0,
                 qPrintable(QString::number(ibanHeading->mm.left())));
    }

    // Uses a minimal template with only a summary band summing BETRAG, bound to AmountPipeline
    // under "ppDBPipeline1". The exact total 500564472.8453 rounds to ",85", while the
    // binary-fraction total 500564472.84468 would round to ",84", so only exact addition passes.
    void sumOfAmountsIsExact()
    {
        QFile file(path(QStringLiteral("summe.rtm")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{ \"bands\": { \"summary\": { \"height\": 10, \"items\": [ { \"type\": "
                   "\"sum\", \"field\": \"BETRAG\", \"x\": 0, \"y\": 0, \"width\": 80, "
                   "\"format\": \"#,0.00\" } ] } } }");
        file.close();
        const AmountPipeline amounts;
        filecreation::Report report;
        report.load(file.fileName());
        report.setPipeline(QStringLiteral("ppDBPipeline1"), &amounts);
        const QString pdf = path(QStringLiteral("summe.pdf"));
        report.writePdf(pdf);
        const QString text = readPdf(pdf).allText();
        // The whole document text must be exactly the formatted sum, since the template has
        // nothing else to print.
        QVERIFY2(text == QStringLiteral("500.564.472,85"), qPrintable(text));
    }

    void longJournalRepeatsHeaderAndFooter()
    {
        // 300 rows cannot fit on one page; the test requires at least 7 pages.
        addTransfers(300, 0);
        const QString pdf = path(QStringLiteral("journal.pdf"));
        filecreation::PdfOutput output(pdf);
        filecreation::printJournal(*m_data, dataDirectory(), false, output);
        const Pdf read = readPdf(pdf);
        QVERIFY(read.pages.size() >= 7);
        int details = 0;
        for (std::size_t p = 0; p < read.pages.size(); ++p) {
            const QString text = read.pageText(static_cast<int>(p));
            QVERIFY2(text.contains(QStringLiteral("Verwendungszweck 1")), "header on every page");
            QVERIFY(text.contains(QStringLiteral("Seite %1").arg(p + 1)));
            // The title band stands only on the first page, while the column header and page
            // number repeat on every page.
            QCOMPARE(text.contains(QStringLiteral("DTAZV - Protokoll")), p == 0);
            details += static_cast<int>(text.count(QStringLiteral("COBADEFFXXX")));
        }
        // Counting the BIC once per row across all pages proves no row is lost or printed twice at
        // page breaks.
        QCOMPARE(details, 300);
        QVERIFY(read.pageText(static_cast<int>(read.pages.size()) - 1)
                    .contains(QStringLiteral("Anzahl 300")));
    }

    void everyTransferMarkedStillPrintsTitleAndZeros()
    {
        // markEvery 1 marks every row, since i % 1 is always 0, so the journal has no rows to
        // list.
        addTransfers(3, 1);
        const QString pdf = path(QStringLiteral("journal.pdf"));
        filecreation::PdfOutput output(pdf);
        filecreation::printJournal(*m_data, dataDirectory(), false, output);
        const QString text = readPdf(pdf).allText();
        // The count and total still print, as zero.
        QVERIFY(text.contains(QStringLiteral("Anzahl 0")));
        QVERIFY(text.contains(QStringLiteral("0,00")));
        QVERIFY(!text.contains(QStringLiteral("COBADEFFXXX")));
    }

    void brokenTemplateNamesTheFileAndTheFilterGoesOff()
    {
        struct Case
        {
            const char* content; // null: the file is missing
            const char* fault;
        };
        // 1024 × 1024 spaces plus two braces make 1048578 bytes, just over the 1 MB the message
        // names.
        const std::string oversized = "{" + std::string(1024 * 1024, ' ') + "}";
        const Case cases[] = {
            {nullptr, "fehlt"},
            {"{ \"bands\": ", "fehlerhaft"},
            {"{ \"bands\": { \"detail\": { \"height\": 4, \"items\": [ { \"type\": \"bild\" } ] } "
             "} }",
             "unbekannte Elementart \"bild\""},
            {"{ \"page\": { \"paper\": \"A3\" } }", "unbekanntes Papierformat"},
            {"{ \"bands\": { \"detail\": { \"height\": 4, \"items\": [ { \"type\": \"field\", "
             "\"pipeline\": \"ppDBPipeline1\", \"field\": \"Unbekannt\" } ] } } }",
             "Das Feld Unbekannt"},
            // Measures no paper has, as a damaged file may hold them.
            {"{ \"bands\": { \"detail\": { \"height\": 1e308 } } }",
             "\"height\" muss zwischen -10000 und 10000 liegen"},
            {"{ \"bands\": { \"title\": { \"height\": 4, \"items\": [ { \"type\": \"label\", "
             "\"x\": -2147483648 } ] } } }",
             "\"x\" muss zwischen -10000 und 10000 liegen"},
            {"{ \"font\": { \"size\": 60000 } }", "\"size\" muss zwischen -1000 und 1000 liegen"},
            {oversized.c_str(), "größer als 1 MB"},
        };
        addTransfers(2, 0);
        for (const Case& c : cases) {
            // Removed first so a case with null content leaves no template at all.
            QFile::remove(path(QLatin1String(filecreation::kJournalTemplate)));
            if (c.content) {
                QFile file(path(QLatin1String(filecreation::kJournalTemplate)));
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(c.content);
            }
            const QString pdf = path(QStringLiteral("broken.pdf"));
            // The output is created before printJournal runs, yet a failed print must leave no
            // broken.pdf behind.
            filecreation::PdfOutput output(pdf);
            try {
                filecreation::printJournal(*m_data, dataDirectory(), false, output);
                // Reaching this line means printJournal did not throw, and the test fails with the
                // expected text.
                QFAIL(c.fault);
            } catch (const filecreation::ReportError& e) {
                const QString message = QString::fromUtf8(e.what());
                QVERIFY2(message.contains(QString::fromUtf8(c.fault)), qPrintable(message));
                // The unknown-field message is not required to name the template file; every other
                // message is.
                if (!QString::fromUtf8(c.fault).startsWith(QStringLiteral("Das Feld")))
                    QVERIFY2(message.contains(QLatin1String(filecreation::kJournalTemplate)),
                             qPrintable(message));
            }
            // Even when printing throws, the filter on the transfers must be lifted again.
            QVERIFY(!m_data->Zahlung_tt.isFiltered());
            QVERIFY(!QFile::exists(pdf));
        }
    }

    void numberFormats()
    {
        const QLocale german(QLocale::German, QLocale::Germany);
        // "$" in the format prints the euro sign under the German locale; the part after ";" is
        // the pattern for negatives.
        QCOMPARE(filecreation::formatNumber(1234.5, QStringLiteral("$#,0.00;-$#,0.00"), german),
                 QStringLiteral("€1.234,50"));
        QCOMPARE(filecreation::formatNumber(-2.5, QStringLiteral("$#,0.00;-$#,0.00"), german),
                 QStringLiteral("-€2,50"));
        // "0" has no grouping comma, so no thousands separators appear.
        QCOMPARE(filecreation::formatNumber(1234567, QStringLiteral("0"), german),
                 QStringLiteral("1234567"));
        // With no negative section, a minus sign is put before the positive pattern.
        QCOMPARE(filecreation::formatNumber(-3, QStringLiteral("#,0.00"), german),
                 QStringLiteral("-3,00"));
    }
};

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ReportsTest)
#include "ReportsTest.moc"
