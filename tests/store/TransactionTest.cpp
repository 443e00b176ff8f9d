/*
 * Tests Transaction and BulkLoad against the fixture's store, which starts each test with the rows
 * "Alt 1" and "Alt 2". A Transaction is built on data.connection before any cursor changes. It
 * ends by commit(), by rollback(), or by leaving scope, which undoes everything still open.
 * storedNames() opens a second PaymentStore on the same directory, so it sees only what was
 * committed to the file. BulkLoad works through the Import_tt cursor and needs an open
 * transaction. The tests check that each outcome leaves the file's index list as it was before.
 */
#include "store/Transaction.h"

#include "StoreFixture.h"
#include "store/BulkLoad.h"
#include "store/Money.h"
#include "store/Value.h"

#include <sqlite3.h>

namespace store::test {
namespace {

class TransactionTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        data.openAll();
        addTransfer("Alt 1");
        addTransfer("Alt 2");
        data.Import_tt.refresh(); // the rows were added through the other cursor
    }

    // What the file holds, read by a fresh connection.
    std::vector<std::string> storedNames()
    {
        // A separate store, and therefore a separate connection, so uncommitted changes of
        // data.connection stay invisible here.
        PaymentStore other;
        other.pointAt(dir.string());
        other.Zahlung_tt.open();
        return names(other.Zahlung_tt);
    }
};

TEST_F(TransactionTest, LeavingWithoutCommitUndoesDeletesInsertsAndEdits)
{
    {
        // The inner scope ends without commit(), so the destructor has to undo the edit, the
        // removal and the append together.
        Transaction transaction(data.connection);
        Cursor& c = data.Import_tt;
        c.first();
        c.edit();
        c.field("Name").setString("Geaendert");
        c.post();
        c.last();
        c.remove();
        c.append();
        c.field("Name").setString("Neu");
        c.post();
        // Inside the transaction the cursor already sees its own changes: the first row edited,
        // the last removed and "Neu" appended.
        EXPECT_EQ(names(data.Import_tt), (std::vector<std::string>{"Geaendert", "Neu"}));
    }
    // Both cursors are reread after the undo before their names are compared.
    data.Import_tt.refresh();
    data.Zahlung_tt.refresh();
    EXPECT_EQ(names(data.Import_tt), (std::vector<std::string>{"Alt 1", "Alt 2"}));
    EXPECT_EQ(names(data.Zahlung_tt), (std::vector<std::string>{"Alt 1", "Alt 2"}));
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"Alt 1", "Alt 2"}));
}

TEST_F(TransactionTest, CommitStoresEverythingAndOthersSeeNothingBefore)
{
    Transaction transaction(data.connection);
    Cursor& c = data.Import_tt;
    // Removes from the end until the count reaches zero. recordCount() is asked again after each
    // removal.
    for (c.last(); c.recordCount() > 0; c.last())
        c.remove();
    c.append();
    c.field("Name").setString("Neu");
    c.post();
    // Before commit() the fresh connection still sees both old rows.
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"Alt 1", "Alt 2"}));
    transaction.commit();
    EXPECT_FALSE(transaction.isOpen());
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"Neu"}));
}

TEST_F(TransactionTest, ExplicitRollbackThenLeavingIsHarmless)
{
    {
        Transaction transaction(data.connection);
        data.Import_tt.first();
        data.Import_tt.remove();
        // After an explicit rollback, the destructor at the end of this scope must not undo
        // anything again.
        transaction.rollback();
    }
    // The connection takes ordinary single commits again.
    addTransfer("Danach");
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"Alt 1", "Alt 2", "Danach"}));
}

// The indexes as the table file lists them, read by a fresh connection.
std::vector<std::string> indexesOf(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* query = nullptr;
    // Names come sorted, so index lists taken before and after a load compare directly.
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name", -1,
                       &query, nullptr);
    std::vector<std::string> names;
    while (sqlite3_step(query) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
    sqlite3_finalize(query);
    sqlite3_close(db);
    return names;
}

TEST_F(TransactionTest, BulkLoadStoresRowsAsFieldsDoAndBuildsTheIndexesAgain)
{
    const std::vector<std::string> indexes = indexesOf(dir / "ZAHLUNG.ADT");
    // The table file starts with nine indexes. ASSERT stops the test here if it does not.
    ASSERT_EQ(indexes.size(), 9u);
    Cursor& view = data.Import_tt;
    // The first pass is rolled back when its scope ends and the second pass is committed. The
    // stored rows therefore come from the second pass only, and the index list must survive both
    // passes.
    for (bool commit : {false, true}) {
        Transaction transaction(data.connection);
        // The set* calls address fields by their position in this list: 0 is Name, 1 is Betrag and
        // 2 is Ausfuehrungsdatum.
        BulkLoad load(view, {view.fieldIndex("Name"), view.fieldIndex("Betrag"),
                             view.fieldIndex("Ausfuehrungsdatum")});
        load.removeAllRows();
        load.setText(0, "Établissements Dupont et Fils SARL");
        load.setFloat(1, 1250.5);
        load.setDate(2, dtazv::encodeDate(2026, 12, 18));
        load.insert();
        load.setText(0, "Zweite");
        load.insert(); // the values of the row before do not carry over
        load.finish();
        if (commit)
            transaction.commit();
    }
    EXPECT_EQ(indexesOf(dir / "ZAHLUNG.ADT"), indexes);
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"Établissements Dupont et Fi", "Zweite"}))
        << "cut to the import view's 27 characters";
    Cursor& z = data.Zahlung_tt;
    z.refresh();
    z.first();
    // 1250.5 stored as a float reads back as 12505000 units, which is 1250.5 × 10000.
    EXPECT_EQ(z.field("BETRAG").asMoney(), Money::fromUnits(12505000));
    EXPECT_EQ(formatIsoDate(z.field("Ausfuehrungsdatum").asDate()), "2026-12-18");
    z.next();
    // The second row set only the name, so its amount and date are null.
    EXPECT_TRUE(z.field("BETRAG").isNull());
    EXPECT_TRUE(z.field("Ausfuehrungsdatum").isNull());
}

TEST_F(TransactionTest, BulkLoadLeftWithoutFinishIsUndoneIndexesAndAll)
{
    const std::vector<std::string> indexes = indexesOf(dir / "ZAHLUNG.ADT");
    {
        Transaction transaction(data.connection);
        BulkLoad load(data.Import_tt, {data.Import_tt.fieldIndex("Name")});
        load.removeAllRows();
        load.setText(0, "Neu");
        // There is no finish() and no commit(), so leaving the scope must undo the removal, the
        // insert and any index changes.
        load.insert();
    }
    EXPECT_EQ(indexesOf(dir / "ZAHLUNG.ADT"), indexes);
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"Alt 1", "Alt 2"}));
    // Outside a transaction nothing is dropped.
    EXPECT_THROW(BulkLoad(data.Import_tt, {0}), StoreError);
    EXPECT_EQ(indexesOf(dir / "ZAHLUNG.ADT"), indexes);
}

} // namespace
} // namespace store::test
