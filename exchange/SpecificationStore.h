#pragma once

#include "exchange/ImportSpecification.h"
#include "exchange/SpecificationFiles.h"

#include <string>
#include <vector>

namespace exchange {

// The import specifications a user saved by name (see SpecificationFiles).
class SpecificationStore
{
public:
    explicit SpecificationStore(std::string folder);

    const std::string& folder() const { return m_files.folder(); }
    std::vector<std::string> names() const { return m_files.names(); }
    bool exists(const std::string& name) const { return m_files.exists(name); }
    // False with a message naming the specification and what is wrong.
    bool load(const std::string& name, ImportSpecification& spec, std::string& error) const;
    bool save(const std::string& name, const ImportSpecification& spec, std::string& error) const;
    bool remove(const std::string& name, std::string& error) const
    {
        return m_files.remove(name, error);
    }

    static bool isValidName(const std::string& name, std::string& error);

    // The specification as the file holds it, and back; exposed for tests.
    static std::string toJson(const ImportSpecification& spec);
    static bool fromJson(const std::string& json, ImportSpecification& spec, std::string& error);

    static constexpr const char* kFolderName = "Importspezifikationen";

private:
    SpecificationFiles m_files;
};

} // namespace exchange
