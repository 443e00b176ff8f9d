/*
 * Drives the import wizard end to end through the main window. Each test builds an AppFixture,
 * starts the window and opens the wizard through withWizard. The helpers in the anonymous
 * namespace fill pages the way a user would: chooseTextFile sets the source and advances,
 * goToRunPage sets the options, maps four columns and steps on to the run page, and mapColumn
 * picks one mapping combo's column. Results are read back through the window's Zahlung_tt cursor,
 * its transfer grid, its importSettings and a SpecificationStore on the fixture's folder. So each
 * test checks both what the wizard shows and what it leaves behind.
 */
#include "app/importwizard/ImportWizard.h"

#include "AppFixture.h"
#include "app/CursorModel.h"
#include "app/TransferGrid.h"
#include "app/TransferGroup.h"
#include "app/importwizard/MappingPage.h"
#include "app/importwizard/ModePage.h"
#include "app/importwizard/RunPage.h"
#include "app/importwizard/SourceOptionsPage.h"
#include "app/importwizard/SourcePage.h"
#include "exchange/SpecificationStore.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

using app::ImportWizard;
using store::Cursor;

namespace {

// A semicolon export in Windows-1252: a heading line, titles, three rows.
const char* const kExport = "Kreditoren 12/2026\r\n"
                            "Empf\xE4nger;Betrag;IBAN;F\xE4llig\r\n"
                            "M\xFCller & S\xF6hne GmbH;1.234,56;  DE89 3704 0044 0532 0130 00 ;"
                            "18.12.2026\r\n"
                            "Dupont SARL;12,50;FR76 3000 6000 0112 3456 7890 189;01.02.2027\r\n"
                            "\xD8resund ApS;50.000,00;DK50 0040 0440 1162 43;31.01.2027\r\n";

// Appends count rows named "Alt 1" up to "Alt <count>" with amounts 1 to count, posting each, so a
// run can show whether it replaced or kept them.
void addTransfers(app::THauptForm& w, int count)
{
    Cursor& z = w.data().Zahlung_tt;
    for (int i = 1; i <= count; ++i) {
        z.append();
        z.field("Name").setString("Alt " + std::to_string(i));
        z.field("BETRAG").setFloat(i);
        z.post();
    }
}

// Reads every stored name through the window's own Zahlung_tt cursor and sorts them, so
// comparisons don't depend on grid or table order; the cursor is left past its last row.
std::vector<std::string> storedNames(app::THauptForm& w)
{
    std::vector<std::string> names;
    Cursor& z = w.data().Zahlung_tt;
    for (z.first(); !z.eof(); z.next())
        names.push_back(z.field("Name").asString());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs command to open the wizard and hands the open wizard to drive; the text is what withModal
// reports when no wizard appears.
void withWizard(const std::function<void()>& command,
                const std::function<void(ImportWizard&)>& drive)
{
    withModal(command, drive, "the import wizard did not open");
}

// Looks a page up by id and casts it without any check, so each id must be paired with its own
// page class, as SourcePageId with SourcePage.
template <class Page>
Page& page(ImportWizard& wizard, ImportWizard::PageId id)
{
    return *static_cast<Page*>(wizard.page(id));
}

// The source page, filled with a delimited text file and left.
void chooseTextFile(ImportWizard& wizard, const QString& path)
{
    auto& source = page<app::SourcePage>(wizard, ImportWizard::SourcePageId);
    // Row 2 of the kinds list is the delimited text kind; the import test later finds
    // SourceKind::Text kept after this choice.
    source.kinds->setCurrentRow(2);
    source.file->setText(path);
    // Leaving the source page lands on the options page, as the import test asserts right after.
    wizard.next();
}

void mapColumn(ImportWizard& wizard, const char* field, const QString& column)
{
    auto& mapping = page<app::MappingPage>(wizard, ImportWizard::MappingPageId);
    QComboBox* combo =
        mapping.findChild<QComboBox*>(QLatin1String("column_") + QLatin1String(field));
    // QVERIFY in this void helper only returns from the helper, so a missing combo or column fails
    // the test while the caller goes on.
    QVERIFY(combo);
    const int index = combo->findText(column);
    QVERIFY2(index >= 0, qPrintable(column));
    combo->setCurrentIndex(index);
}

// From the options page of kExport to the run page, mapping four columns.
void goToRunPage(ImportWizard& wizard)
{
    auto& options = page<app::SourceOptionsPage>(wizard, ImportWizard::OptionsPageId);
    // The delimiter combo keeps each choice's character code as item data, so ';' is looked up by
    // value, not by its shown text.
    options.delimiter->setCurrentIndex(options.delimiter->findData(static_cast<int>(';')));
    // Skipping one line drops the heading line, so the titles line names the columns and the
    // preview holds the three data rows.
    options.skip->setValue(1);
    QCOMPARE(wizard.preview().rows.size(), std::size_t(3));
    wizard.next();
    QCOMPARE(wizard.currentId(), int(ImportWizard::MappingPageId));
    // The combo texts must match these titles exactly, so the accented titles must come out of the
    // file's encoding correctly to be found.
    mapColumn(wizard, "Name", QStringLiteral("Empfänger"));
    mapColumn(wizard, "Betrag", QStringLiteral("Betrag"));
    mapColumn(wizard, "IBAN", QStringLiteral("IBAN"));
    mapColumn(wizard, "Ausfuehrungsdatum", QStringLiteral("Fällig"));
    // Three steps from the mapping page reach the run page; the mode page is the last step before
    // it, which the edit-import test reaches again with back().
    wizard.next();
    wizard.next();
    wizard.next();
    QCOMPARE(wizard.currentId(), int(ImportWizard::RunPageId));
}

} // namespace

class ImportWizardTest : public QObject
{
    Q_OBJECT

private slots:
    // Each trigger opens the wizard on its source page with the default kind and file. The drive
    // never finishes the wizard, yet the grid must show the row it added, so closing the wizard
    // rereads the transfer list.
    void everyTriggerOpensTheWizardAndTheListIsReadAgainAfterCancel()
    {
        AppFixture f;
        app::THauptForm& w = f.start();
        app::TransferGroup& transfers = *w.transferGroup();
        const std::vector<std::function<void()>> triggers{
            [&] { transfers.importButton->click(); },
            [&] { w.action(QStringLiteral("dxBarButton12"))->trigger(); },
            [&] { w.action(QStringLiteral("dxBarButton17"))->trigger(); },
        };
        // One row is appended per trigger, so after the second trigger the grid must hold 2 rows.
        int rows = 0;
        for (const auto& trigger : triggers) {
            withWizard(trigger, [&](ImportWizard& wizard) {
                auto& source = page<app::SourcePage>(wizard, ImportWizard::SourcePageId);
                QCOMPARE(source.kinds->currentItem()->text(),
                         QStringLiteral("Excel-Arbeitsmappe (XLS)"));
                QCOMPARE(source.file->text(), QStringLiteral("SMImport.SMI"));
                // Every kind of source is offered.
                QCOMPARE(source.kinds->count(), 15);
                // Each item must carry ItemIsEnabled, not merely be listed.
                for (int i = 0; i < source.kinds->count(); ++i)
                    QVERIFY(source.kinds->item(i)->flags() & Qt::ItemIsEnabled);
                // A row stored behind the transfer list's back, as another
                // program would.
                Cursor& other = wizard.data().Import_tt;
                // The row goes in through the wizard's data object and its Import_tt cursor, not
                // through the grid's model, so only a reload can bring it into the grid.
                other.append();
                other.field("Name").setString("Neu");
                other.post();
            });
            ++rows;
            QCOMPARE(transfers.grid->model().rowCount(), rows);
        }
    }

