/*
 * Exports the fixture's transfer table (data.Zahlung_tt) as dBase, SPSS and SQLite files and
 * checks each file by reading it back through shapelib, ReadStat and SQLite. Dbf, readSav with
 * Sav, and Database wrap those libraries so the tests compare plain strings and numbers.
 * DatabaseExportTest adds two helpers that change the transfers before an export, and
 * titlesOf(germanColumns(...)) gives the titles a default export is expected to carry.
 * FileSizeLimit caps the file size so that a writer meets a failing write, as on a full disk, and
 * the last test checks that each writer reports it.
 */
#include "ExportFixture.h"

#include <csignal>
#include <filesystem>
#include <map>
#include <readstat.h>
#include <shapefil.h>
#include <sqlite3.h>
#include <sys/resource.h>

// dBase, SPSS and SQLite files as other programs read them: through
// shapelib, ReadStat's parser and SQLite itself.
namespace exchange::test {
namespace {

class DatabaseExportTest : public ExportFixture
{
protected:
    // Moves to the last transfer and stores a new name. post() writes the edit, so the following
    // export sees it.
    void renameLastTransfer(const std::string& name)
    {
        store::Cursor& z = data.Zahlung_tt;
        z.last();
        z.edit();
        z.field("Name").setString(name);
        z.post();
    }

    // Deletes from the front until none are left, re-reading the count on each round, so it also
    // ends at once on an empty table.
    void removeAllTransfers()
    {
        while (data.Zahlung_tt.recordCount() > 0) {
            data.Zahlung_tt.first();
            data.Zahlung_tt.remove();
        }
    }
};

// Titles in column order, because the exported names and labels are compared with them in that
// order.
std::vector<std::string> titlesOf(const std::vector<ExportColumn>& columns)
{
    std::vector<std::string> titles;
    for (const ExportColumn& column : columns)
        titles.push_back(column.title);
    return titles;
}

// ---- dBase ----

struct Dbf
{
    // Opens the file read-only. handle stays null if shapelib cannot open it, which the tests
    // check before any read.
    explicit Dbf(const std::string& path) : handle(DBFOpen(path.c_str(), "rb")) {}
    ~Dbf()
    {
        // Closes only a handle that was actually opened.
        if (handle)
            DBFClose(handle);
    }
    // Copying is refused so that two objects never close the same handle.
    Dbf(const Dbf&) = delete;
    Dbf& operator=(const Dbf&) = delete;

    // "BETRAG N15.2"
    std::vector<std::string> fields() const
    {
        std::vector<std::string> fields;
        // Each entry is the name, the native type letter, the width, a dot and the decimals, e.g.
        // "Zaehler N10.0" for a ten-digit whole number.
        for (int i = 0; i < DBFGetFieldCount(handle); ++i) {
            // Room for the longest name shapelib reads plus its terminating zero.
            char name[XBASE_FLDNAME_LEN_READ + 1];
            int width = 0;
            int decimals = 0;
            DBFGetFieldInfo(handle, i, name, &width, &decimals);
            fields.push_back(std::string(name) + " " + DBFGetNativeFieldType(handle, i) +
                             std::to_string(width) + "." + std::to_string(decimals));
        }
        return fields;
    }
    // Index of the named field, or -1 when there is none.
    int field(const char* name) const { return DBFGetFieldIndex(handle, name); }
    // Without the blanks around it.
    std::string text(int record, const char* name) const
    {
        return DBFReadStringAttribute(handle, record, field(name));
    }
    bool isNull(int record, const char* name) const
    {
        return DBFIsAttributeNULL(handle, record, field(name)) != 0;
    }

