#pragma once

#include "exchange/Cell.h"
#include "exchange/ImportSpecification.h"

#include <string>
#include <vector>

namespace app {

// The first rows of a source as the import will read them, for the
// wizard's previews; a long file is read no further than these rows.
struct SourcePreview
{
    static constexpr int kRows = 200;

    std::vector<std::string> titles;
    std::vector<exchange::SourceRow> rows;
    std::vector<std::string> places; // each row's place, as messages name it
    int columnCount = 0;
    std::string error;

    bool ok() const { return error.empty(); }
    // The title of column `index`, or "Spalte 3" where it has none.
    std::string columnName(int index) const;
    // How a mapping names column `index`: its title when that is unique,
    // else its number, so a saved mapping survives moved columns.
    std::string columnReference(int index) const;
    // The column a mapping names, or -1.
    int columnOf(const std::string& reference) const;

    static SourcePreview read(const exchange::ImportSpecification& spec);
};

} // namespace app
