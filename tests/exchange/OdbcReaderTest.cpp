#include "exchange/OdbcReader.h"

#include "SpreadsheetCases.h"

#include <QSqlDatabase>
#include <dlfcn.h>
#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>

namespace exchange::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;
namespace fs = std::filesystem;

const char* const kSqliteDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

// unixODBC keeps the driver and data source lists it read for the rest of
// the process; when Qt unloads its ODBC plugin at the end, the libraries go
// and those lists look lost to the leak checker. Kept loaded, they stay
// reachable.
void keepOdbcLoaded()
{
    for (const char* library : {"libodbc.so.2", "libodbcinst.so.2", kSqliteDriver})
        dlopen(library, RTLD_NOW | RTLD_NODELETE);
}

// The SQLite ODBC driver and a data source "TarvionZahlungen" on a copy of
// zahlungen.sqlite, set up in the data directory alone: unixODBC takes its
// driver list and data sources from there while ODBCSYSINI and ODBCINI
// point at it.
class OdbcReaderTest : public ReaderTest
{
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        keepOdbcLoaded();
        if (!fs::exists(kSqliteDriver))
            GTEST_SKIP() << "The SQLite ODBC driver (libsqliteodbc) is not installed.";
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
            GTEST_SKIP() << "Qt's ODBC driver (libqt6sql6-odbc) is not installed.";
        database = (dir / "zahlungen.sqlite").string();
        fs::copy_file(fixture("zahlungen.sqlite"), database);
        write("odbcinst.ini",
              std::string("[SQLite3]\nDescription=SQLite 3\nDriver=") + kSqliteDriver + "\n");
        write("odbc.ini", "[TarvionZahlungen]\nDriver=SQLite3\nDatabase=" + database + "\n");
        setenv("ODBCSYSINI", dir.c_str(), 1);
        setenv("ODBCINSTINI", "odbcinst.ini", 1);
        setenv("ODBCINI", (dir / "odbc.ini").c_str(), 1);
        // unixODBC converts the texts of a driver without a Unicode interface,
        // as SQLite's, from the character set of the process's locale, which
        // the program takes from the user's settings; other tests leave "C".
        locale = std::setlocale(LC_CTYPE, nullptr);
        ASSERT_TRUE(std::setlocale(LC_CTYPE, "C.UTF-8"));
    }
    void TearDown() override
    {
        for (const char* name : {"ODBCSYSINI", "ODBCINSTINI", "ODBCINI"})
            unsetenv(name);
        if (!locale.empty())
            std::setlocale(LC_CTYPE, locale.c_str());
        ReaderTest::TearDown();
    }

    // The payments table's index among the source's tables.
    int paymentsTable(OdbcReader& reader, const std::string& source)
    {
        std::vector<std::string> tables;
        EXPECT_TRUE(reader.tables(source, tables)) << reader.lastError();
        const auto found = std::find(tables.begin(), tables.end(), "Zahlungen");
        return found == tables.end() ? -1 : static_cast<int>(found - tables.begin());
    }

    std::string database;
    std::string locale;
};

TEST_F(OdbcReaderTest, TablesOfDataSourceNamedOrGivenByConnectionString)
{
    const std::string sources[] = {"TarvionZahlungen", "DSN=TarvionZahlungen",
                                   "UID=niemand;DSN=TarvionZahlungen",
                                   "Driver=SQLite3;Database=" + database};
    for (const std::string& source : sources) {
        SCOPED_TRACE(source);
        OdbcReader reader;
        std::vector<std::string> tables;
        ASSERT_TRUE(reader.tables(source, tables)) << reader.lastError();
        std::sort(tables.begin(), tables.end());
        EXPECT_EQ(tables, (std::vector<std::string>{"Konten \"alt\"", "Zahlungen"}));
    }
}

TEST_F(OdbcReaderTest, RowsAsTypedCells)
{
    OdbcReader reader;
    std::vector<std::string> titles;
    const RowsRead payments =
        readTable(reader, "TarvionZahlungen", paymentsTable(reader, "TarvionZahlungen"), &titles);
    EXPECT_EQ(payments.error, "");
    EXPECT_EQ(titles, (std::vector<std::string>{"Empfänger", "IBAN", "Betrag", "Fällig", "Gebucht",
                                                "Zweck", "Anzahl", "Beleg"}));
    EXPECT_EQ(payments.positions, (std::vector<int64_t>{1, 2}));
    ASSERT_FALSE(payments.places.empty());
    EXPECT_EQ(payments.places.back(), "record 2");
    EXPECT_EQ(
        payments.cells,
        (Rows{{"Müller & Söhne GmbH", "DE89 3704 0044 0532 0130 00", "#1250.5", "@2026-12-18",
               "@2026-12-17 14:30", "Rechnung 4711", "#3", "Beleg 1"},
              {"Ørsted Nordic ApS", "DK50 0040 0440 1162 43", "#12500", "", "", "Miete", "", ""}}));

    // A table whose name needs quoting.
    const RowsRead accounts = readTable(reader, "TarvionZahlungen",
                                        1 - paymentsTable(reader, "TarvionZahlungen"), &titles);
    EXPECT_EQ(accounts.error, "");
    EXPECT_EQ(accounts.cells, (Rows{{"AT61 1904 3002 3457 3201", "Größe"},
                                    {"DE89 3704 0044 0532 0130 00", "Müller"}}));
}

TEST_F(OdbcReaderTest, ImportStoresTheMappedFields)
{
    OdbcReader reader;
    const ImportResult result =
        importFile(reader, "TarvionZahlungen", paymentsTable(reader, "TarvionZahlungen"),
                   {{"Name", "Empfänger"},
                    {"IBAN", "IBAN"},
                    {"Betrag", "Betrag"},
                    {"Ausfuehrungsdatum", "Fällig"}});
    ASSERT_EQ(result.status, ImportResult::Status::Imported) << result.message;
    EXPECT_EQ(stored(), (Rows{{"1250.5000", "", "DE89 3704 0044 0532 0130 00",
                               "Müller & Söhne GmbH", "", "", "", "", "", "", "", "2026-12-18"},
                              {"12500.0000", "", "DK50 0040 0440 1162 43", "Ørsted Nordic ApS", "",
                               "", "", "", "", "", "", ""}}));
}

TEST_F(OdbcReaderTest, UnknownSourcesAndTablesAreRefusedWithTheReason)
{
    const struct
    {
        std::string source;
        int table;
        const char* reason;
    } cases[] = {
        {"GibtEsNicht", 0, "The ODBC data source \"GibtEsNicht\" cannot be opened"},
        {"DSN=GibtEsNicht;PWD=geheim", 0, "\"DSN=GibtEsNicht;PWD=***\" cannot be opened"},
        {" ", 0, "No ODBC data source is given."},
        {"TarvionZahlungen", 2, "has no table 3, only 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        OdbcReader reader;
        EXPECT_FALSE(reader.recognises(c.source));
        EXPECT_NE(failureOf(reader, c.source, c.table).find(c.reason), std::string::npos)
            << failureOf(reader, c.source, c.table);
    }
}

} // namespace
} // namespace exchange::test
