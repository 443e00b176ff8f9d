/*
 * Decides where the program's data lives and prepares that folder. The delivered folder is
 * resolved first, either the installed share folder or the program folder. If the program folder
 * already holds at least one table file and may be written, it becomes the data folder unchanged.
 * Otherwise the user's data folder is created and each starting file missing there is copied in
 * from the delivered folder through a temporary name. The returned DataFolder lists what was
 * copied this time, or carries the message for the first failure, where filling stops.
 */
#include "store/DataFolder.h"

#include "store/Schema.h"

#include <cstdlib>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace store {
namespace fs = std::filesystem;

namespace {

// Appends '/' only when it is not already there, so "/opt/x" and "/opt/x/" both give "/opt/x/"; an
// empty path gives "/".
std::string withSlash(const fs::path& folder)
{
    std::string text = folder.string();
    if (text.empty() || text.back() != '/')
        text += '/';
    return text;
}

// True as soon as any one table file exists as a regular file; a failed status query counts as
// absent.
bool holdsTables(const fs::path& folder)
{
    std::error_code ignored;
    for (const TableDef* table : allTables()) {
        if (fs::is_regular_file(folder / table->fileName, ignored))
            return true;
    }
    return false;
}

// Copies `from` to `to` through a name of its own, so that a copy cut short
// never stands under the final name.
bool copyWhole(const fs::path& from, const fs::path& to, std::error_code& error)
{
    // For a target "BLZ.ADT" the copy is first written to "BLZ.ADT.partial"; overwrite_existing
    // lets a partial file left from an earlier run be replaced.
    const fs::path partial = to.string() + ".partial";
    fs::copy_file(from, partial, fs::copy_options::overwrite_existing, error);
    if (!error)
        fs::rename(partial, to, error);
    // Either the copy or the rename failed: the partial file is removed and `error` keeps the
    // reason for the caller's message.
    if (error) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        return false;
    }
    return true;
}

} // namespace

const std::vector<std::string>& userDataFiles()
{
    // Built once, on first call; table file names come first, then the three extra names.
    static const std::vector<std::string> files = [] {
        std::vector<std::string> names;
        for (const TableDef* table : allTables())
            names.push_back(table->fileName);
        for (const char* name : {"Begleitzettel.rtm", "Protokoll.rtm", "English"})
            names.emplace_back(name);
        return names;
    }();
    return files;
}

fs::path userDataFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as is an unset one.
    if (xdg != nullptr && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "Tarvion";
    const char* home = std::getenv("HOME");
    // HOME unset or empty falls back to the password database entry, and to "/" when there is
    // none.
    if (home == nullptr || *home == '\0') {
        const passwd* user = getpwuid(getuid());
        home = user != nullptr ? user->pw_dir : "/";
    }
    return fs::path(home) / ".local" / "share" / "Tarvion";
}

std::string deliveredFolder(const fs::path& programFolder)
{
    std::error_code ignored;
    const fs::path installed = programFolder.parent_path() / "share" / "tarvion";
    // For a program folder /usr/bin the candidate is /usr/share plus the subfolder; if that is not
    // a directory the program folder itself is used.
    return withSlash(fs::is_directory(installed, ignored) ? installed : programFolder);
}

DataFolder chooseDataFolder(const fs::path& programFolder)
{
    DataFolder folder;
    std::error_code ignored;
    folder.delivered = deliveredFolder(programFolder);
    const fs::path delivered = folder.delivered;
    // Both are needed: a writable folder without tables, or tables in a read-only folder, leads to
    // the user's folder.
    if (holdsTables(programFolder) && access(programFolder.c_str(), W_OK) == 0) {
        folder.path = withSlash(programFolder);
        return folder;
    }

    const fs::path user = userDataFolder();
    folder.path = withSlash(user);
    std::error_code error;
    // create_directories reports no error when the folder already exists.
    fs::create_directories(user, error);
    if (error) {
        folder.error =
            "Der Datenordner " + user.string() + " kann nicht angelegt werden: " + error.message();
        return folder;
    }
    // Files already in the user's folder are never overwritten, and names not delivered are
    // skipped; on a failed copy, names copied before it stay listed in `copied`.
    for (const std::string& name : userDataFiles()) {
        if (fs::exists(user / name, ignored) || !fs::is_regular_file(delivered / name, ignored))
            continue;
        if (!copyWhole(delivered / name, user / name, error)) {
            folder.error = "Die Datei " + name + " kann nicht in den Datenordner " + user.string() +
                           " kopiert werden: " + error.message();
            return folder;
        }
        folder.copied.push_back(name);
    }
    return folder;
}

} // namespace store
