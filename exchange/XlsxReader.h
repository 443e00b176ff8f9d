#pragma once

#include "exchange/SheetOptions.h"
#include "exchange/SourceReader.h"

namespace exchange {

// Excel workbooks of Excel 2007 and later (Office Open XML), as Excel, LibreOffice and most
// accounting programs save them. Sheets are streamed from the zip container, so a long sheet is
// never held whole.
class XlsxReader final : public SourceReader
{
public:
    SheetOptions options;

    std::string name() const override;
    std::vector<std::string> fileFilters() const override;
    bool recognises(const std::string& path) const override;
    bool tables(const std::string& path, std::vector<std::string>& names) override;
    std::unique_ptr<RowStream> open(const std::string& path, int tableIndex) override;
};

} // namespace exchange
