#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

enum class SourceKind
{
    Paradox,
    DBase,
    Text,
    Html,
    Xls,
    Xlsx,
    Ods,
    Lotus,
    QuattroPro,
    Xml,
    Access,
    Word,
    OdbcSource,
    Spss,
    DatabaseTable,
};

struct SourceKindInfo
{
    SourceKind kind;
    const char* key; // on the command line and in saved specifications
    const char* german;
    const char* english;
    bool readable; // false: offered, but the program cannot read it yet
};

// Every kind of source, in the order in which the import offers them.
const std::vector<SourceKindInfo>& sourceKinds();
const SourceKindInfo& sourceKindInfo(SourceKind kind);
std::optional<SourceKind> sourceKindKeyed(std::string_view key);
// The label in the import's language.
std::string sourceKindLabel(SourceKind kind);
// The kind a file's name suggests; text for a name no other kind claims.
SourceKind sourceKindOfFile(const std::string& path);

// Workbooks have sheets, pages tables, XML files row elements; a text file
// has one table.
bool hasSheets(SourceKind kind);

} // namespace exchange
