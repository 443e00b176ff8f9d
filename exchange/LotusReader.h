#pragma once

#include "exchange/SheetOptions.h"
#include "exchange/SourceReader.h"

namespace exchange {

// Lotus 1-2-3 (WKS, WK1, WK3, WK4) and Quattro Pro (WQ1, WQ2, WB1, WB2, WB3, QPW) worksheets, read
// through libwps's spreadsheet interface, which reads a file whole: the cells of the chosen sheet
// are kept, the sheets of these programs being small.
class LotusReader final : public SourceReader
{
public:
    SheetOptions options;
    // The character set of the files that do not name theirs, as those of the DOS programs.
    std::string encoding = "CP1252";

    std::string name() const override;
    std::vector<std::string> fileFilters() const override;
    bool recognises(const std::string& path) const override;
    bool tables(const std::string& path, std::vector<std::string>& names) override;
    std::unique_ptr<RowStream> open(const std::string& path, int tableIndex) override;
};

} // namespace exchange