    // Owned by this object and closed by its destructor.
    DBFHandle handle;
};

TEST_F(DatabaseExportTest, DbfIsDbaseWithTheAnsiMarkAndReadsBackThroughShapelib)
{
    ASSERT_TRUE(exportAs(ExportFormat::DBase, target("z.dbf")).written);
    const std::string bytes = bytesOf(target("z.dbf"));
    // Ensures the 32-byte header and the first field descriptor indexed below are present.
    ASSERT_GT(bytes.size(), 64u);
    EXPECT_EQ(bytes[0], '\x03') << "dBase III without memo";
    EXPECT_EQ(bytes[29], '\x57') << "Windows-1252";
    // Field descriptors follow the 32-byte header. The first holds "Zaehler" zero-padded to eleven
    // bytes, the type N, four zero bytes, width 10 and no decimals.
    EXPECT_EQ(bytes.substr(32, 18), std::string("Zaehler\0\0\0\0N\0\0\0\0\x0A\0", 18));

    const Dbf dbf(target("z.dbf"));
    ASSERT_TRUE(dbf.handle);
    // shapelib reports the language byte at offset 29, 0x57, in decimal as 87.
    EXPECT_STREQ(DBFGetCodePage(dbf.handle), "LDID/87");
    EXPECT_EQ(dbf.fields(),
              (std::vector<std::string>{
                  "Zaehler N10.0",    "BLZNUM N20.4",     "BETRAG N15.2",     "KTO C20.0",
                  "TYP C2.0",         "KTONUM N20.4",     "PRUEFEN L1.0",     "Infofeld C30.0",
                  "BLZ C12.0",        "Name C35.0",       "Name2 C35.0",      "Strasse C35.0",
                  "OrtLand C35.0",    "Hinweis C100.0",   "Verwendung C35.0", "Verwendun2 C35.0",
                  "Verwendun3 C35.0", "Verwendun4 C35.0", "Ausfuehrun D8.0",  "IBAN_IMPOR C50.0",
                  "BIC_IMPORT C20.0", "BIC C20.0",        "IBAN C50.0",       "Waehrung C3.0"}));
    // One record per transfer, so indexes 0 to 2 are valid below.
    ASSERT_EQ(DBFGetRecordCount(dbf.handle), 3);

    EXPECT_EQ(dbf.text(0, "Zaehler"), "1");
    EXPECT_EQ(dbf.text(0, "Name"), "M\xFCller & S\xF6hne GmbH");
    // Numbers are written with all their decimals, so 1250.5 in a 15.2 field reads back as
    // "1250.50".
    EXPECT_EQ(dbf.text(0, "BETRAG"), "1250.50");
    // Dates are stored as eight digits: year, month and day.
    EXPECT_EQ(dbf.text(0, "Ausfuehrun"), "20261218");
    // The logical field holds T or F for the check mark.
    EXPECT_EQ(dbf.text(0, "PRUEFEN"), "T");
    EXPECT_EQ(dbf.text(1, "PRUEFEN"), "F");
    EXPECT_EQ(dbf.text(1, "KTONUM"), "1234567890.0000");
    // Tabs and line breaks inside a text are kept as they are.
    EXPECT_EQ(dbf.text(1, "Verwendung"), "Zeile 1\tSpalte\r\nZeile 2");
    // The third amount reads back as exactly the double 99999.99.
    EXPECT_EQ(DBFReadDoubleAttribute(dbf.handle, 2, dbf.field("BETRAG")), 99999.99);
    // Empty values are blank, a zero amount is a value.
    EXPECT_TRUE(dbf.isNull(0, "Name2"));
    EXPECT_TRUE(dbf.isNull(0, "BLZNUM"));
    EXPECT_EQ(dbf.text(1, "Ausfuehrun"), "");
    EXPECT_FALSE(dbf.isNull(1, "BETRAG"));
}

TEST_F(DatabaseExportTest, DbfNamesAreTenCharactersAndTextsAnsiCutInBytes)
{
    renameLastTransfer("Ørsted 東京 ApS");
    // All five columns export the Name field, so only the titles differ and the derived field
    // names can be compared.
    const std::vector<ExportColumn> columns{{"Name", "Name", store::FieldType::Text, 35},
                                            {"Name", "Name kurz", store::FieldType::Text, 3},
                                            {"Name", "name", store::FieldType::Text, 35},
                                            {"Name", "2. Name", store::FieldType::Text, 35},
                                            {"Name", "Empfängername", store::FieldType::Text, 35}};
    ASSERT_TRUE(exportAs(ExportFormat::DBase, target("n.dbf"), {}, columns).written);
    const Dbf dbf(target("n.dbf"));
    ASSERT_TRUE(dbf.handle);
    // "Name kurz" turns its space into an underscore. "name" clashes with "Name" regardless of
    // case and gets a 2. "2. Name" starts with a digit, so it gets an F in front, and its dot and
    // space become underscores. "Empfängername" has its ä replaced and is cut to ten characters.
    EXPECT_EQ(dbf.fields(), (std::vector<std::string>{"Name C35.0", "Name_kurz C3.0", "name2 C35.0",
                                                      "F2__Name C35.0", "Empf_ngern C35.0"}));
    // Width 3 keeps three Windows-1252 bytes of "Müller", one byte per character.
    EXPECT_EQ(dbf.text(0, "Name_kurz"), "M\xFCl");
    EXPECT_EQ(dbf.text(2, "Name"), "\xD8rsted ?? ApS");
}

// ---- SPSS ----

struct SavVariable
{
    std::string name;
    std::string label;
    // The print format as ReadStat reports it, e.g. "F15.2" or "A35"; empty when there is none.
    std::string format;
    bool isString = false;
    std::string valueLabels; // the name of its label set, if any
};

struct SavCell
{
    // Set only for system-missing values, which is how an empty number arrives.
    bool missing = false;
    // Filled for numeric variables; text is filled for string ones.
    double number = 0;
    std::string text;
};

struct Sav
{
    readstat_error_t error = READSTAT_OK;
    // Stays -1 if the metadata handler never runs.
    long rows = -1;
    std::string encoding;
    std::vector<SavVariable> variables;
    std::vector<std::vector<SavCell>> cells;
    // Maps a label set's name to its values and their labels, filled by the value label handler.
    std::map<std::string, std::map<double, std::string>> labelSets;

