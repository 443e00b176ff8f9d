#pragma once

#include "exchange/SpecificationFiles.h"
#include "exchange/export/ExportFormats.h"
#include "exchange/export/ExportOptions.h"

#include <string>
#include <vector>

namespace exchange {

// Everything that describes one export: the format, the target file, how
// values and records are written, and the columns. The export wizards edit
// one each, the command line builds one from its options, and users save
// them by name.
struct ExportSpecification
{
    ExportFormat format = ExportFormat::Text;
    std::string file;
    ExportOptions options;
    // The fields written, in this order; empty: every column of the set.
    std::vector<std::string> columns;
};

// The columns of `set` that `spec` names, in its order (all of them when it
// names none); false with the reason for a name that is not in the set.
bool chooseColumns(const std::vector<ExportColumn>& set, const std::vector<std::string>& names,
                   std::vector<ExportColumn>& chosen, std::string& error);

// The export specifications a user saved by name (see SpecificationFiles).
class ExportSpecificationStore
{
public:
    explicit ExportSpecificationStore(std::string folder);

    const std::string& folder() const { return m_files.folder(); }
    std::vector<std::string> names() const { return m_files.names(); }
    bool exists(const std::string& name) const { return m_files.exists(name); }
    bool load(const std::string& name, ExportSpecification& spec, std::string& error) const;
    bool save(const std::string& name, const ExportSpecification& spec, std::string& error) const;
    bool remove(const std::string& name, std::string& error) const
    {
        return m_files.remove(name, error);
    }
    bool isValidName(const std::string& name, std::string& error) const
    {
        return m_files.isValidName(name, error);
    }

    static std::string toJson(const ExportSpecification& spec);
    static bool fromJson(const std::string& json, ExportSpecification& spec, std::string& error);

    static constexpr const char* kFolderName = "Exportspezifikationen";

private:
    SpecificationFiles m_files;
};

} // namespace exchange
