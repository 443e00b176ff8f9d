/*
 * Tests how the data folder is chosen, using a fake installation in a fresh temporary directory.
 * SetUp builds root/usr/bin and writes each name from userDataFiles() under usr/share/tarvion with
 * the text "delivered <name>". It then points XDG_DATA_HOME at root/xdg, and TearDown restores
 * that variable and deletes the whole tree. The tests cover three cases: an installed program that
 * fills the user's folder with the delivered files it lacks, a program folder that already holds
 * tables and keeps them, and the XDG fallback together with the error text when the folder cannot
 * be created.
 */
#include "store/DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>

namespace store::test {
namespace {

namespace fs = std::filesystem;

// Reads the whole file byte for byte, so tests compare exact contents.
std::string read(const fs::path& file)
{
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates any missing parent folders first, so tests can place a file at any depth. An existing
// file is truncated.
void write(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// An installation under root/usr: bin/ for the program, share/tarvion/ with
// every delivered file; the user's data folder goes below root/xdg.
class DataFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device random;
        // The random suffix keeps separate or repeated runs from sharing one folder.
        root = fs::temp_directory_path() / ("tarvion-folder-" + std::to_string(random()));
        fs::create_directories(root / "usr" / "bin");
        for (const std::string& name : userDataFiles())
            write(root / "usr" / "share" / "tarvion" / name, "delivered " + name);
        const char* old = std::getenv("XDG_DATA_HOME");
        // An empty saved value is restored as unset in TearDown.
        oldXdg = old ? old : "";
        setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
    }
    void TearDown() override
    {
        if (oldXdg.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
        fs::remove_all(root);
    }

    fs::path root;
    std::string oldXdg;
};

TEST_F(DataFolderTest, InstalledProgramFillsTheUsersFolderWithWhatIsMissing)
{
    const fs::path user = root / "xdg" / "Tarvion";
    // A file the user already has must survive. The test expects every other name from
    // userDataFiles() to be copied, so with N names it expects N-1 copies.
    write(user / "Protokoll.rtm", "edited by the user");

    const DataFolder folder = chooseDataFolder(root / "usr" / "bin");
    // Both folders are reported with a trailing slash.
    EXPECT_EQ(folder.path, user.string() + "/");
    EXPECT_EQ(folder.delivered, (root / "usr" / "share" / "tarvion").string() + "/");
    EXPECT_EQ(folder.error, "");
    EXPECT_EQ(folder.copied.size(), userDataFiles().size() - 1);
    EXPECT_EQ(read(user / "ZAHLUNG.ADT"), "delivered ZAHLUNG.ADT");
    EXPECT_EQ(read(user / "English"), "delivered English");
    EXPECT_EQ(read(user / "Protokoll.rtm"), "edited by the user");
    // Copying must not leave a ".partial" file behind.
    EXPECT_FALSE(fs::exists(user / "ZAHLUNG.ADT.partial"));

    // Started again, nothing is copied.
    EXPECT_TRUE(chooseDataFolder(root / "usr" / "bin").copied.empty());
}

TEST_F(DataFolderTest, AProgramFolderWithTablesKeepsItsData)
{
    const fs::path portable = root / "portable";
    // A folder that already contains ZAHLUNG.ADT serves as both the data folder and the delivered
    // folder. Nothing is copied and no XDG folder is created.
    write(portable / "ZAHLUNG.ADT", "my transfers");
    const DataFolder folder = chooseDataFolder(portable);
    EXPECT_EQ(folder.path, portable.string() + "/");
    EXPECT_EQ(folder.delivered, portable.string() + "/");
    EXPECT_TRUE(folder.copied.empty());
    EXPECT_FALSE(fs::exists(root / "xdg"));
}

TEST_F(DataFolderTest, UserFolderFollowsTheXdgRuleAndNamesWhatFails)
{
    setenv("XDG_DATA_HOME", "relative/path", 1); // not absolute: ignored
    const char* home = std::getenv("HOME");
    // A relative XDG_DATA_HOME falls back to HOME/.local/share/Tarvion, and an unset HOME is
    // treated as empty.
    EXPECT_EQ(userDataFolder(), fs::path(home ? home : "") / ".local" / "share" / "Tarvion");

    // A plain file at the XDG location makes creating the Tarvion folder below it fail. The error
    // must name that full path, and it is printed when the check fails.
    write(root / "blocked", "a file where the folder would go");
    setenv("XDG_DATA_HOME", (root / "blocked").c_str(), 1);
    const DataFolder folder = chooseDataFolder(root / "usr" / "bin");
    EXPECT_NE(folder.error.find("Der Datenordner " + (root / "blocked" / "Tarvion").string() +
                                " kann nicht angelegt werden"),
              std::string::npos)
        << folder.error;
}

} // namespace
} // namespace store::test
