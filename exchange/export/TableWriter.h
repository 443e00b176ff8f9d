#pragma once

#include "exchange/export/ExportColumn.h"

#include <string>
#include <vector>

namespace exchange {

// What every export format answers: a file begun for the columns, one call
// per row, and the end. Each call returns false with the reason in error();
// a writer shows nothing itself. The run gives a private file beside the
// user's target and moves it into place only after finish() succeeded, so
// a writer need not clean up after a failure.
class TableWriter
{
public:
    virtual ~TableWriter() = default;

    virtual bool begin(const std::string& path, const std::vector<ExportColumn>& columns) = 0;
    virtual bool writeRow(const ExportRow& row) = 0;
    virtual bool finish() = 0;

    const std::string& error() const { return m_error; }

protected:
    bool fail(std::string message)
    {
        m_error = std::move(message);
        return false;
    }

    std::string m_error;
};

} // namespace exchange
