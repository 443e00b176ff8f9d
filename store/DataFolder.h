#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Where the program keeps its data. A folder that holds the tables and may
// be written (the build folder, a portable installation) keeps them beside
// the program, as always. An installed program's folder is neither: its
// data then goes into the user's data folder, $XDG_DATA_HOME/Tarvion
// (normally ~/.local/share/Tarvion), which receives the delivered tables,
// report templates and language file when they are missing there.
namespace store {

struct DataFolder
{
    std::string path;      // the tables, VIZUZAR.INI, GridTarvion.ini; ends in '/'
    std::string delivered; // what the program brings: schema, manual, home page; ends in '/'
    std::vector<std::string> copied; // the names copied from `delivered` this time
    std::string error;               // why the user's folder could not be made or filled
};

// The files a user's data folder starts with.
const std::vector<std::string>& userDataFiles();

// `programFolder`: the folder of the executable. Its delivered data lie in
// ../share/tarvion beside it when installed, else in the folder itself.
// The user's folder is made and filled only when it is chosen.
DataFolder chooseDataFolder(const std::filesystem::path& programFolder);

// Where the program's delivered data lie: ../share/tarvion beside
// `programFolder` when installed, else `programFolder` itself; ends in '/'.
std::string deliveredFolder(const std::filesystem::path& programFolder);

// $XDG_DATA_HOME/Tarvion, or ~/.local/share/Tarvion when that is unset or
// not absolute (the XDG base directory rule).
std::filesystem::path userDataFolder();

} // namespace store
