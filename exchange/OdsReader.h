#pragma once

#include "exchange/SheetOptions.h"
#include "exchange/SourceReader.h"

namespace exchange {

// OpenDocument spreadsheets, as LibreOffice saves them. The sheets' content is streamed from the
// zip container.
class OdsReader final : public SourceReader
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
