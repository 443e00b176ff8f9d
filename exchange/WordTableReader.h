#pragma once

#include "exchange/SheetOptions.h"
#include "exchange/SourceReader.h"

namespace exchange {

// The tables of word processor documents: Word (DOCX) and OpenDocument text (ODT).
class WordTableReader final : public SourceReader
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
