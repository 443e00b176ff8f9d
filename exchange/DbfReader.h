#pragma once

#include "exchange/SourceReader.h"

namespace exchange {

// dBase tables (DBF), read through shapelib; the code page mark of the header, or a .cpg file
// beside the table, decides how texts are decoded.
class DbfReader final : public SourceReader
{
public:
    std::string name() const override;
    std::vector<std::string> fileFilters() const override;
    bool recognises(const std::string& path) const override;
    bool tables(const std::string& path, std::vector<std::string>& names) override;
    std::unique_ptr<RowStream> open(const std::string& path, int tableIndex) override;
};

} // namespace exchange
