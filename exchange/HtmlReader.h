#pragma once

#include "exchange/SheetOptions.h"
#include "exchange/SourceReader.h"

namespace exchange {

struct HtmlOptions : SheetOptions
{
    // Empty: as the page declares it, else UTF-8 when the bytes are valid
    // UTF-8, else Windows-1252. A name given here wins over the page's
    // declaration; a byte order mark wins over both.
    std::string encoding;
};

// The tables of a web page or of a spreadsheet saved as HTML, each row a
// <tr>, each cell a <td> or <th>; read with libxml2's HTML parser, which
// copes with the markup that browsers accept.
class HtmlReader final : public SourceReader
{
public:
    HtmlOptions options;

    std::string name() const override;
    std::vector<std::string> fileFilters() const override;
    bool recognises(const std::string& path) const override;
    bool tables(const std::string& path, std::vector<std::string>& names) override;
    std::unique_ptr<RowStream> open(const std::string& path, int tableIndex) override;
};

} // namespace exchange
