/*
 * Tests how import specifications are saved as JSON files in one folder under the test directory,
 * loaded back, listed and removed, and how a table is picked from a source's list of tables.
 * SpecificationStore works on that folder. save refuses names that cannot be file names. load
 * fills the given ImportSpecification only when the whole file is valid, and otherwise writes a
 * message into error. names lists what is stored. tableIndexOf turns the text a user gives for a
 * table into a zero-based index.
 */
#include "ImportFixture.h"
#include "exchange/ImportSpecification.h"
#include "exchange/SpecificationStore.h"
#include "language/CurrentLanguage.h"

#include <fstream>

namespace exchange {
namespace {

class SpecificationTest : public test::ImportFixture
{
protected:
    // The store's folder inside the fixture's data directory. The damaged-file test writes
    // Kaputt.json straight into it.
    std::string folder() const { return (dir / SpecificationStore::kFolderName).string(); }
};

TEST_F(SpecificationTest, SavedSpecificationComesBackWhole)
{
    // Fields are set away from their defaults, so the round trip below shows that each one
    // survives save and load.
    ImportSpecification spec;
    spec.kind = SourceKind::Text;
    spec.file = "/daten/Kreditoren Dezember.csv";
    spec.encoding = "CP850";
    spec.skipRows = 2;
    spec.titleRow = false;
    spec.fixedWidth = true;
    spec.delimiter = ';';
    // A NUL quote must come back as NUL. This is checked on its own after the JSON comparison.
    spec.quote = '\0';
    spec.columnStarts = {1, 29, 63};
    spec.settings.mode = ImportMode::UpdateOrAppend;
    spec.settings.keyFields = {"IBAN", "Betrag"};
    spec.settings.mapping = {{"Name", "Empfänger"}, {"IBAN", "3"}};
    spec.settings.formats.dateOrder = DateOrder::YMD;
    spec.settings.formats.decimal = ".";
    spec.settings.formats.trueText = "ja";

    const SpecificationStore store(folder());
    std::string error;
    // A colon cannot be part of a file name, so this save fails, and the name lists below show
    // that it stored nothing.
    ASSERT_TRUE(store.save("Dezember: Kreditoren", spec, error) == false);
    ASSERT_TRUE(store.save("Dezember Kreditoren", spec, error)) << error;
    ImportSpecification loaded;
    ASSERT_TRUE(store.load("Dezember Kreditoren", loaded, error)) << error;
    // The two specifications are compared through their JSON form, so every field that toJson
    // writes is checked at once.
    EXPECT_EQ(SpecificationStore::toJson(loaded), SpecificationStore::toJson(spec));
    EXPECT_EQ(loaded.quote, '\0');
    // thousands was never set, and an empty value must load back as empty.
    EXPECT_EQ(loaded.settings.formats.thousands, "") << "empty stays the system's";

    ASSERT_TRUE(store.save("Anderes", ImportSpecification(), error)) << error;
    // Names come back without the .json ending of their files.
    EXPECT_EQ(store.names(), (std::vector<std::string>{"Anderes", "Dezember Kreditoren"}));
    ASSERT_TRUE(store.remove("Anderes", error)) << error;
    EXPECT_EQ(store.names(), (std::vector<std::string>{"Dezember Kreditoren"}));
}

TEST_F(SpecificationTest, DamagedFileIsNamedAndSpoilsNothingElse)
{
    // The language is German because the expected texts below are German, with „ and “ as quotes.
    language::setCurrentLanguage(language::kGerman);
    const SpecificationStore store(folder());
    std::string error;
    ASSERT_TRUE(store.save("Gut", ImportSpecification(), error)) << error;
    const struct
    {
        const char* json;
        const char* message;
    } cases[] = {
        {"{\"source\": \"text\",", "kein lesbares JSON"},
        {"[1, 2]", "kein lesbares JSON"},
        {"{\"source\": \"pdf\"}", "Der Eintrag „source“ ist ungültig."},
        {"{\"skip\": -1}", "„skip“"},
        {"{\"skip\": 2.5}", "„skip“"},
        {"{\"delimiter\": \";;\"}", "„delimiter“"},
        {"{\"mapping\": [{\"field\": \"Konto\", \"column\": \"1\"}]}", "„mapping“"},
        {"{\"mode\": \"merge\"}", "„mode“"},
        {"{\"formats\": {\"dateOrder\": \"DDMM\"}}", "„dateOrder“"},
        {"{\"formats\": []}", "„formats“"},
    };
    for (const auto& c : cases) {
        // Every case overwrites the same Kaputt.json, so load sees only that case's text.
        std::ofstream(dir / SpecificationStore::kFolderName / "Kaputt.json") << c.json;
        ImportSpecification spec;
        // A marker value that shows whether a failed load wrote anything into the target.
        spec.file = "unverändert";
        EXPECT_FALSE(store.load("Kaputt", spec, error)) << c.json;
        EXPECT_NE(error.find("Die Importspezifikation „Kaputt“ kann nicht geladen werden"),
                  std::string::npos)
            << error;
        // The message names the entry at fault. For example, skip -1 and skip 2.5 both point at
        // „skip“, and the first two cases are reported as unreadable JSON.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << ": " << error;
        EXPECT_EQ(spec.file, "unverändert") << "a failed load leaves the target alone";
    }
    // A damaged file is still listed, and the good file beside it still loads.
    EXPECT_EQ(store.names(), (std::vector<std::string>{"Gut", "Kaputt"}));
    ImportSpecification good;
    EXPECT_TRUE(store.load("Gut", good, error)) << error;
    // Resets the language so the tests that follow are not run in German.
    language::setCurrentLanguage("");
}

TEST_F(SpecificationTest, NamesThatCannotBeFileNamesAreRefused)
{
    std::string error;
    // Refused: empty or blank names, a leading dot, either slash, a question mark and a tab.
    for (const char* bad : {"", "  ", ".versteckt", "a/b", "a\\b", "Was?", "Tab\there"})
        EXPECT_FALSE(SpecificationStore::isValidName(bad, error)) << bad;
    // A name of 101 characters is refused as too long.
    EXPECT_FALSE(SpecificationStore::isValidName(std::string(101, 'x'), error));
    // A dot inside a name is allowed; only a leading dot is refused.
    for (const char* good : {"Kreditoren Dezember", "Übersicht (alt) #2", "a.b"})
        EXPECT_TRUE(SpecificationStore::isValidName(good, error)) << good;
}

TEST_F(SpecificationTest, TableByNameAnyCaseLastPathPartOrNumber)
{
    const std::vector<std::string> names{"Hinweise", "Zahlungen Dezember", "Export/Zahlung"};
    const struct
    {
        const char* table;
        int index;
    } found[] = {{"", 0},  {"Zahlungen Dezember", 1}, {"zahlungen dezember", 1}, {"Zahlung", 2},
                 {"3", 2}, {"Export/Zahlung", 2}};
    // An empty text picks the first table and matching ignores case. "Zahlung" matches the part
    // after the last slash of "Export/Zahlung". "3" is a one-based number and gives index 2.
    for (const auto& f : found) {
        int index = -1;
        std::string error;
        EXPECT_TRUE(tableIndexOf(names, f.table, index, error)) << f.table << error;
        EXPECT_EQ(index, f.index) << f.table;
    }
    int index = 0;
    std::string error;
    // "4" lies past the three tables.
    EXPECT_FALSE(tableIndexOf(names, "4", index, error));
    EXPECT_FALSE(tableIndexOf(names, "Summen", index, error));
    // For an unknown name, the error lists the available tables, each one quoted.
    EXPECT_NE(error.find("\"Hinweise\", \"Zahlungen Dezember\""), std::string::npos) << error;
    // An empty list has no first table, so even the empty text fails.
    EXPECT_FALSE(tableIndexOf({}, "", index, error));
}

} // namespace
} // namespace exchange
