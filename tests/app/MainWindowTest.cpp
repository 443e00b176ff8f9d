/*
 * Tests the main window through one AppFixture per test: start-up defaults, window placement and
 * grid layout in INI files, deleting and editing transfers, the footer's count and sum, the
 * ordering party navigator and dialog, the check certificate, file creation and language
 * switching. Many tests call f.start() again on the same folder to prove what was stored, and read
 * tables independently through a second PaymentStore. Modal dialogs are handled by scheduling a
 * zero-delay timer with whenModal before the command that opens them. Answers, save names, report
 * outputs and the desktop opener are injected through static setters before the command runs.
 */
#include "AppFixture.h"
#include "PaintedTexts.h"
#include "app/AuftragForm.h"
#include "app/CreateFileUi.h"
#include "app/CursorModel.h"
#include "app/DateField.h"
#include "app/OptionsGroup.h"
#include "app/OrdererGroup.h"
#include "app/ProgrammForm.h"
#include "app/PruefForm.h"
#include "app/ShownTextComboBox.h"
#include "app/TransferGrid.h"
#include "app/TransferGroup.h"
#include "app/WindowTexts.h"
#include "checking/CheckTexts.h"
#include "exchange/export/ExportFormats.h"
#include "exchange/export/ExportRun.h"
#include "language/CurrentLanguage.h"
#include "language/IniFile.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <climits>
#include <sqlite3.h>

using store::Cursor;

namespace {

// Opens a second PaymentStore on the fixture's folder and counts rows there, so it sees only what
// the window has stored, not its pending cursor state; any table name other than "ZAHLUNG" counts
// Auftrag_tt.
int storedRows(AppFixture& f, const char* table)
{
    store::PaymentStore other;
    other.pointAt(f.path(QString()).toStdString() + "/");
    Cursor& cursor = std::string(table) == "ZAHLUNG" ? other.Zahlung_tt : other.Auftrag_tt;
    cursor.open();
    return cursor.recordCount();
}

// Appends one transfer per pair with amount 100 and PRUEFEN taken from the flag, so the footer sum
// is 100 times the row count.
void addTransfers(app::THauptForm& w, const std::vector<std::pair<std::string, bool>>& rows)
{
    Cursor& z = w.data().Zahlung_tt;
    for (const auto& [name, marked] : rows) {
        z.append();
        z.field("Name").setString(name);
        z.field("BETRAG").setFloat(100);
        z.field("PRUEFEN").setBoolean(marked);
        z.post();
    }
}

// Appends an ordering party with the given bank code and two report flags; every party gets the
// same account number.
void addOrderer(app::THauptForm& w, const char* name, double blz, bool bundesbank, bool over50000)
{
    Cursor& a = w.data().Auftrag_tt;
    a.append();
    a.field("Name").setString(name);
    a.field("BLZ").setFloat(blz);
    a.field("KontoNr").setFloat(532013000);
    a.field("Bundesbankmeldung").setBoolean(bundesbank);
    a.field("Zahlung50T").setBoolean(over50000);
    a.post();
}

// Returns the whole file, or an empty array when it can't be opened, so a missing file simply
// compares unequal.
QByteArray fileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Clicks the middle of the field's header section with the mouse, so the header's own click
// handling, sorting included, runs as for a user; sectionViewportPosition is in viewport
// coordinates, hence the click goes to the viewport.
void clickHeader(app::TransferGrid& grid, const char* field)
{
    QHeaderView* header = grid.view().horizontalHeader();
    const int column = grid.model().columnOfField(QLatin1String(field));
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
               header->height() / 2));
}

// Where a label draws its text, in its parent's coordinates, and whether
// the text fits the label: within its width and, wrapped, its height.
struct LabelText
{
    QRect box;
    bool fits = false;
};

