#pragma once

#include "exchange/SourceReader.h"

namespace exchange {

// The tables of an ODBC data source, through Qt SQL's ODBC driver; the "file" is the data source's
// name or a connection string.
class OdbcReader final : public SourceReader
{
public:
    std::string name() const override;
    std::vector<std::string> fileFilters() const override;
    bool recognises(const std::string& path) const override;
    bool tables(const std::string& path, std::vector<std::string>& names) override;
    std::unique_ptr<RowStream> open(const std::string& path, int tableIndex) override;
};

} // namespace exchange
