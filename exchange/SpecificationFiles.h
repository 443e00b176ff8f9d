#pragma once

#include <functional>
#include <string>
#include <vector>

namespace exchange {

// Specifications a user saved by name: one JSON file each in a folder of
// the data directory, so that a damaged file spoils only itself. The import
// and the export keep theirs apart; `noun` names them in messages.
class SpecificationFiles
{
public:
    // `folder` need not exist yet; it is made on the first save.
    SpecificationFiles(std::string folder, std::string germanNoun, std::string englishNoun);

    const std::string& folder() const { return m_folder; }

    // The saved names, sorted; unreadable files are listed too, so that
    // they can be deleted.
    std::vector<std::string> names() const;
    bool exists(const std::string& name) const;

    // Reads the file of `name` and hands its text to `parse`; false with a
    // message naming the specification and what is wrong.
    using Parse = std::function<bool(const std::string& json, std::string& reason)>;
    bool load(const std::string& name, const Parse& parse, std::string& error) const;
    // Replaces a file of the same name; the old one stays whole until the
    // new one is written.
    bool save(const std::string& name, const std::string& json, std::string& error) const;
    bool remove(const std::string& name, std::string& error) const;

    // A name is the file's name: not empty, at most 100 characters, none of
    // / \ : * ? " < > | or control characters, not starting with a dot.
    bool isValidName(const std::string& name, std::string& error) const;

private:
    std::string pathOf(const std::string& name) const;
    std::string noun() const;

    std::string m_folder;
    std::string m_german;
    std::string m_english;
};

} // namespace exchange