// The text box is measured inside contentsRect with the label's alignment and, if set, word wrap;
// fits is decided in label coordinates, and only then does label.pos() shift the box into the
// parent's coordinates.
LabelText labelText(const QLabel& label)
{
    const QRect room = label.contentsRect();
    const int flags = int(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
    const QRect box = label.fontMetrics().boundingRect(room, flags, label.text());
    return {box.translated(label.pos()), room.contains(box)};
}

// Runs `action` once the next modal dialog has come up.
void whenModal(std::function<void()> action)
{
    // A zero-delay timer fires only once an event loop runs, which is the modal dialog's own loop,
    // so this must be called before the command that opens the dialog.
    QTimer::singleShot(0, [action = std::move(action)] { action(); });
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // On a fresh folder the window starts without messages, with German texts and the design
    // geometry and grid layout, and writes no settings file yet.
    void firstStartWithoutIniFiles()
    {
        AppFixture f;
        app::THauptForm& w = f.start();
        w.show();
        QVERIFY(f.messages.isEmpty());
        QCOMPARE(w.windowTitle(),
                 QStringLiteral("Tarvion - Europaüberweisungen schnell und einfach"));
        // 266,112 at 950 by 601 is the design placement, also used when a stored placement is
        // rejected.
        QCOMPARE(w.geometry(), QRect(266, 112, 950, 601));
        QCOMPARE(QString::fromStdString(language::currentLanguage()), QStringLiteral("Deutsch"));
        QVERIFY(w.action(QStringLiteral("dxBarButton20"))->isChecked());

        // Every named element is reachable with its German text.
        QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("LMDSpeedButton7"))->toolTip(),
                 QStringLiteral("Zahlungsverkehrsdatensatz  Neuanlage"));
        QCOMPARE(w.findChild<QMenu*>(QStringLiteral("dxBarSubItem2"))->title(),
                 QStringLiteral("Zahlungsverkehrsdaten"));
        QCOMPARE(w.action(QStringLiteral("dxBarButton11"))->text(),
                 QStringLiteral("der markierten ( Prüfen ) Datensätze"));
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("Label13"))->text(),
                 QStringLiteral("Daten in Tabelle bearbeiten"));
        QCOMPARE(
            w.findChild<app::GridColumn*>(QStringLiteral("cxGrid1DBTableView1Verwendungszweck1"))
                ->caption(),
            QStringLiteral("Verwendungszweck 1"));
        QVERIFY(w.action(QStringLiteral("dxBarButton12"))->isEnabled());
        QVERIFY(w.action(QStringLiteral("dxBarButton14"))->isEnabled());

        // The design layout of the grid: widths, the hidden currency, sorted by name.
        app::TransferGrid& grid = *w.transferGroup()->grid;
        // The IBAN column is at least 153 wide, Waehrung is hidden and the sort is by Name.
        QVERIFY(grid.view().columnWidth(grid.model().columnOfField(QStringLiteral("IBAN"))) >= 153);
        QVERIFY(grid.view().isColumnHidden(grid.model().columnOfField(QStringLiteral("Waehrung"))));
        QCOMPARE(grid.model().sortColumn(), grid.model().columnOfField(QStringLiteral("Name")));
        QVERIFY(!grid.isEditable());
        // Starting alone does not create the settings file; closing writes it, as
        // placementIsRestoredClampedAndSaved reads.
        QVERIFY2(!QFile::exists(f.path(QStringLiteral("VIZUZAR.INI"))), "nothing written yet");
        // The tester checks the grid model's consistency for as long as it lives, to the end of
        // the test.
        QAbstractItemModelTester tester(&grid.model());

        // The settings record got today's dates.
        const QDate today = QDate::currentDate();
        // Start puts today's date into both settings fields, whatever they held before.
        QCOMPARE(w.optionsGroup()->creationDate->date(), today);
        QCOMPARE(w.optionsGroup()->executionDate->date(), today);
    }

    // After the settings row is deleted, the next start creates exactly one new row with today's
    // creation and execution dates in ISO form.
    void startReplacesOldDatesAndCreatesAMissingSettingsRow()
    {
        AppFixture f;
        {
            app::THauptForm& w = f.start();
            w.data().Stamm_tt.first();
            w.data().Stamm_tt.remove();
            // The first window is closed before the second start reads the tables.
            f.closeWindow();
        }
        app::THauptForm& w = f.start();
        QCOMPARE(w.data().Stamm_tt.recordCount(), 1);
        QCOMPARE(w.data().Stamm_tt.field("Erstelldatum").asString(),
                 QDate::currentDate().toString(Qt::ISODate).toStdString());
        QCOMPARE(w.data().Stamm_tt.field("Ausfuehrungstermin").asString(),
                 QDate::currentDate().toString(Qt::ISODate).toStdString());
    }

    // The stored placement starts the window 100 pixels left of the desktop's right edge and 50
    // above its bottom, too little room for 900 by 560, so start moves it back inside the virtual
    // desktop without shrinking it.
    void placementIsRestoredClampedAndSaved()
    {
        AppFixture f;
        const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
        const QSize size(900, 560);
        // The last four values are left, top, right and bottom, the last two as left plus width
        // and top plus height: setGeometry(20, 30, 900, 560) is stored as 20,30,920,590.
        f.writeIni("Common", "Form1",
                   QStringLiteral("200,0,1,%1,%2,%3,%4")
                       .arg(desktop.right() - 100)
                       .arg(desktop.bottom() - 50)
                       .arg(desktop.right() - 100 + size.width())
                       .arg(desktop.bottom() - 50 + size.height()));
        // A key in another section must survive the save untouched.
        f.writeIni("Andere", "Wert", QStringLiteral("1,2,3"));
        {
            app::THauptForm& w = f.start();
            w.show();
            // Beyond the right and the bottom edge: moved back, the size kept.
            QCOMPARE(w.geometry().right(), desktop.right());
            QCOMPARE(w.geometry().bottom(), desktop.bottom());
            QCOMPARE(w.geometry().size(), size);
            w.setGeometry(20, 30, 900, 560);
            f.closeWindow();
        }
        language::IniFile ini;
        ini.load(f.path(QStringLiteral("VIZUZAR.INI")).toStdString());
        QCOMPARE(QString::fromStdString(ini.value("Common", "Form1", "")),
                 QStringLiteral("200,0,1,20,30,920,590"));
        QCOMPARE(QString::fromStdString(ini.value("Andere", "Wert", "")), QStringLiteral("1,2,3"));

        // With 201 in place of the leading 200 the value is rejected and the design placement
        // used.
        f.writeIni("Common", "Form1", QStringLiteral("201,0,1,10,10,500,500"));
        app::THauptForm& design = f.start();
        design.show();
        QCOMPARE(design.geometry(), QRect(266, 112, 950, 601)); // an invalid value is ignored
    }

    // A moved and resized column is stored at once and restored on the next start; a sort is not
    // stored, so the third start sorts by Name again.
    void movedColumnSurvivesARestartButSortingAloneDoesNot()
    {
        AppFixture f;
        {
            app::THauptForm& w = f.start();
            app::TransferGrid& grid = *w.transferGroup()->grid;
            QHeaderView* header = grid.view().horizontalHeader();
            const int bic = grid.model().columnOfField(QStringLiteral("BIC"));
            // moveSection works on visual indexes, hence visualIndex(bic); BIC keeps its logical
            // index.
            header->moveSection(header->visualIndex(bic), 5);
            header->resizeSection(bic, 140);
            // The layout file exists right after the move, before any close.
            QVERIFY(QFile::exists(f.path(QStringLiteral("GridTarvion.ini"))));
            f.closeWindow();
        }
        {
            app::THauptForm& w = f.start();
            app::TransferGrid& grid = *w.transferGroup()->grid;
            const int bic = grid.model().columnOfField(QStringLiteral("BIC"));
            QCOMPARE(grid.view().horizontalHeader()->visualIndex(bic), 5);
            QCOMPARE(grid.view().columnWidth(bic), 140);
            // The file is removed so that its absence after sorting proves sorting wrote nothing.
            QFile::remove(f.path(QStringLiteral("GridTarvion.ini")));
            grid.view().sortByColumn(grid.model().columnOfField(QStringLiteral("BETRAG")),
                                     Qt::DescendingOrder);
            QVERIFY2(!QFile::exists(f.path(QStringLiteral("GridTarvion.ini"))),
                     "sorting alone writes nothing");
            f.closeWindow();
        }
        app::THauptForm& w = f.start();
        app::TransferGrid& grid = *w.transferGroup()->grid;
        QCOMPARE(grid.model().sortColumn(), grid.model().columnOfField(QStringLiteral("Name")));
    }

    // Clicking headers to sort never writes the grid layout file; moving or resizing a section
    // writes the whole layout, the hidden currency column and the current sort state included.
    void gridLayoutFileIsWrittenByMovesAndResizesOnly()
    {
        AppFixture f;
        const QString file = f.path(QStringLiteral("GridTarvion.ini"));
        // Reads one key from the layout file, where each column's section is "cxGrid1DBTableView1"
        // plus the field name.
        const auto stored = [&](const char* field, const char* key) {
            language::IniFile ini;
            ini.load(file.toStdString());
            return QString::fromStdString(
                ini.value(std::string("cxGrid1DBTableView1") + field, key, ""));
        };
        {
            app::THauptForm& w = f.start();
            // With rows, sorting makes the header rebuild its sections.
            addTransfers(w, {{"Meier", false}, {"Adler", false}, {"Zander", false}});
            w.show();
            app::TransferGrid& grid = *w.transferGroup()->grid;
            QHeaderView* header = grid.view().horizontalHeader();
            const int bic = grid.model().columnOfField(QStringLiteral("BIC"));
            const int amount = grid.model().columnOfField(QStringLiteral("BETRAG"));

            clickHeader(grid, "BETRAG");
            QCOMPARE(grid.model().sortColumn(), amount);
            QVERIFY2(!QFile::exists(file), "a click on a header writes nothing");

            header->moveSection(header->visualIndex(bic), 5);
            // The move stores the whole layout: BIC's new index and Waehrung as not visible, with
            // width 82.
            QCOMPARE(stored("BIC", "Index"), QStringLiteral("5"));
            QCOMPARE(stored("Waehrung", "Visible"), QStringLiteral("0"));
            QCOMPARE(stored("Waehrung", "Width"), QStringLiteral("82")); // its last real width

            // The bytes after the move are kept so any later write shows up, even one that changes
            // nothing visible.
            const QByteArray moved = fileContent(file);
            clickHeader(grid, "Name");
            // Two clicks on Name sort it ascending, then descending; the file's bytes must still
            // be the same.
            clickHeader(grid, "Name");
            QCOMPARE(grid.model().sortOrder(), Qt::DescendingOrder);
            QCOMPARE(fileContent(file), moved);

            // A resize writes again and now stores the sort state too: BETRAG, no longer sorted,
            // as 0 and Name, sorted descending, as 2.
            header->resizeSection(amount, 120);
            QCOMPARE(stored("BETRAG", "Width"), QStringLiteral("120"));
            QCOMPARE(stored("BETRAG", "SortOrder"), QStringLiteral("0"));
            QCOMPARE(stored("Name", "SortOrder"), QStringLiteral("2"));
            QCOMPARE(stored("Waehrung", "Visible"), QStringLiteral("0"));
            f.closeWindow();
        }
        // Starts a window on the stored file and checks the hidden currency, BIC at visual index 5
        // and BETRAG at width 120; unhiding the currency must give back width 82.
        const auto check = [&] {
            app::THauptForm& w = f.start();
            app::TransferGrid& grid = *w.transferGroup()->grid;
            const int currency = grid.model().columnOfField(QStringLiteral("Waehrung"));
            QVERIFY(grid.view().isColumnHidden(currency));
            QCOMPARE(grid.view().horizontalHeader()->visualIndex(
                         grid.model().columnOfField(QStringLiteral("BIC"))),
                     5);
            QCOMPARE(grid.view().columnWidth(grid.model().columnOfField(QStringLiteral("BETRAG"))),
                     120);
            grid.view().setColumnHidden(currency, false);
            QCOMPARE(grid.view().columnWidth(currency), 82);
        };
        check();

        // An earlier version stored the hidden currency as visible with width 0.
        language::IniFile ini;
        ini.load(file.toStdString());
        ini.setValue("cxGrid1DBTableView1Waehrung", "Visible", "1");
        ini.setValue("cxGrid1DBTableView1Waehrung", "Width", "0");
        ini.save(file.toStdString());
        // A visible flag of 1 with width 0 must still be read as hidden, and unhiding must still
        // give 82 although the file now says 0.
        check();
    }

    // The new-transfer button turns on editing in the table; a second click drops the first
    // untouched row, and the row still being inserted is posted when the window closes.
    void untouchedNewTransferIsStoredAtClose()
    {
        AppFixture f;
        app::THauptForm& w = f.start();
        w.findChild<QPushButton*>(QStringLiteral("LMDSpeedButton7"))->click();
        w.findChild<QPushButton*>(QStringLiteral("LMDSpeedButton7"))->click();
        QCOMPARE(w.data().Zahlung_tt.recordCount(), 1); // the first untouched row was dropped
        QVERIFY(w.transferGroup()->grid->isEditable());
        QVERIFY(w.transferGroup()->editInTable->isChecked());
        // closeWindow reports success, and storedRows then finds the row in the database.
        QVERIFY(f.closeWindow());
        QCOMPARE(storedRows(f, "ZAHLUNG"), 1);
    }

    // A post that fails at close keeps the window open with the row still being inserted; the
    // error is shown once, and closing works after the lock is released.
    void failingPostAtCloseKeepsTheWindowOpen()
    {
        AppFixture f;
        app::THauptForm& w = f.start();
        // A busy timeout of 20 milliseconds makes the blocked write fail quickly rather than wait.
        w.data().connection.setBusyTimeout(20);
        // append leaves Zahlung_tt in Insert state with nothing posted, so close has to post it.
        w.data().Zahlung_tt.append();
        store::PaymentStore locker;
        locker.pointAt(f.path(QString()).toStdString() + "/");
        locker.Zahlung_tt.open();
        // The second connection now holds the write lock on the ZAHLUNG database.
        sqlite3_exec_lock(locker);
        QVERIFY(!w.close());
        QCOMPARE(f.messages.size(), 1);
        QVERIFY(f.messages.front().contains(QStringLiteral("ZAHLUNG.ADT is locked")));
        QCOMPARE(w.data().Zahlung_tt.state(), store::CursorState::Insert);
        // Rolling back releases the lock, so the repeated close can post the row.
        sqlite3_exec_unlock(locker);
        QVERIFY(f.closeWindow());
    }

    // Each delete command asks first, No stops it, and the footer's count and sum follow every
    // deletion.
    void deletionsAskAndFollowTheFooter()
    {
        AppFixture f;
        app::THauptForm& w = f.start();
        app::TransferGrid& grid = *w.transferGroup()->grid;
        const int bic = grid.model().columnOfField(QStringLiteral("BIC"));
        const int amount = grid.model().columnOfField(QStringLiteral("BETRAG"));
        QAction* marked = w.action(QStringLiteral("dxBarButton11"));
        QAction* all = w.action(QStringLiteral("dxBarButton16"));

        all->trigger(); // on an empty table: asks, changes nothing
        QCOMPARE(f.messages, QStringList{QStringLiteral("Wollen Sie alle Datensätze löschen ?")});

        addTransfers(w, {{"A", false}, {"B", true}, {"C", false}, {"D", true}});
        // Under BIC the footer shows the row count, 4, and under BETRAG the sum, 4 times 100 =
        // 400.00, both in the current locale.
        QCOMPARE(grid.footer().textOf(bic), QLocale().toString(4));
        QCOMPARE(grid.footer().textOf(amount), QLocale().toString(400.0, 'f', 2));

        // The queued No answers only the next question; with no answer queued, the second trigger
        // deletes the marked rows B and D.
        app::Dialogs::setNextAnswers({false});
        marked->trigger();
        QCOMPARE(w.data().Zahlung_tt.recordCount(), 4); // No stops the command
        marked->trigger();
        QCOMPARE(w.data().Zahlung_tt.recordCount(), 2);
        // After the marked rows are gone the cursor stands on C.
        QCOMPARE(w.data().Zahlung_tt.field("Name").asString(), std::string("C"));
        QCOMPARE(grid.footer().textOf(bic), QLocale().toString(2));
        QCOMPARE(grid.model().rowCount(), 2);

        // After switching to English the single-row question still comes in German, while the
        // ordering party question below comes in English.
        language::setCurrentLanguage(language::kEnglish);
        f.messages.clear();
        w.findChild<QPushButton*>(QStringLiteral("LMDSpeedButton8"))->click();
        QCOMPARE(f.messages, QStringList{QStringLiteral("Datensatz wirklich löschen ?")});
        QCOMPARE(w.data().Zahlung_tt.recordCount(), 1);
        w.findChild<QPushButton*>(QStringLiteral("LMDSpeedButton3"))->click();
        QCOMPARE(f.messages.size(), 3);
        QCOMPARE(f.messages[1], QStringLiteral("Clients really delete ?"));
        // With no ordering party the deletion reports the empty table after the question.
        QVERIFY(f.messages[2].contains(QStringLiteral("empty dataset")));
        language::setCurrentLanguage(language::kGerman);

        // The delete-all command empties the table, and storedRows shows that the deletion reached
        // the database.
        all->trigger();
        QCOMPARE(w.data().Zahlung_tt.recordCount(), 0);
        QCOMPARE(grid.footer().textOf(bic), QLocale().toString(0));
        QCOMPARE(storedRows(f, "ZAHLUNG"), 0);
    }

    // The footer must add money amounts exactly, not as binary doubles.
    void footerSumIsExact()
    {
        AppFixture f;
        app::THauptForm& w = f.start();
        app::TransferGrid& grid = *w.transferGroup()->grid;
        // 99,999 amounts of 5005.6447 and one of 5008.49 make 500564472.8453;
        // added as binary fractions, 500564472.84468.
        sqlite3_exec(w.data().connection.handle(),
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                     "WHERE i < 99999) INSERT INTO \"ZAHLUNG\".ZAHLUNG (Name, BETRAG) "
                     "SELECT 'Lieferant', 5005.6447 FROM n; "
                     "INSERT INTO \"ZAHLUNG\".ZAHLUNG (Name, BETRAG) VALUES ('Letzter', 5008.49)",
                     nullptr, nullptr, nullptr);
        // The rows were inserted by SQL behind the cursor, so refresh is needed before the grid
        // and footer see them.
        w.data().Zahlung_tt.refresh();
        const int amount = grid.model().columnOfField(QStringLiteral("BETRAG"));
        // Rounded to cents, the exact 500564472.8453 gives .85 while the binary 500564472.84468
        // would give .84, so only an exact sum passes.
        QCOMPARE(grid.footer().textOf(amount), QLocale().toString(500564472.85, 'f', 2));
    }

    // 447000.5 + 123456789.25 + 0.25 = 123903790.00, and the footer must paint all of it even when
    // its column is 30 pixels wide.
    void footerNeverCutsANumber()
    {
        AppFixture f;
        app::THauptForm& w = f.start();
        w.show();
        app::TransferGrid& grid = *w.transferGroup()->grid;
        Cursor& z = w.data().Zahlung_tt;
        for (const double amount : {447000.5, 123456789.25, 0.25}) {
            z.append();
            z.field("Name").setString("Meier");
            z.field("BETRAG").setFloat(amount);
            z.post();
        }
        const int bic = grid.model().columnOfField(QStringLiteral("BIC"));
        const int iban = grid.model().columnOfField(QStringLiteral("IBAN"));
        const int amount = grid.model().columnOfField(QStringLiteral("BETRAG"));
        const QString sum = grid.footer().textOf(amount);
        QCOMPARE(sum, QLocale().toString(123903790.0, 'f', 2));
        QHeaderView& header = *grid.view().horizontalHeader();

        // Narrow columns: the sum runs on to the left, over the IBAN's cell
        // and, when that is narrow too, past the count, which moves aside.
        for (const int ibanWidth : {153, 10}) {
            header.resizeSection(amount, 30);
            header.resizeSection(iban, ibanWidth);
            // PaintedTexts records each text the footer paints and the box it is painted in.
            const PaintedTexts painted(grid.footer());
            const PaintedTexts::Text* shownSum = painted.find(sum);
            const PaintedTexts::Text* shownCount = painted.find(grid.footer().textOf(bic));
            // On failure, reports the first painted text, or that nothing was painted.
            QVERIFY2(shownSum && shownCount,
                     qPrintable(painted.texts().empty() ? QStringLiteral("nothing painted")
                                                        : painted.texts().front().text));
            // Only the count and the sum are painted.
            QCOMPARE(painted.texts().size(), std::size_t(2));
            // The amount cell's right edge is mapped from header viewport coordinates through
            // global ones into footer coordinates, since the two widgets have different origins.
            const int cellRight =
                grid.footer()
                    .mapFromGlobal(header.viewport()->mapToGlobal(QPoint(
                        header.sectionViewportPosition(amount) + header.sectionSize(amount), 0)))
                    .x();
            // The sum ends inside its cell's right edge and starts within the footer; it may run
            // left past the cell.
            QVERIFY(shownSum->box.right() <= cellRight);
            QVERIFY(shownSum->box.left() >= 0);
            // The count must end strictly before the sum begins, with the IBAN column at width 10
            // as well.
            QVERIFY2(shownCount->box.right() < shownSum->box.left(),
                     qPrintable(QStringLiteral("count to %1, sum from %2")
                                    .arg(shownCount->box.right())
                                    .arg(shownSum->box.left())));
            QVERIFY(shownCount->box.left() >= 0);
        }
    }

    // Ticking the table box in the program settings hides "edit in table" only from the next
    // start, where the grid stays read-only until dxBarButton10 is triggered.
    void editTabelleHidesTheBoxUntilANewTransfer()
    {
        AppFixture f;
        {
            app::THauptForm& w = f.start();
            w.show();
            // Scheduled before the action that opens the settings dialog, so it runs while the
            // dialog is modal.
            whenModal([&] {
                app::TProgrammForm* form = w.programmForm();
                QCOMPARE(form->windowTitle(), QStringLiteral("Tarvion - Programmeinstellungen"));
                form->tableBox->click();
                form->importModeBox->click();
                form->close(); // the close box stores the ticks as well
            });
            w.action(QStringLiteral("dxBarButton22"))->trigger();
            // Browse means the ticks were posted to the settings record when the dialog closed.
            QCOMPARE(w.data().Stamm_tt.state(), store::CursorState::Browse);
            QVERIFY2(w.transferGroup()->editInTable->isVisible(), "until the next start");
            f.closeWindow();
        }
        app::THauptForm& w = f.start();
        w.show();
        QVERIFY(!w.transferGroup()->editInTable->isVisible());
        QVERIFY(!w.transferGroup()->grid->isEditable());
        // The import mode tick set in the same dialog took effect as well.
        QVERIFY(w.importModeReadOnly());
        w.action(QStringLiteral("dxBarButton10"))->trigger();
        QVERIFY(w.transferGroup()->grid->isEditable());
    }

    // Without editInTable the model refuses setData; with it the edit goes into the cursor, and
    // post stores it.
    void editInTableSwitchesInPlaceEditing()
    {
        AppFixture f;
        app::THauptForm& w = f.start();
        addTransfers(w, {{"Meier", false}});
        app::TransferGrid& grid = *w.transferGroup()->grid;
        const QModelIndex name =
            grid.model().index(0, grid.model().columnOfField(QStringLiteral("Name")));
        QVERIFY(!grid.model().setData(name, QStringLiteral("Schulze"), Qt::EditRole));
        w.transferGroup()->editInTable->click();
        QVERIFY(grid.model().setData(name, QStringLiteral("Schulze"), Qt::EditRole));
        w.data().Zahlung_tt.post();
        QCOMPARE(w.data().Zahlung_tt.field("Name").asString(), std::string("Schulze"));
        grid.view().setCurrentIndex(name);
        QTest::keyClick(&grid.view(), Qt::Key_Return); // Enter moves on like Tab
        QCOMPARE(grid.view().currentIndex().column(), name.column() + 1);
        w.transferGroup()->editInTable->click();
        QVERIFY(!grid.isEditable());
    }

    void navigatorMovesTheOrderingPartyAndItsBoxes()
    {
        AppFixture f;
        app::THauptForm& w = f.start();
        addOrderer(w, "Erste GmbH", 37040044, true, false);
        addOrderer(w, "Zweite AG", 10000000, false, true);
        w.data().Auftrag_tt.first();
        app::OrdererGroup& group = *w.ordererGroup();
        QCOMPARE(group.nameEdit->text(), QStringLiteral("Erste GmbH"));
        // cxDBLookupComboBox2 shows the bank name for the first party's code, while
        // cxDBLookupComboBox1 shows the second party's code 10000000 as digits.
        QCOMPARE(w.findChild<QComboBox*>(QStringLiteral("cxDBLookupComboBox2"))->currentText(),
                 QStringLiteral("Commerzbank Köln"));
        QVERIFY(w.optionsGroup()->bundesbank->isChecked());
        QVERIFY(!w.optionsGroup()->over50000->isChecked());
        const bool printNote = w.optionsGroup()->printNote->isChecked();

        group.nextButton->click();
        QCOMPARE(group.nameEdit->text(), QStringLiteral("Zweite AG"));
        QCOMPARE(w.findChild<QComboBox*>(QStringLiteral("cxDBLookupComboBox1"))->currentText(),
                 QStringLiteral("10000000"));
        QVERIFY(!w.optionsGroup()->bundesbank->isChecked());
        QVERIFY(w.optionsGroup()->over50000->isChecked());
        QCOMPARE(w.optionsGroup()->printNote->isChecked(), printNote); // the other options stay

        // Typing begins editing; choosing a bank name stores its code.
        QTest::keyClicks(group.nameEdit, QStringLiteral(" Berlin"));
        QCOMPARE(w.data().Auftrag_tt.state(), store::CursorState::Edit);
        auto* bank = w.findChild<QComboBox*>(QStringLiteral("cxDBLookupComboBox2"));
        // setCurrentIndex emits no activated signal, so it is emitted by hand as a user's choice
        // would; that stores index 1's code, 37040044, in BLZ.
        bank->setCurrentIndex(1);
        emit bank->activated(1);
        QCOMPARE(w.data().Auftrag_tt.field("BLZ").asLargeInt(), int64_t{37040044});
        // Moving to another party posts the edit, so the cursor is back in Browse and the typed
        // text is kept.
        group.priorButton->click();
        QCOMPARE(w.data().Auftrag_tt.state(), store::CursorState::Browse);
        group.nextButton->click();
        QCOMPARE(group.nameEdit->text(), QStringLiteral("Zweite AG Berlin"));
    }

    // The ordering party dialog is built on first use and moves the cursor as soon as its current
    // row changes; closing it untouched keeps the current party.
    void orderingPartyDialogChoosesAtOnce()
    {
        AppFixture f;
        app::THauptForm& w = f.start();
        addOrderer(w, "Erste GmbH", 37040044, false, false);
        addOrderer(w, "Zweite AG", 10000000, false, false);
        QVERIFY2(!w.auftragForm(), "created on first use");

        // newOrderer appends an empty party, which is dropped later because nothing was entered.
        w.newOrderer(); // untouched, then another row is chosen in the dialog
        whenModal([&] {
            app::TAuftragForm* dialog = w.auftragForm();
            QVERIFY(dialog && dialog->isVisible());
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Tarvion - Auftraggeber"));
            QAbstractItemView& view = dialog->grid().view();
            // Column 1 of the dialog's grid holds the bank code.
            view.setCurrentIndex(view.model()->index(1, 1)); // the BLZ column
            QCOMPARE(w.ordererGroup()->nameEdit->text(), QStringLiteral("Zweite AG"));
            view.setCurrentIndex(view.model()->index(0, 1));
            QCOMPARE(w.ordererGroup()->nameEdit->text(), QStringLiteral("Erste GmbH"));
            QCOMPARE(view.model()->index(0, 1).data().toString(), QStringLiteral("37040044"));
            // Typing digits in the focused bank code column searches incrementally, so "1000"
            // finds 10000000 and moves to Zweite AG.
            QTest::keyClicks(&view, QStringLiteral("1000"));
            QCOMPARE(w.ordererGroup()->nameEdit->text(),
                     QStringLiteral("Zweite AG")); // incremental search in the focused column
            QCOMPARE(view.model()->index(1, 6).data().toString(), QStringLiteral("BBk Berlin"));
            dialog->findChild<QPushButton*>(QStringLiteral("LMDSpeedButton1"))->click();
        });
        // selectOrderer opens the dialog modally, and the scheduled action runs inside it.
        w.selectOrderer();
        QCOMPARE(w.data().Auftrag_tt.recordCount(), 2); // the empty new one was dropped
        QCOMPARE(w.data().Auftrag_tt.field("Name").asString(), std::string("Zweite AG"));

        whenModal([&] { w.auftragForm()->close(); }); // untouched: the current one stays
        w.action(QStringLiteral("dxBarButton18"))->trigger();
        QCOMPARE(w.data().Auftrag_tt.field("Name").asString(), std::string("Zweite AG"));
    }

    // The check command shows the certificate modally; each call to look schedules reading its
    // lines while it is shown and returns the checks to run after the command.
    void checkCommandShowsTheCertificate()
    {
        AppFixture f;
        app::THauptForm& w = f.start();
        app::TPruefForm* certificate = w.pruefForm();
        QCOMPARE(certificate->line("mIBAN")->text(), QStringLiteral("OK"));
        addOrderer(w, "Erste GmbH", 37040044, false, false);
        addTransfers(w, {{"ohne IBAN", false}});
        // Reads the certificate while it is shown, then closes it.
        struct Shown
        {
            bool visible = false;
            QString title, iban, name, message;
            bool ibanRed = false;
            QSize size;
        } shown;
        // look takes shown and certificate by reference, while the returned verifier copies the
        // expected texts, so verify still works after look has returned.
        const auto look = [&](const QString& iban, const QString& name, const QString& message) {
            whenModal([&] {
                shown = {
                    certificate->isVisible(),
                    certificate->windowTitle(),
                    certificate->line("mIBAN")->text(),
                    certificate->line("mName")->text(),
                    certificate->line("mHinweis")->text(),
                    certificate->line("mIBAN")->styleSheet().contains(QStringLiteral("#ff0000")),
                    certificate->size()};
                // LMDSpeedButton1 closes the certificate, so the command that opened it can
                // return.
                certificate->findChild<QPushButton*>(QStringLiteral("LMDSpeedButton1"))->click();
            });
            return [&, iban, name, message] {
                QVERIFY(shown.visible);
                QCOMPARE(shown.title, QStringLiteral("Tarvion- Test certificate"));
                QCOMPARE(shown.size, QSize(383, 381));
                QCOMPARE(shown.iban, iban);
                // The IBAN line is red whenever it shows a count rather than "keine".
                QCOMPARE(shown.ibanRed, iban != QStringLiteral("keine"));
                QCOMPARE(shown.name, name);
                QCOMPARE(shown.message, message);
            };
        };
        std::function<void()> verify =
            look(QStringLiteral("1 ( wird nicht ausgeführt )"), QStringLiteral("OK"), QString());
        // The transfer has neither IBAN nor BIC, so it is counted as not executed, marked for
        // checking and given a remark.
        w.findChild<QPushButton*>(QStringLiteral("LMDSpeedButton5"))->click();
        verify();
        QVERIFY(w.data().Zahlung_tt.field("PRUEFEN").asBoolean());
        QCOMPARE(w.transferGroup()->remark->text(),
                 QStringLiteral(" < IBAN falsch >  < BIC falsch > "));

        // Removing the only party makes the name line report it missing and the note say the file
        // can't be created; the verdict becomes "N".
        w.data().Auftrag_tt.first();
        w.data().Auftrag_tt.remove();
        verify = look(QStringLiteral("1 ( wird nicht ausgeführt )"),
                      QStringLiteral("Auftraggebername fehlt! "),
                      QStringLiteral("DTAZV Datei kann nicht erstellt werden !"));
        w.action(QStringLiteral("dxBarButton19"))->trigger();
        verify();
        QCOMPARE(w.lastCheck().verdict, std::string("N"));
        QCOMPARE(certificate->line("mName")->styleSheet().contains(QStringLiteral("#ff0000")),
                 true);
        // All of this is shown on the certificate, not as message boxes.
        QVERIFY(f.messages.isEmpty());
    }

    // The payee name line shows an uncoloured "keine" while every transfer has a name; two empty
    // names give a red count of 2.
    void certificateCountsTransfersWithoutPayeeName()
    {
        AppFixture f;
        app::THauptForm& w = f.start();
        addOrderer(w, "Erste GmbH", 37040044, false, false);
        addTransfers(w, {{"Meier", false}});
        w.pruefen();
        QLabel* names = w.pruefForm()->line("mEmpfName");
        QVERIFY(names);
        QCOMPARE(names->text(), QStringLiteral("keine"));
        QVERIFY(!names->styleSheet().contains(QStringLiteral("#ff0000")));
        QCOMPARE(w.pruefForm()->findChild<QLabel*>(QStringLiteral("Label14"))->text(),
                 QStringLiteral("Missing payee name"));

        addTransfers(w, {{"", false}, {"", false}});
        w.pruefen();
        QCOMPARE(names->text(), QStringLiteral("2 ( wird nicht ausgeführt )"));
        QVERIFY(names->styleSheet().contains(QStringLiteral("#ff0000")));
    }

    // Every text a certificate line can show, in both languages and with the widest count INT_MAX,
    // must fit its label, stay above the bottom strip and not overlap any other label or text.
    void certificateFitsEveryLineItCanShow()
    {
        namespace texts = checking::texts;
        app::TPruefForm form;
        QCOMPARE(form.size(), QSize(383, 381));
        const std::string most = std::to_string(INT_MAX);
        for (const bool english : {false, true}) {
            const std::vector<std::string> counted{texts::kNone.in(english),
                                                   most + texts::kNotExecuted.in(english)};
            const std::vector<std::string> dates{"OK", texts::kBeforeCreation.in(english),
                                                 texts::kAfter15Days.in(english)};
            // The reportable count text is used the same way in both languages.
            const std::vector<std::string> reportable{texts::kNone.in(english), most,
                                                      most + texts::kReportableNotExecuted};
            // Every line takes each of its texts in one of three rounds.
            for (std::size_t round = 0; round < 3; ++round) {
                // round % size gives a two-text list its first, second and first text again, and a
                // three-text list each of its texts once.
                const auto pick = [round](const std::vector<std::string>& choices,
                                          checking::LineColour colour = checking::LineColour::Red) {
                    return checking::ResultLine{choices[round % choices.size()], colour};
                };
                checking::CheckResult r;
                r.mDatum = pick(dates);
                r.mName = pick({"OK", texts::kNoClientName.in(english)});
                r.mKonto = pick({"OK", texts::kNoAccount.in(english)});
                r.mBLZ = pick({"OK", texts::kNoBankCode.in(english)});
                r.m1EUR = pick(counted);
                r.mB50000 = pick(counted);
                r.mMelde = pick(reportable);
                r.mEmpfName = pick(counted);
                r.mIBAN = pick(counted);
                r.mBIC = pick(counted);
                r.mAusDat = pick(counted);
                r.mSepa = pick(counted);
                r.sepa = round != 1; // the SEPA line shown, hidden, shown again
                // The note is shown in rounds 0 and 2 and empty in round 1.
                r.mHinweis = round % 2 ? "" : texts::kNoFile.in(english);
                form.setResult(r);
                QCOMPARE(form.line("mSepa")->isHidden(), !r.sepa);
                // The strip and its rule take 27 plus 2 pixels, so at a height of 381 every label
                // must end above 352.
                const int bottomStrip = form.height() - 27 - 2; // the strip and its rule

                QList<QLabel*> labels = form.findChildren<QLabel*>();
                // Hidden labels, such as the SEPA line in round 1, are left out of the checks.
                labels.removeIf([](const QLabel* label) { return label->isHidden(); });
                for (const QLabel* label : labels) {
                    const QString name = label->objectName() + QStringLiteral(": ") + label->text();
                    QVERIFY2(labelText(*label).fits, qPrintable(name));
                    QVERIFY2(QRect(0, 0, form.width(), bottomStrip).contains(label->geometry()),
                             qPrintable(name));
                    for (const QLabel* other : labels) {
                        if (other == label)
                            continue;
                        const QString both = name + QStringLiteral(" / ") + other->objectName();
                        QVERIFY2(!label->geometry().intersects(other->geometry()),
                                 qPrintable(both));
                        // Texts keep a few pixels apart: none runs into another.
                        if (!label->text().isEmpty() && !other->text().isEmpty())
                            QVERIFY2(!labelText(*label)
                                          .box.adjusted(-2, -2, 2, 2)
                                          .intersects(labelText(*other).box),
                                     qPrintable(both));
                    }
                }
            }
        }
        QVERIFY(form.line("mEmpfName"));
    }

    // Changing the execution date warns at once when it lies more than 15 days after the creation
    // date or before it, and the date is stored anyway.
    void executionDateWarnsAtOnce()
    {
        AppFixture f;
        app::THauptForm& w = f.start();
        QVERIFY(f.messages.isEmpty()); // start-up sets today twice and warns about nothing
        app::DateField* execution = w.optionsGroup()->executionDate;
        const QDate today = QDate::currentDate();
        const auto enter = [execution](const QDate& date) {
            execution->setText(date.toString(QStringLiteral("dd.MM.yyyy")));
            // setText alone doesn't emit editingFinished, so it is emitted as if the user had left
            // the field.
            emit execution->editingFinished();
        };
        // 15 days is the limit and passes; 16 is the first day to warn.
        enter(today.addDays(15));
        QVERIFY(f.messages.isEmpty());
        enter(today.addDays(16));
        QCOMPARE(f.messages,
                 QStringList{QStringLiteral(
                     "Das Ausführungsdatum darf max. 15 Tage nach dem Erstellungsdatum liegen !")});
        QCOMPARE(w.data().Stamm_tt.field("Ausfuehrungstermin").asString(),
                 today.addDays(16).toString(Qt::ISODate).toStdString());
        f.messages.clear();
        enter(today.addDays(-1));
        QCOMPARE(f.messages, QStringList{QStringLiteral(
                                 "Das Ausführungsdatum nicht vor dem Erstellungsdatum liegen !")});
        // The check certificate reports the early date too.
        w.pruefen();
        QCOMPARE(w.pruefForm()->line("mDatum")->text(),
                 QStringLiteral("liegt vor dem Erstellungsdatum !  "));
    }

    // The create button asks for a file name, writes the file, prints the note and then the
    // journal, and leaves the transfers sorted by name.
    void createButtonWritesTheFileAndPrintsTheReports()
    {
        AppFixture f;
        // The report templates are copied into the fixture folder beside the data.
        for (const char* name : {"Begleitzettel.rtm", "Protokoll.rtm"})
            QVERIFY(QFile::copy(QStringLiteral(TARVION_DATA_SOURCE "/") + QLatin1String(name),
                                f.path(QLatin1String(name))));
        app::THauptForm& w = f.start();
        addOrderer(w, "Erste GmbH", 37040044, false, false);
        Cursor& z = w.data().Zahlung_tt;
        for (const char* name : {"Zander", "Albers"}) {
            z.append();
            z.field("Name").setString(name);
            z.field("BETRAG").setFloat(100);
            z.field("IBAN").setString("DE89370400440532013000");
            z.field("BIC").setString("COBADEFFXXX");
            z.post();
        }
        filecreation::PdfOutput note(f.path(QStringLiteral("note.pdf")));
        filecreation::PdfOutput journal(f.path(QStringLiteral("journal.pdf")));
        std::vector<bool> printed;
        // Each report request is recorded and sent to a PDF file instead of a printer.
        app::WindowCreateFileUi::setReportOutputs(
            [&](bool isJournal) -> filecreation::ReportOutput* {
                printed.push_back(isJournal);
                return isJournal ? &journal : &note;
            });
        // The next save dialog answers with this path.
        app::Dialogs::setNextSaveFileNames({f.path(QStringLiteral("DTAZV"))});
        w.findChild<QPushButton*>(QStringLiteral("LMDSpeedButton9"))->click();
        QCOMPARE(f.messages, QStringList{QStringLiteral("DTA-Datei speichern")});
        // With two transfers the expected size is 512 + 2 × 768 = 2048 bytes.
        QCOMPARE(QFile(f.path(QStringLiteral("DTAZV"))).size(), qint64(512 + 2 * 768));
        QCOMPARE(printed, (std::vector<bool>{false, true})); // the note first, then the journal
        QVERIFY(QFile::exists(f.path(QStringLiteral("journal.pdf"))));
        app::TransferGrid& grid = *w.transferGroup()->grid;
        QCOMPARE(grid.model()
                     .index(0, grid.model().columnOfField(QStringLiteral("Name")))
                     .data()
                     .toString(),
                 QStringLiteral("Albers"));
        // ANZAHL in the settings record becomes the number of transfers written, 2.
        QCOMPARE(w.data().Stamm_tt.field("ANZAHL").asInteger(), 2);
        // From now on the transfers, and so the export, go by name.
        std::vector<exchange::ExportColumn> name{exchange::englishColumns(z)[3]};
        std::unique_ptr<exchange::TableWriter> writer =
            exchange::makeWriter(exchange::ExportFormat::Text, {});
        QVERIFY(exchange::ExportRun(z, name)
                    .toFile(*writer, f.path(QStringLiteral("names.txt")).toStdString(),
                            f.path(QString()).toStdString() + "/")
                    .written);
        QFile names(f.path(QStringLiteral("names.txt")));
        QVERIFY(names.open(QIODevice::ReadOnly));
        QCOMPARE(names.readAll(), QByteArray("Albers\r\nZander\r\n"));

        f.messages.clear();
        // A cancelled save dialog leaves only the prompt in the messages.
        app::Dialogs::setNextSaveFileNames({std::nullopt}); // cancelled: nothing happens
        w.action(QStringLiteral("dxBarButton13"))->trigger();
        QCOMPARE(f.messages, QStringList{QStringLiteral("DTA-Datei speichern")});
        // Clears the injected report outputs for later tests.
        app::WindowCreateFileUi::setReportOutputs({});
    }

    // The IBAN edit shows the party's IBAN in groups of four, a typed IBAN is checked when editing
    // ends, and the SEPA command writes XML holding only the transfers it can carry out.
    void sepaButtonWritesTheXmlFileWithTheIbanShownBesideTheAccount()
    {
        AppFixture f;
        // The XML schema file is copied into the fixture folder.
        QVERIFY(QFile::copy(QStringLiteral(TARVION_DATA_SOURCE "/pain.001.001.09_GBIC_5.xsd"),
                            f.path(QStringLiteral("pain.001.001.09_GBIC_5.xsd"))));
        app::THauptForm& w = f.start();
        addOrderer(w, "Erste GmbH", 37040044, false, false);
        QLineEdit* iban = w.findChild<QLineEdit*>(QStringLiteral("IbanEdit"));
        QCOMPARE(iban->text(), QStringLiteral("DE89 3704 0044 0532 0130 00"));

        // Typed, the IBAN is taken when the edit ends; one with wrong check
        // digits is refused and the built one shown again.
        const auto type = [&](const QString& text) {
            iban->setText(text);
            iban->setModified(true);
            emit iban->editingFinished();
        };
        type(QStringLiteral("DE00 5001 0517 9876 5432 10"));
        QCOMPARE(f.messages, QStringList{QStringLiteral(
                                 "„DE00 5001 0517 9876 5432 10“ ist keine IBAN: die Prüfziffern "
                                 "stimmen nicht.")});
        // After the refused IBAN the edit shows the built one again.
        QCOMPARE(iban->text(), QStringLiteral("DE89 3704 0044 0532 0130 00"));
        // A menu command stores what is still in the field.
        iban->setText(QStringLiteral("de75500105179876543210"));
        iban->setModified(true);

        Cursor& z = w.data().Zahlung_tt;
        for (const char* account : {"DE89370400440532013000", "TR330006100519786457841326"}) {
            z.append();
            z.field("Name").setString("Zander");
            z.field("BETRAG").setFloat(100);
            z.field("IBAN").setString(account);
            z.field("BIC").setString("COBADEFFXXX");
            z.post();
        }
        // Every report request gets no output.
        app::WindowCreateFileUi::setReportOutputs(
            [](bool) -> filecreation::ReportOutput* { return nullptr; });
        f.messages.clear();
        app::Dialogs::setNextSaveFileNames({f.path(QStringLiteral("SEPA.xml"))});
        w.action(QStringLiteral("SepaMenuItem"))->trigger();
        app::WindowCreateFileUi::setReportOutputs({});
        QCOMPARE(f.messages, QStringList{QStringLiteral("SEPA-Datei speichern")});
        // The taken IBAN is shown uppercased and in groups of four.
        QCOMPARE(iban->text(), QStringLiteral("DE75 5001 0517 9876 5432 10"));
        const QByteArray xml = fileContent(f.path(QStringLiteral("SEPA.xml")));
        // One transaction only: the TR33 transfer is left out and counted on the certificate's
        // SEPA line as not executed.
        QVERIFY(xml.contains("<NbOfTxs>1</NbOfTxs>"));
        // The file carries the typed IBAN without spaces.
        QVERIFY(xml.contains("<IBAN>DE75500105179876543210</IBAN>"));
        QVERIFY(!xml.contains("TR33"));
        app::TPruefForm* certificate = w.findChild<app::TPruefForm*>();
        QVERIFY(!certificate->line("mSepa")->isHidden());
        QCOMPARE(certificate->line("mSepa")->text(), QStringLiteral("1 ( wird nicht ausgeführt )"));

        // The button runs the same command, and the DTAZV file's check
        // hides the SEPA line again.
        f.messages.clear();
        app::Dialogs::setNextSaveFileNames({std::nullopt});
        w.findChild<QPushButton*>(QStringLiteral("SepaButton"))->click();
        QCOMPARE(f.messages, QStringList{QStringLiteral("SEPA-Datei speichern")});
        app::Dialogs::setNextSaveFileNames({std::nullopt});
        w.action(QStringLiteral("dxBarButton13"))->trigger();
        // The check run by the other file command hides the SEPA line.
        QVERIFY(certificate->line("mSepa")->isHidden());
    }

    // Switching to English and back changes every window text and reverts it exactly, in a dialog
    // open at the time too; the choice is stored and restored, and a stored name that differs only
    // in case is tried as well.
    void languageSwitchesEveryTextAndBackAgain()
    {
        AppFixture f;
        // The current directory is set back at the end.
        const QString home = QDir::currentPath();
        QDir::setCurrent(f.path(QString())); // the language file is looked up here
        QVERIFY(QFile::copy(QStringLiteral(TARVION_DATA_SOURCE "/English"),
                            f.path(QStringLiteral("English"))));
        {
            app::THauptForm& w = f.start();
            // Collects every window text for comparison after switching back.
            const auto germanTexts = app::WindowTexts(w).texts();
            app::GridColumn* purpose = w.findChild<app::GridColumn*>(
                QStringLiteral("cxGrid1DBTableView1Verwendungszweck1"));
            w.action(QStringLiteral("dxBarButton21"))->trigger();
            QCOMPARE(w.windowTitle(), QStringLiteral("Tarvion - EU Banktransfer quick and easy !"));
            QCOMPARE(w.findChild<QMenu*>(QStringLiteral("dxBarSubItem1"))->title(),
                     QStringLiteral("Client"));
            QCOMPARE(purpose->caption(), QStringLiteral("reason for transfer 1"));
            QVERIFY(w.action(QStringLiteral("dxBarButton21"))->isChecked());
            QVERIFY(!w.action(QStringLiteral("dxBarButton20"))->isChecked());
            QCOMPARE(w.findChild<QLabel*>(QStringLiteral("Label12"))->text(),
                     QStringLiteral("Message"));
            // A hint the file gives in German stays as the file says.
            QVERIFY(w.findChild<QCheckBox*>(QStringLiteral("cxDBCheckBox1"))
                        ->toolTip()
                        .startsWith(QStringLiteral("Führt")));

            whenModal([&] {
                app::TAuftragForm* dialog = w.auftragForm();
                const QString english = dialog->windowTitle();
                // Switching while the dialog is modal must retitle the dialog too; both titles are
                // taken before it closes.
                w.chooseLanguage(QStringLiteral("Deutsch")); // switched while it is open
                const QString german = dialog->windowTitle();
                dialog->close();
                QCOMPARE(english, QStringLiteral("Tarvion - Ordering parties"));
                QCOMPARE(german, QStringLiteral("Tarvion - Auftraggeber"));
            });
            w.selectOrderer();
            // Switching back restores every text collected before.
            QCOMPARE(app::WindowTexts(w).texts(), germanTexts);
            QCOMPARE(purpose->caption(), QStringLiteral("Verwendungszweck 1"));
            // Field labels of the import table are German again.
            QCOMPARE(w.data().Import_tt.displayLabel("Ausfuehrungsdatum"),
                     std::string("Ausführungsdatum"));
            language::IniFile ini;
            ini.load(f.path(QStringLiteral("VIZUZAR.INI")).toStdString());
            // chooseLanguage stores the choice in the settings INI file.
            QCOMPARE(QString::fromStdString(ini.value("Sprache", "Sprache", "")),
                     QStringLiteral("Deutsch"));
            w.chooseLanguage(QStringLiteral("English"));
            f.closeWindow();
        }
        {
            app::THauptForm& w = f.start(); // English stored
            QCOMPARE(w.windowTitle(), QStringLiteral("Tarvion - EU Banktransfer quick and easy !"));
            QVERIFY(w.action(QStringLiteral("dxBarButton21"))->isChecked());
            QCOMPARE(w.optionsGroup()->typeBox->shownText(), QStringLiteral("Banktransfer"));
            w.data().Auftrag_tt.append();
            w.data().Auftrag_tt.field("Name").setString("x");
            w.data().Auftrag_tt.post();
            f.messages.clear();
            w.action(QStringLiteral("dxBarButton8"))->trigger();
            // In English the delete question comes in English.
            QCOMPARE(f.messages.front(), QStringLiteral("Clients really delete ?"));
            f.closeWindow();
        }
        {
            f.writeIni("Sprache", "Sprache", QStringLiteral("english")); // differs in case only
            app::THauptForm& w = f.start();
            QCOMPARE(w.windowTitle(), QStringLiteral("Tarvion - EU Banktransfer quick and easy !"));
            // With "english" stored the title is English, yet the German action is checked, the
            // column caption is "Verwendungszweck1" and isEnglish reports false.
            QVERIFY(w.action(QStringLiteral("dxBarButton20"))->isChecked());
            QCOMPARE(w.findChild<app::GridColumn*>(
                          QStringLiteral("cxGrid1DBTableView1Verwendungszweck1"))
                         ->caption(),
                     QStringLiteral("Verwendungszweck1"));
            QVERIFY(!language::isEnglish());
            f.closeWindow();
        }
        QDir::setCurrent(home);
    }

    // When the settings file can't be written, the switch reports the path and German stays on,
    // with its action checked.
    void unwritableSettingsFileKeepsTheLanguage()
    {
        AppFixture f;
        QVERIFY(QDir().mkpath(
            f.path(QStringLiteral("VIZUZAR.INI")))); // a folder cannot be written as a file
        app::THauptForm& w = f.start();
        w.action(QStringLiteral("dxBarButton21"))->trigger();
        QCOMPARE(f.messages, QStringList{QStringLiteral("Unable to write to %1")
                                             .arg(f.path(QStringLiteral("VIZUZAR.INI")))});
        QVERIFY(!language::isEnglish());
        QVERIFY(w.action(QStringLiteral("dxBarButton20"))->isChecked());
        QVERIFY(!w.action(QStringLiteral("dxBarButton21"))->isChecked());
    }

    // The manual opens through the injected desktop opener; a missing file or an opener that fails
    // each add one message.
    void manualThatCannotBeOpenedIsReported()
    {
        AppFixture f;
        app::THauptForm& w = f.start();
        QUrl opened;
        app::THauptForm::setDesktopOpener([&](const QUrl& url) {
            opened = url;
            return true;
        });
        w.action(QStringLiteral("dxBarButton5"))->trigger();
        QCOMPARE(f.messages,
                 QStringList{QStringLiteral(
                     "Anzeige fehlgeschlagen ! Sie benötigen den Adobe Acrobat Reader !")});
        QFile manual(f.path(QStringLiteral("Tarvion.PDF")));
        QVERIFY(manual.open(QIODevice::WriteOnly));
        manual.close();
        // With the file present the opener receives its local URL and no message is added.
        w.action(QStringLiteral("dxBarButton5"))->trigger();
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(opened, QUrl::fromLocalFile(f.path(QStringLiteral("Tarvion.PDF"))));
        app::THauptForm::setDesktopOpener([](const QUrl&) { return false; });
        // An opener returning false adds the second message.
        w.action(QStringLiteral("dxBarButton5"))->trigger();
        QCOMPARE(f.messages.size(), 2);
    }

    // With f.delivered set, the manual and the home page file are both opened from that folder, in
    // command order.
    void manualAndHomePageOpenFromTheDeliveredFolder()
    {
        AppFixture f;
        QTemporaryDir installed;
        f.delivered = installed.path();
        for (const char* name : {"Tarvion.PDF", "Tarvion.html"}) {
            // Opening for writing creates an empty file, which QFile closes when it goes out of
            // scope.
            QFile file(installed.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        app::THauptForm& w = f.start();
        std::vector<QUrl> opened;
        app::THauptForm::setDesktopOpener([&](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
        w.action(QStringLiteral("dxBarButton5"))->trigger();
        w.action(QStringLiteral("dxBarButton4"))->trigger();
        QCOMPARE(f.messages, QStringList());
        QCOMPARE(opened,
                 (std::vector<QUrl>{
                     QUrl::fromLocalFile(installed.filePath(QStringLiteral("Tarvion.PDF"))),
                     QUrl::fromLocalFile(installed.filePath(QStringLiteral("Tarvion.html")))}));
    }

    // Without auftraggeber.adt, start gives one message naming it and leaves Stamm_tt closed, and
    // a later command reports the closed dataset.
    void missingTableIsReportedAndTheWindowStillOpens()
    {
        AppFixture f;
        QFile::remove(f.path(QStringLiteral("auftraggeber.adt")));
        app::THauptForm& w = f.start();
        QCOMPARE(f.messages.size(), 1);
        QVERIFY(f.messages.front().contains(QStringLiteral("auftraggeber.adt")));
        QVERIFY(!w.data().Stamm_tt.isOpen());
        w.action(QStringLiteral("dxBarButton7"))->trigger();
        QVERIFY(f.messages.back().contains(QStringLiteral("closed dataset")));
    }

private:
    // Take and release a write lock through another PaymentStore's connection.
    static void sqlite3_exec_lock(store::PaymentStore& other);
    static void sqlite3_exec_unlock(store::PaymentStore& other);
};

#include <sqlite3.h>

void MainWindowTest::sqlite3_exec_lock(store::PaymentStore& other)
{
    // BEGIN IMMEDIATE takes the database's write lock at once, and the UPDATE, which leaves every
    // value as it was, keeps a write open in the transaction, so the lock holds until
    // sqlite3_exec_unlock.
    sqlite3_exec(other.connection.handle(),
                 "BEGIN IMMEDIATE; UPDATE \"ZAHLUNG\".ZAHLUNG SET Name = Name", nullptr, nullptr,
                 nullptr);
}

void MainWindowTest::sqlite3_exec_unlock(store::PaymentStore& other)
{
    // Rolling back ends the transaction and releases the lock without changing any data.
    sqlite3_exec(other.connection.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