    // With ten transfers in place and kExport in a file, a full run must replace them with the
    // file's three rows, save a named specification and keep the source and its options, but no
    // mapping, for the next run.
    void importThroughEveryPageStoresTheRowsAndKeepsTheSourceForTheNextRun()
    {
        AppFixture f;
        app::THauptForm& w = f.start();
        addTransfers(w, 10);
        const QString file = f.path(QStringLiteral("export.csv"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The bytes are written unchanged, so the wizard has to find the encoding itself, as the
        // encoding combo check below shows.
        out.write(kExport);
        out.close();

        withWizard(
            [&] { w.importCommand(); },
            [&](ImportWizard& wizard) {
                chooseTextFile(wizard, file);
                QCOMPARE(wizard.currentId(), int(ImportWizard::OptionsPageId));
                auto& options = page<app::SourceOptionsPage>(wizard, ImportWizard::OptionsPageId);
                // QAbstractItemModelTester checks the preview model's signals and indexes for
                // consistency while goToRunPage changes the options.
                QAbstractItemModelTester tester(options.preview->model());
                QVERIFY(options.encoding->currentText().contains(QLatin1String("WINDOWS-1252"),
                                                                 Qt::CaseInsensitive));
                goToRunPage(wizard);
                auto& run = page<app::RunPage>(wizard, ImportWizard::RunPageId);
                // Before the run the summary names all 10 existing transfers, and Finish stays
                // disabled until a run succeeds.
                QVERIFY(
                    run.summary->text().contains(QLatin1String("Alle 10 vorhandenen Zahlungen")));
                QVERIFY(!wizard.button(QWizard::FinishButton)->isEnabled());
                // The specification is saved before the start, so it holds the mapping set in
                // goToRunPage.
                run.specificationName->setCurrentText(QStringLiteral("Monat"));
                run.saveSpecification->click();
                run.start->click();
                QCOMPARE(run.result->text(),
                         QStringLiteral("3 Zahlungen importiert. Die Liste enthält jetzt 3 "
                                        "Zahlungen."));
                // After a successful run Finish is enabled and Start disabled, the opposite of the
                // failed-run test.
                QVERIFY(wizard.button(QWizard::FinishButton)->isEnabled());
                QVERIFY(!run.start->isEnabled());
                wizard.button(QWizard::FinishButton)->click();
            });
        QCOMPARE(w.transferGroup()->grid->model().rowCount(), 3);
        QCOMPARE(storedNames(w),
                 (std::vector<std::string>{"Dupont SARL", "Müller & Söhne GmbH", "Øresund ApS"}));
        Cursor& z = w.data().Zahlung_tt;
        z.first();
        // The loop has no end check, so it relies on the import having stored this name.
        while (z.field("Name").asString() != "Müller & Söhne GmbH")
            z.next();
        // The file's IBAN has spaces before and after; they are dropped while the inner spaces
        // stay.
        QCOMPARE(z.field("IBAN").asString(), std::string("DE89 3704 0044 0532 0130 00"));
        // "1.234,56" reads with a dot as thousands separator and a comma as decimal mark: 1234.56,
        // which fromUnits expresses as 12345600, four decimal places of units.
        QCOMPARE(z.field("BETRAG").asMoney(), store::Money::fromUnits(12345600));
        // Fields with no mapped column stay null, and PRUEFEN reads false.
        QVERIFY(z.field("Waehrung").isNull());
        QVERIFY(!z.field("PRUEFEN").asBoolean());
        QVERIFY(z.field("Hinweis").isNull());

        // The next run offers the same source and its options, but no mapping.
        const exchange::ImportSpecification& kept = w.importSettings();
        // Text follows from row 2 of the kinds list; the delimiter and skipRows are those set on
        // the options page.
        QCOMPARE(kept.kind, exchange::SourceKind::Text);
        QCOMPARE(QString::fromStdString(kept.file), file);
        QCOMPARE(kept.delimiter, ';');
        QCOMPARE(kept.skipRows, 1);
        QVERIFY(kept.settings.mapping.empty());

        // The saved specification maps the same columns.
        exchange::ImportSpecification saved;
        std::string error;
        // A separate store on the fixture's specification folder reads the file that
        // saveSpecification wrote.
        const exchange::SpecificationStore store(
            f.path(QLatin1String(exchange::SpecificationStore::kFolderName)).toStdString());
        QVERIFY2(store.load("Monat", saved, error), error.c_str());
        QCOMPARE(saved.settings.mapping.size(), std::size_t(4));
        // The first entry is Betrag, although Empfänger was mapped first, so the stored order is
        // not the order of the mapping calls.
        QCOMPARE(saved.settings.mapping.front().column, std::string("Betrag"));
    }

    // A value that is not an amount stops the run with a message naming line, column and field,
    // and leaves transfers, grid and kept settings as they were.
    void aFailedRunNamesTheRowAndLeavesTheTransfers()
    {
        AppFixture f;
        app::THauptForm& w = f.start();
        addTransfers(w, 2);
        // fromLatin1 and toLatin1 map each byte to one character and back, so the file keeps the
        // export's bytes apart from the replaced value.
        QString broken = QString::fromLatin1(kExport);
        // The letter O replaces Dupont's last zero. Counting from the heading line as 1, the
        // titles are 2, Müller 3 and Dupont 4, hence "Zeile 4": lines are counted from the file's
        // start, the skipped one included.
        broken.replace(QStringLiteral("12,50"), QStringLiteral("12,5O"));
        const QString file = f.path(QStringLiteral("export.csv"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(broken.toLatin1());
        out.close();

        withWizard([&] { w.importCommand(); },
                   [&](ImportWizard& wizard) {
                       chooseTextFile(wizard, file);
                       goToRunPage(wizard);
                       auto& run = page<app::RunPage>(wizard, ImportWizard::RunPageId);
                       run.start->click();
                       QCOMPARE(
                           run.result->text(),
                           QStringLiteral("Zeile 4, Spalte „Betrag“: Der Wert „12,5O“ ist kein "
                                          "Betrag (Feld Betrag). Keine Zahlung wurde geändert."));
                       // Finish stays disabled and Start enabled, so the run can be tried again.
                       QVERIFY(!wizard.button(QWizard::FinishButton)->isEnabled());
                       QVERIFY(run.start->isEnabled());
                   });
        QCOMPARE(storedNames(w), (std::vector<std::string>{"Alt 1", "Alt 2"}));
        QCOMPARE(w.transferGroup()->grid->model().rowCount(), 2);
        // A failed run keeps nothing for the next.
        QCOMPARE(w.importSettings().kind, exchange::SourceKind::Xls);
    }

    // With the EditImport setting on, the mode page shows its first mode checked and every mode
    // disabled, even when the loaded specification asks for Append.
    void editImportShowsTheModeButDoesNotLetItChange()
    {
        AppFixture f;
        {
            // A separate PaymentStore writes EditImport before the window starts, and it goes out
            // of scope before f.start() opens the tables.
            store::PaymentStore tables;
            tables.pointAt(f.path(QString()).toStdString() + "/");
            tables.Stamm_tt.open();
            tables.Stamm_tt.edit();
            tables.Stamm_tt.field("EditImport").setBoolean(true);
            tables.Stamm_tt.post();
        }
        app::THauptForm& w = f.start();
        // The setting is read at start and shown through importModeReadOnly.
        QVERIFY(w.importModeReadOnly());
        addTransfers(w, 10);
        const QString file = f.path(QStringLiteral("export.csv"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(kExport);
        out.close();
        // A saved specification in append mode does not leave the copy mode.
        exchange::ImportSpecification appending;
        appending.kind = exchange::SourceKind::Text;
        appending.file = file.toStdString();
        // Append is the mode the page must not take over.
        appending.settings.mode = exchange::ImportMode::Append;
        std::string error;
        QVERIFY(exchange::SpecificationStore(
                    f.path(QLatin1String(exchange::SpecificationStore::kFolderName)).toStdString())
                    .save("Anfügen", appending, error));

        withWizard([&] { w.importCommand(); },
                   [&](ImportWizard& wizard) {
                       auto& source = page<app::SourcePage>(wizard, ImportWizard::SourcePageId);
                       source.specifications->setCurrentText(QStringLiteral("Anfügen"));
                       // Loading fills the source page from the saved specification, here its file
                       // name.
                       source.loadSpecification->click();
                       QCOMPARE(source.file->text(), file);
                       // Advances to the options page, where goToRunPage expects to begin.
                       wizard.next();
                       goToRunPage(wizard);
                       // back() from the run page lands on the mode page.
                       wizard.back();
                       auto& mode = page<app::ModePage>(wizard, ImportWizard::ModePageId);
                       QVERIFY(mode.modes[0]->isVisible());
                       QVERIFY(mode.modes[0]->isChecked());
                       for (QRadioButton* button : mode.modes)
                           QVERIFY(!button->isEnabled());
                       wizard.next();
                       page<app::RunPage>(wizard, ImportWizard::RunPageId).start->click();
                   });
        // 3 stored rows, not 13, so the ten earlier transfers were replaced rather than appended
        // to.
        QCOMPARE(storedNames(w).size(), std::size_t(3));
    }

    // A truncated specification file gives exactly one message and leaves the source page
    // unchanged, while a good one in the same folder still loads.
    void aDamagedSpecificationGivesAMessageAndBlocksNothingElse()
    {
        AppFixture f;
        app::THauptForm& w = f.start();
        const QString folder = f.path(QLatin1String(exchange::SpecificationStore::kFolderName));
        QDir().mkpath(folder);
        QFile broken(folder + QStringLiteral("/Kaputt.json"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The JSON stops after its first key, so it cannot be parsed.
        broken.write("{\"source\": ");
        broken.close();
        exchange::ImportSpecification good;
        good.kind = exchange::SourceKind::Html;
        good.file = "seite.html";
        std::string error;
        // Saving "Gut" into the same folder makes the list hold two names.
        QVERIFY(exchange::SpecificationStore(folder.toStdString()).save("Gut", good, error));

        withWizard([&] { w.importCommand(); },
                   [&](ImportWizard& wizard) {
                       auto& source = page<app::SourcePage>(wizard, ImportWizard::SourcePageId);
                       QCOMPARE(source.specifications->count(), 2);
                       source.specifications->setCurrentText(QStringLiteral("Kaputt"));
                       source.loadSpecification->click();
                       QCOMPARE(f.messages.size(), 1);
                       QVERIFY(f.messages.front().contains(QStringLiteral(
                           "Die Importspezifikation „Kaputt“ kann nicht geladen werden")));
                       // The failed load left the default file name in place.
                       QCOMPARE(source.file->text(), QStringLiteral("SMImport.SMI"));
                       source.specifications->setCurrentText(QStringLiteral("Gut"));
                       source.loadSpecification->click();
                       QCOMPARE(source.file->text(), QStringLiteral("seite.html"));
                       QCOMPARE(source.kinds->currentItem()->text(), QStringLiteral("HTML-Seite"));
                       // The file does not exist: the page says so and stays.
                       wizard.next();
                       // The page refuses to advance and its error label names the missing file.
                       QCOMPARE(wizard.currentId(), int(ImportWizard::SourcePageId));
                       QVERIFY(source.error->text().contains(QLatin1String("seite.html")));
                   });
    }
};

QTEST_MAIN(ImportWizardTest)
#include "ImportWizardTest.moc"
