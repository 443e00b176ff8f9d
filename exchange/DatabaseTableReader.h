#pragma once

#include "exchange/SourceReader.h"

namespace exchange {

// The tables of an SQLite database file, this program's own table files among them.
class DatabaseTableReader final : public SourceReader
{
public:
    std::string name() const override;
    std::vector<std::string> fileFilters() const override;
    bool recognises(const std::string& path) const override;
    bool tables(const std::string& path, std::vector<std::string>& names) override;
    std::unique_ptr<RowStream> open(const std::string& path, int tableIndex) override;
};

} // namespace exchange
