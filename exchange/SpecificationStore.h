#pragma once

#include "exchange/ImportSpecification.h"

#include <string>
#include <vector>

namespace exchange {

// The import specifications a user saved by name: one JSON file each in a
// folder of the data directory, so that a damaged file spoils only itself.
class SpecificationStore
{
public:
    // `folder` need not exist yet; it is made on the first save.
    explicit SpecificationStore(std::string folder) : m_folder(std::move(folder)) {}

    const std::string& folder() const { return m_folder; }

    // The saved names, sorted; unreadable files are listed too, so that
    // they can be deleted.
    std::vector<std::string> names() const;
    bool exists(const std::string& name) const;
    // False with a message naming the specification and what is wrong.
    bool load(const std::string& name, ImportSpecification& spec, std::string& error) const;
    // Replaces a specification of the same name; the old one stays whole
    // until the new one is written.
    bool save(const std::string& name, const ImportSpecification& spec, std::string& error) const;
    bool remove(const std::string& name, std::string& error) const;

    // A name is the file's name: not empty, at most 100 characters, none of
    // / \ : * ? " < > | or control characters, not starting with a dot.
    static bool isValidName(const std::string& name, std::string& error);

    // The specification as the file holds it, and back; exposed for tests.
    static std::string toJson(const ImportSpecification& spec);
    static bool fromJson(const std::string& json, ImportSpecification& spec, std::string& error);

    static constexpr const char* kFolderName = "Importspezifikationen";

private:
    std::string pathOf(const std::string& name) const;

    std::string m_folder;
};

} // namespace exchange