    // Position of the named variable in file order, or -1 when it is absent.
    int variable(const std::string& name) const
    {
        for (std::size_t i = 0; i < variables.size(); ++i) {
            if (variables[i].name == name)
                return static_cast<int>(i);
        }
        return -1;
    }
    const SavCell& cell(std::size_t row, const std::string& name) const
    {
        // An unknown name gives -1, which as a size_t is out of range, so at() throws instead of
        // reading some other cell.
        return cells.at(row).at(static_cast<std::size_t>(variable(name)));
    }
};

// Parses a .sav file through ReadStat's callbacks. Each callback receives the Sav as its context
// pointer and fills one part of it. A parse error is kept in error rather than thrown, and the
// partly filled result is still returned.
Sav readSav(const std::string& path)
{
    Sav sav;
    readstat_parser_t* parser = readstat_parser_init();
    // Captureless lambdas convert to the plain function pointers the C API takes, so state travels
    // only through the context pointer.
    readstat_set_metadata_handler(parser, [](readstat_metadata_t* metadata, void* context) {
        Sav& out = *static_cast<Sav*>(context);
        out.rows = readstat_get_row_count(metadata);
        const char* encoding = readstat_get_file_encoding(metadata);
        out.encoding = encoding ? encoding : "";
        return static_cast<int>(READSTAT_HANDLER_OK);
    });
    readstat_set_variable_handler(
        parser, [](int, readstat_variable_t* variable, const char* labels, void* context) {
            const char* format = readstat_variable_get_format(variable);
            static_cast<Sav*>(context)->variables.push_back(
                {readstat_variable_get_name(variable), readstat_variable_get_label(variable),
                 format ? format : "",
                 readstat_variable_get_type_class(variable) == READSTAT_TYPE_CLASS_STRING,
                 labels ? labels : ""});
            return static_cast<int>(READSTAT_HANDLER_OK);
        });
    readstat_set_value_handler(parser, [](int row, readstat_variable_t* variable,
                                          readstat_value_t value, void* context) {
        Sav& out = *static_cast<Sav*>(context);
        // Rows are created on demand from each value's row index, without relying on the count
        // from the metadata.
        if (out.cells.size() <= static_cast<std::size_t>(row))
            out.cells.resize(static_cast<std::size_t>(row) + 1);
        SavCell cell;
        cell.missing = readstat_value_is_system_missing(value) != 0;
        if (readstat_value_type_class(value) == READSTAT_TYPE_CLASS_STRING) {
            const char* text = readstat_string_value(value);
            cell.text = text ? text : "";
        } else {
            cell.number = readstat_double_value(value);
        }
        auto& cells = out.cells[static_cast<std::size_t>(row)];
        // The row is widened to the variable's index so values can be stored by index in any
        // order. Any gaps are left default-constructed.
        cells.resize(std::max(cells.size(),
                              static_cast<std::size_t>(readstat_variable_get_index(variable)) + 1));
        cells[static_cast<std::size_t>(readstat_variable_get_index(variable))] = cell;
        return static_cast<int>(READSTAT_HANDLER_OK);
    });
    readstat_set_value_label_handler(
        parser, [](const char* set, readstat_value_t value, const char* label, void* context) {
            // Labels are keyed by numeric value only, which fits the numeric check-mark labels
            // tested here.
            static_cast<Sav*>(context)->labelSets[set][readstat_double_value(value)] = label;
            return static_cast<int>(READSTAT_HANDLER_OK);
        });
    // &sav becomes the context passed to every handler above.
    sav.error = readstat_parse_sav(parser, path.c_str(), &sav);
    // The parser is freed whether or not parsing succeeded.
    readstat_parser_free(parser);
    return sav;
}

TEST_F(DatabaseExportTest, SavReadsBackThroughReadStatWithFormatsDatesAndMarkLabels)
{
    ASSERT_TRUE(exportAs(ExportFormat::Spss, target("z.sav")).written);
    const Sav sav = readSav(target("z.sav"));
    ASSERT_EQ(sav.error, READSTAT_OK) << readstat_error_message(sav.error);
    EXPECT_EQ(sav.rows, 3);
    EXPECT_EQ(sav.encoding, "UTF-8");
    std::vector<std::string> names;
    std::vector<std::string> labels;
    for (const SavVariable& variable : sav.variables) {
        names.push_back(variable.name);
        labels.push_back(variable.label);
    }
    const std::vector<std::string> titles = titlesOf(germanColumns(data.Zahlung_tt));
    // The names are compared with the titles as well as the labels.
    EXPECT_EQ(names, titles) << "the titles are valid SPSS names already";
    EXPECT_EQ(labels, titles);

    // F is a number with width and decimals, EDATE10 a date, and A a string of that many bytes.
    const std::map<std::string, std::string> formats{{"Zaehler", "F10.0"},
                                                     {"BETRAG", "F15.2"},
                                                     {"KTONUM", "F20.4"},
                                                     {"PRUEFEN", "F1.0"},
                                                     {"Ausfuehrungsdatum", "EDATE10"},
                                                     {"Name", "A35"},
                                                     {"Hinweis", "A100"}};
    for (const auto& [name, format] : formats) {
        ASSERT_GE(sav.variable(name), 0) << name;
        const SavVariable& variable = sav.variables[static_cast<std::size_t>(sav.variable(name))];
        EXPECT_EQ(variable.format, format) << name;
        // A variable has the string type exactly when its format starts with A.
        EXPECT_EQ(variable.isString, format[0] == 'A') << name;
    }

    ASSERT_EQ(sav.cells.size(), 3u);
    EXPECT_EQ(sav.cell(0, "Zaehler").number, 1);
    EXPECT_EQ(sav.cell(0, "Name").text, "Müller & Söhne GmbH");
    EXPECT_EQ(sav.cell(1, "Verwendungszweck1").text, "Zeile 1\tSpalte\r\nZeile 2");
    EXPECT_EQ(sav.cell(0, "BETRAG").number, 1250.5);
    EXPECT_EQ(sav.cell(1, "KTONUM").number, 1234567890);
    // Seconds since 14 October 1582.
    EXPECT_EQ(sav.cell(0, "Ausfuehrungsdatum").number, 14016931200.0);
    // The third date is 1209600 seconds later than the first, i.e. 14 times 86400, or fourteen
    // days.
    EXPECT_EQ(sav.cell(2, "Ausfuehrungsdatum").number, 14018140800.0);
    // The check mark is stored as 1 or 0 and labelled through a value label set.
    EXPECT_EQ(sav.cell(0, "PRUEFEN").number, 1);
    EXPECT_EQ(sav.cell(1, "PRUEFEN").number, 0);
    const SavVariable& mark = sav.variables[static_cast<std::size_t>(sav.variable("PRUEFEN"))];
    // The variable names its label set, which must be among the sets parsed.
    ASSERT_EQ(sav.labelSets.count(mark.valueLabels), 1u) << mark.valueLabels;
    EXPECT_EQ(sav.labelSets.at(mark.valueLabels),
              (std::map<double, std::string>{{0, "Falsch"}, {1, "Wahr"}}));
    // Empty: system-missing numbers, empty strings; a zero amount is a value.
    EXPECT_TRUE(sav.cell(0, "BLZNUM").missing);
    EXPECT_TRUE(sav.cell(1, "Ausfuehrungsdatum").missing);
    EXPECT_EQ(sav.cell(0, "Name2").text, "");
    EXPECT_FALSE(sav.cell(1, "BETRAG").missing);
}

TEST_F(DatabaseExportTest, SavNamesAreValidSpssNamesAndStringsHoldTheirLongestValue)
{
    // Each pair is a column title and the SPSS name expected from it. A name repeated regardless
    // of case gets "_2", a space becomes an underscore, a leading digit gets a V in front, the
    // reserved word TO gets a trailing underscore, and the non-ASCII ß becomes an underscore.
    const std::pair<const char*, const char*> cases[] = {
        {"Name", "Name"},        {"name", "name_2"}, {"City State", "City_State"},
        {"1. Rate", "V1__Rate"}, {"TO", "TO_"},      {"Straße", "Stra_e"},
    };
    std::vector<ExportColumn> columns;
    for (const auto& [title, name] : cases)
        columns.push_back({"Name", title, store::FieldType::Text, 3});
    ASSERT_TRUE(exportAs(ExportFormat::Spss, target("n.sav"), {}, columns).written);
    const Sav sav = readSav(target("n.sav"));
    ASSERT_EQ(sav.error, READSTAT_OK) << readstat_error_message(sav.error);
    ASSERT_EQ(sav.variables.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(sav.variables[i].name, cases[i].second);
        // The original title is kept as the variable's label.
        EXPECT_EQ(sav.variables[i].label, cases[i].first);
    }
    // The longest name, "Établissements Dupont et Fils", takes 30 bytes of
    // UTF-8; none is cut to the field's 3.
    EXPECT_EQ(sav.variables[0].format, "A30");
    EXPECT_EQ(sav.cell(0, "Name").text, "Müller & Söhne GmbH");
}

// ---- SQLite ----

struct Database
{
    // Opens the file read-only, so reading it back cannot change the exported file.
    explicit Database(const std::string& path)
    {
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    }
    // sqlite3_close accepts a null handle, so this also runs safely after a failed open.
    ~Database() { sqlite3_close(db); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Every row of `sql`, each value as text, "NULL" for none.
    std::vector<std::vector<std::string>> rows(const std::string& sql) const
    {
        std::vector<std::vector<std::string>> rows;
        sqlite3_stmt* statement = nullptr;
        // A statement that does not compile is reported as a test failure and yields no rows.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db);
            return rows;
        }
        // Stepping stops at the first result that is not a row, so an error partway through ends
        // the list early without a failure.
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                // A SQL NULL gives a null pointer here, which becomes the text "NULL". Numbers are
                // rendered by SQLite, e.g. "0.0" for a real zero.
                const auto* text = sqlite3_column_text(statement, i);
                row.push_back(text ? reinterpret_cast<const char*>(text) : "NULL");
            }
            rows.push_back(row);
        }
        sqlite3_finalize(statement);
        return rows;
    }

