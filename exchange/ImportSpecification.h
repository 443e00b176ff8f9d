#pragma once

#include "exchange/ImportRun.h"
#include "exchange/SourceKinds.h"

#include <memory>
#include <string>
#include <vector>

namespace exchange {

// Everything that describes one import: the source, how to read it, the
// mapping, the formats and the mode. The wizard edits one, the command line
// builds one from its options, and users save them by name.
struct ImportSpecification
{
    ImportSpecification();

    SourceKind kind = SourceKind::Xls;
    std::string file = "SMImport.SMI";
    // The sheet, table or row element: its name, or its number counted from
    // 1; empty for the first.
    std::string table;

    // Text files and pages; empty: guessed from the file.
    std::string encoding;
    // Lines of a text file, rows of a sheet or table, before the title row.
    int skipRows = 0;
    bool titleRow = true;
    bool fixedWidth = false;
    char delimiter = '\t';
    char quote = '"'; // '\0': never quoted
    std::vector<int> columnStarts;

    // Decimal and thousands separators that are empty stand for the
    // system's (see withSeparators).
    ImportSettings settings;
};

// A reader for the specification's kind with its options set; null, with
// the reason, for a kind that cannot be read.
std::unique_ptr<SourceReader> makeReader(const ImportSpecification& spec, std::string& error);

// The position of `table` among `names`: a name (exact, then in any case,
// then the last part of a path such as "Export/Zahlung"), or a number from
// 1; empty is the first.
bool tableIndexOf(const std::vector<std::string>& names, const std::string& table, int& index,
                  std::string& error);

// The rows of the specification's table; null with the reason.
std::unique_ptr<RowStream> openSource(const ImportSpecification& spec, std::string& error);

// The settings of a run: the separators the specification leaves empty are
// the system's.
ImportSettings withSeparators(ImportSettings settings, const std::string& systemDecimal,
                              const std::string& systemThousands);

} // namespace exchange
