/*
 * Drives the export wizard through a main window started by AppFixture. Each test adds three
 * transfers, opens the wizard through its toolbar action and works its pages in order: format,
 * options, columns, run. The checks cover the written file, the clipboard, the choices kept per
 * language, a refused target, and the spreadsheet hand-off, whose desktop hooks are replaced by
 * recording lambdas and restored at the end.
 */
#include "app/exportwizard/ExportWizard.h"

#include "AppFixture.h"
#include "app/Desktop.h"
#include "app/exportwizard/ColumnsPage.h"
#include "app/exportwizard/ExportOptionsPage.h"
#include "app/exportwizard/ExportRunPage.h"
#include "app/exportwizard/FormatPage.h"
#include "language/CurrentLanguage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using app::ExportWizard;

namespace {

// Three transfers: only Zander is marked, and Meier has a zero amount, so the export's row count
// and contents show that marks and amounts do not filter rows.
void addTransfers(app::THauptForm& w)
{
    store::Cursor& z = w.data().Zahlung_tt;
    const struct
    {
        const char* name;
        double amount;
        bool marked;
    } rows[] = {{"Zander", 10.5, true}, {"Adler", 20, false}, {"Meier", 0, false}};
    for (const auto& r : rows) {
        z.append();
        z.field("Name").setString(r.name);
        z.field("BETRAG").setFloat(r.amount);
        z.field("PRUEFEN").setBoolean(r.marked);
        z.post();
    }
}

// Runs the export command while `drive` works the wizard it opens.
void withWizard(app::THauptForm& w, const std::function<void(ExportWizard&)>& drive)
{
    // withModal closes the wizard after `drive`, even when a check inside it failed.
    withModal([&] { w.action(QStringLiteral("dxBarButton14"))->trigger(); }, drive,
              "the export wizard did not open");
}

template <class Page>
Page& page(ExportWizard& wizard, ExportWizard::PageId id)
{
    // Unchecked cast: `id` must name a page of type Page.
    return *static_cast<Page*>(wizard.page(id));
}

void chooseFormat(ExportWizard& wizard, const QString& label, const QString& file = {})
{
    auto& format = page<app::FormatPage>(wizard, ExportWizard::FormatPageId);
    // Exactly one list entry must carry the label; a failed check ends only this helper, with the
    // label as its message.
    const QList<QListWidgetItem*> found = format.formats->findItems(label, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(label));
    format.formats->setCurrentItem(found.front());
    // Without `file` the format's default file name stays.
    if (!file.isEmpty())
        format.file->setText(file);
}

QStringList tickedColumns(ExportWizard& wizard)
{
    auto& columns = page<app::ColumnsPage>(wizard, ExportWizard::ColumnsPageId);
    QStringList ticked;
    // Labels are collected in list order, not in the order they were ticked.
    for (int i = 0; i < columns.columns->count(); ++i) {
        if (columns.columns->item(i)->checkState() == Qt::Checked)
            ticked << columns.columns->item(i)->text();
    }
    return ticked;
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    // An unreadable file yields an empty array, so the comparison fails instead of stopping the
    // test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ExportWizardTest : public QObject
{
    Q_OBJECT

private slots:
    void eachLanguageHasItsWizardColumnsAndKeptChoices()
    {
        AppFixture f;
        app::THauptForm& w = f.start();
        addTransfers(w);
        // The German run's CSV target, checked again when the wizard is reopened in German.
        const QString germanFile = f.path(QStringLiteral("zahlungen.csv"));

        withWizard(w, [&](ExportWizard& wizard) {
            QCOMPARE(wizard.objectName(), QStringLiteral("SMEWizardDlg1"));
            auto& format = page<app::FormatPage>(wizard, ExportWizard::FormatPageId);
            QCOMPARE(format.formats->currentItem()->text(), QStringLiteral("Textdatei"));
            QVERIFY(format.file->text().endsWith(QLatin1String("SMExport.TXT")));
            chooseFormat(wizard, QStringLiteral("CSV-Datei"), germanFile);
            wizard.next();
            page<app::ExportOptionsPage>(wizard, ExportWizard::OptionsPageId)
                .titles->setChecked(true);
            wizard.next();
            const QStringList all = tickedColumns(wizard);
            // With column titles on, all 24 columns start ticked.
            QCOMPARE(all.size(), 24);
            QVERIFY(all.contains(QStringLiteral("PRUEFEN")) &&
                    all.contains(QStringLiteral("Hinweis")));
            // Only Name and BETRAG this time.
            auto& columns = page<app::ColumnsPage>(wizard, ExportWizard::ColumnsPageId);
            columns.none->click();
            // With no column ticked the wizard cannot move on.
            QVERIFY(!wizard.button(QWizard::NextButton)->isEnabled());
            // Item 9 is Name and item 2 is BETRAG; the written header lists BETRAG first, so
            // columns follow list order.
            columns.columns->item(9)->setCheckState(Qt::Checked);
            columns.columns->item(2)->setCheckState(Qt::Checked);
            wizard.next();
            auto& run = page<app::ExportRunPage>(wizard, ExportWizard::RunPageId);
            run.start->click();
            // All three transfers are counted, the unmarked ones too.
            QVERIFY2(run.result->text().startsWith(QLatin1String("3 Zahlungen in")),
                     qPrintable(run.result->text()));
            wizard.button(QWizard::FinishButton)->click();
        });
        // In the cursor's order, every transfer, marked or not.
        QCOMPARE(contentsOf(germanFile), QByteArray("\"BETRAG\",\"Name\"\r\n10.50,\"Zander\"\r\n"
                                                    "20.00,\"Adler\"\r\n0.00,\"Meier\"\r\n"));

        // English has a wizard of its own with its own defaults: Text file and eleven ticked
        // columns, untouched by the German run.
        w.chooseLanguage(QStringLiteral("English"));
        withWizard(w, [&](ExportWizard& wizard) {
            QCOMPARE(wizard.objectName(), QStringLiteral("SMEWizardDlg2"));
            auto& format = page<app::FormatPage>(wizard, ExportWizard::FormatPageId);
            QCOMPARE(format.formats->currentItem()->text(), QStringLiteral("Text file"));
            QVERIFY(format.file->text().endsWith(QLatin1String("SMExport.TXT")));
            wizard.next();
            wizard.next();
            QCOMPARE(tickedColumns(wizard),
                     (QStringList{QStringLiteral("BIC"), QStringLiteral("IBAN"),
                                  QStringLiteral("Amount"), QStringLiteral("Name"),
                                  QStringLiteral("Name2"), QStringLiteral("City State"),
                                  QStringLiteral("Street"), QStringLiteral("reason 1"),
                                  QStringLiteral("reason 2"), QStringLiteral("reason 3"),
                                  QStringLiteral("reason 4")}));
        });

        w.chooseLanguage(QStringLiteral("Deutsch"));
        withWizard(w, [&](ExportWizard& wizard) {
            auto& format = page<app::FormatPage>(wizard, ExportWizard::FormatPageId);
            // Format, file and titles from the German run are kept for German.
            QCOMPARE(format.formats->currentItem()->text(), QStringLiteral("CSV-Datei"));
            QCOMPARE(format.file->text(), germanFile);
            wizard.next();
            QVERIFY(page<app::ExportOptionsPage>(wizard, ExportWizard::OptionsPageId)
                        .titles->isChecked());
            wizard.next();
            // The narrowed column choice is not kept: all 24 are ticked again.
            QCOMPARE(tickedColumns(wizard).size(), 24);
        });
    }

    void clipboardTakesTextAndTableAndAFailedTargetWritesNothing()
    {
        AppFixture f;
        app::THauptForm& w = f.start();
        addTransfers(w);
        withWizard(w, [&](ExportWizard& wizard) {
            chooseFormat(wizard, QStringLiteral("Zwischenablage"));
            // The clipboard needs no file, so the file field is disabled.
            QVERIFY(!page<app::FormatPage>(wizard, ExportWizard::FormatPageId).file->isEnabled());
            wizard.next();
            wizard.next();
            auto& columns = page<app::ColumnsPage>(wizard, ExportWizard::ColumnsPageId);
            columns.none->click();
            columns.columns->item(9)->setCheckState(Qt::Checked);
            wizard.next();
            page<app::ExportRunPage>(wizard, ExportWizard::RunPageId).start->click();
        });
        // With only Name ticked, each row is one unquoted line ending in CRLF.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("Zander\r\nAdler\r\nMeier\r\n"));

        // The program's own table is never a target.
        withWizard(w, [&](ExportWizard& wizard) {
            // The target is the program's own transfers table, which the run refuses.
            chooseFormat(wizard, QStringLiteral("Textdatei"),
                         f.path(QStringLiteral("ZAHLUNG.ADT")));
            wizard.next();
            wizard.next();
            wizard.next();
            auto& run = page<app::ExportRunPage>(wizard, ExportWizard::RunPageId);
            run.start->click();
            QVERIFY(run.result->text().endsWith(QLatin1String("Es wurde nichts geschrieben.")));
            // After a refused run the wizard cannot be finished.
            QVERIFY(!wizard.button(QWizard::FinishButton)->isEnabled());
        });
        // A failed run keeps nothing for the next.
        QCOMPARE(w.exportSettings(true).format, exchange::ExportFormat::Clipboard);
    }

    void theSpreadsheetProgramOpensTheWorkbookOrTheUserIsTold()
    {
        AppFixture f;
        app::THauptForm& w = f.start();
        addTransfers(w);
        QList<QUrl> opened;
        app::desktop::setOpener([&](const QUrl& url) {
            opened << url;
            return true;
        });
        // The application finder first reports no spreadsheet program, then a desktop entry; the
        // workbook is written in both passes.
        for (const QString& program : {QString(), QStringLiteral("libreoffice-calc.desktop")}) {
            app::desktop::setApplicationFinder([&](const QString&) { return program; });
            const QString file = f.path(QStringLiteral("mappe.xlsx"));
            withWizard(w, [&](ExportWizard& wizard) {
                chooseFormat(
                    wizard,
                    QStringLiteral("Arbeitsmappe im installierten Tabellenkalkulationsprogramm"),
                    file);
                wizard.next();
                wizard.next();
                wizard.next();
                auto& run = page<app::ExportRunPage>(wizard, ExportWizard::RunPageId);
                run.start->click();
                QVERIFY2(run.result->text().contains(QLatin1String("3 Zahlungen")),
                         qPrintable(run.result->text()));
                // The note about a missing spreadsheet program appears only in the pass where the
                // finder found none.
                QCOMPARE(
                    run.result->text().contains(QLatin1String("kein Tabellenkalkulationsprogramm")),
                    program.isEmpty());
            });
            QVERIFY(QFile::exists(file));
        }
        // The opener was called once, in the second pass only, with the workbook's file URL.
        QCOMPARE(opened, (QList<QUrl>{QUrl::fromLocalFile(f.path(QStringLiteral("mappe.xlsx")))}));
        // Empty hooks put the desktop functions back to their defaults for later tests.
        app::desktop::setApplicationFinder({});
        app::desktop::setOpener({});
    }
};

QTEST_MAIN(ExportWizardTest)
#include "ExportWizardTest.moc"