    sqlite3* db = nullptr;
};

TEST_F(DatabaseExportTest, SqliteTableReadsBackThroughSqliteWithTypedColumns)
{
    ExportOptions options;
    // A name with a space, which the queries below have to quote.
    options.tableName = "Meine Zahlungen";
    ASSERT_TRUE(exportAs(ExportFormat::Sqlite, target("z.sqlite"), options).written);
    // No journal or write-ahead file remains, so the export committed and closed the database.
    EXPECT_FALSE(std::filesystem::exists(target("z.sqlite-journal")));
    EXPECT_FALSE(std::filesystem::exists(target("z.sqlite-wal")));

    const Database database(target("z.sqlite"));
    std::vector<std::string> names;
    std::map<std::string, std::string> types;
    for (const auto& column :
         database.rows("SELECT name, type FROM pragma_table_info('Meine Zahlungen')")) {
        names.push_back(column[0]);
        types[column[0]] = column[1];
    }
    EXPECT_EQ(names, titlesOf(germanColumns(data.Zahlung_tt)));
    // Whole numbers and the check mark are INTEGER, amounts and account numbers REAL, and dates
    // TEXT.
    EXPECT_EQ(types["Zaehler"], "INTEGER");
    EXPECT_EQ(types["BETRAG"], "REAL");
    EXPECT_EQ(types["KTONUM"], "REAL");
    EXPECT_EQ(types["PRUEFEN"], "INTEGER");
    EXPECT_EQ(types["Ausfuehrungsdatum"], "TEXT");
    EXPECT_EQ(types["Name"], "TEXT");

    // typeof shows the amount stays a real even when it is zero. An empty account number or date
    // is stored as NULL, not as an empty text.
    EXPECT_EQ(database.rows("SELECT Zaehler, Name, Name2, BETRAG, typeof(BETRAG), "
                            "Ausfuehrungsdatum, PRUEFEN, KTONUM FROM \"Meine Zahlungen\""),
              (std::vector<std::vector<std::string>>{
                  {"1", "Müller & Söhne GmbH", "NULL", "1250.5", "real", "2026-12-18", "1", "NULL"},
                  {"2", "Établissements Dupont et Fils", "Paris", "0.0", "real", "NULL", "0",
                   "1234567890.0"},
                  {"3", "Ørsted ApS", "NULL", "99999.99", "real", "2027-01-01", "0", "NULL"}}));
}

