#pragma once

#include "exchange/export/ExportColumn.h"
#include "exchange/export/TableWriter.h"

#include <functional>
#include <string>
#include <vector>

namespace store {
class Cursor;
}

namespace exchange {

struct ExportResult
{
    bool written = false;
    long long rows = 0;
    std::string message; // why nothing was written
};

// Told the rows written so far; answering false stops the export, which
// then leaves nothing.
using ExportProgress = std::function<bool(long long rows)>;

// One export: every transfer of the cursor in its current order, marked or
// not, one row each, into a file through a format's writer. The cursor does
// not move, so a grid on it does not follow. The file is written under a
// name of its own beside the target and takes the target's name only when
// complete: a failure leaves neither a half-written file nor a change at
// the target. Nothing in the tables changes.
class ExportRun
{
public:
    ExportRun(const store::Cursor& transfers, std::vector<ExportColumn> columns);

    // `dataDirectory`: the program's tables there are refused as targets.
    ExportResult toFile(TableWriter& writer, const std::string& target,
                        const std::string& dataDirectory, const ExportProgress& progress = {});

    // The rows alone, for a writer that writes into a file of the caller's.
    ExportResult toWriter(TableWriter& writer, const std::string& path,
                          const ExportProgress& progress = {});

private:
    const store::Cursor& m_transfers;
    std::vector<ExportColumn> m_columns;
};

} // namespace exchange
