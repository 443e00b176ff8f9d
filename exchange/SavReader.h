#pragma once

#include "exchange/SourceReader.h"

namespace exchange {

// SPSS data files (SAV), read through ReadStat; the stored values, without value labels.
class SavReader final : public SourceReader
{
public:
    std::string name() const override;
    std::vector<std::string> fileFilters() const override;
    bool recognises(const std::string& path) const override;
    bool tables(const std::string& path, std::vector<std::string>& names) override;
    std::unique_ptr<RowStream> open(const std::string& path, int tableIndex) override;
};

} // namespace exchange