// ---- every format ----

TEST_F(DatabaseExportTest, AnEmptyTableWritesAFileWithTheColumnsAndNoRows)
{
    // With no transfers left, each writer still has to produce its columns.
    removeAllTransfers();
    ASSERT_TRUE(exportAs(ExportFormat::DBase, target("leer.dbf")).written);
    ASSERT_TRUE(exportAs(ExportFormat::Spss, target("leer.sav")).written);
    ASSERT_TRUE(exportAs(ExportFormat::Sqlite, target("leer.sqlite")).written);

    const Dbf dbf(target("leer.dbf"));
    ASSERT_TRUE(dbf.handle);
    EXPECT_EQ(DBFGetRecordCount(dbf.handle), 0);
    // 24 fields, the same count as in the full dBase export.
    EXPECT_EQ(DBFGetFieldCount(dbf.handle), 24);

    const Sav sav = readSav(target("leer.sav"));
    EXPECT_EQ(sav.error, READSTAT_OK) << readstat_error_message(sav.error);
    EXPECT_EQ(sav.rows, 0);
    EXPECT_EQ(sav.variables.size(), 24u);

    const Database database(target("leer.sqlite"));
    // Without the table name option, the table is called Zahlung.
    EXPECT_EQ(database.rows("SELECT count(*) FROM Zahlung"),
              (std::vector<std::vector<std::string>>{{"0"}}));
    EXPECT_EQ(database.rows("SELECT count(*) FROM pragma_table_info('Zahlung')"),
              (std::vector<std::vector<std::string>>{{"24"}}));
}

