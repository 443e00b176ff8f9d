#pragma once

#include "exchange/SheetOptions.h"
#include "exchange/SourceReader.h"

namespace exchange {

// The tables of word processor documents: Word (DOCX) and OpenDocument text (ODT), streamed from
// the document's XML. The tables of the body text are listed in their order; a table nested in a
// cell is part of that cell's text. Cells are texts, except ODT cells that keep a number or date.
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