// Files may grow to `bytes` only, as on a disk that is full; a write past
// it fails (EFBIG) instead of ending the process.
class FileSizeLimit
{
public:
    // The old limit is saved first so the destructor can restore it. The signal is ignored before
    // the lower limit takes effect, so no write can exceed the limit while SIGXFSZ would still end
    // the process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit stays as it was, which lets the
        // destructor raise the soft limit again.
        const rlimit limit{bytes, m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit is raised back before the old handler returns, the reverse of the
        // constructor's order.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
    // Copying is refused so the old limit and handler are restored only once.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    // The limit and the handler in force before construction.
    rlimit m_old{};
    void (*m_handler)(int) = nullptr;
};

TEST_F(DatabaseExportTest, AFullDiskFailsTheExport)
{
    for (const ExportFormat format :
         {ExportFormat::DBase, ExportFormat::Spss, ExportFormat::Sqlite}) {
        const std::string path = target(std::string("voll.") + exportFormatInfo(format).extension);
        // Creates or empties the target before the limit is set.
        std::ofstream{path};
        // The writer is made before the limit holds; only the export run happens under it.
        std::unique_ptr<TableWriter> writer = makeWriter(format, {});
        ExportResult result;
        {
            // The dBase file's header and first two records fit, its last
            // record, written when it is closed, does not. Nothing may
            // print while the limit holds.
            const FileSizeLimit limit(2500);
            // The scope ends before the checks, so the limit is lifted before the test framework
            // prints anything.
            result =
                ExportRun(data.Zahlung_tt, germanColumns(data.Zahlung_tt)).toWriter(*writer, path);
        }
        EXPECT_FALSE(result.written) << exportFormatInfo(format).key;
        // The message has to name the file that could not be written.
        EXPECT_NE(result.message.find("voll"), std::string::npos) << result.message;
    }
}

} // namespace
} // namespace exchange::test
