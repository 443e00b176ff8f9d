#pragma once

#include "exchange/SourceReader.h"

namespace exchange {

// XML files with one element per row: the "tables" are the elements that
// stand for rows, and a row's columns are its attributes and child elements.
class XmlReader final : public SourceReader
{
public:
    std::string name() const override;
    std::vector<std::string> fileFilters() const override;
    bool recognises(const std::string& path) const override;
    bool tables(const std::string& path, std::vector<std::string>& names) override;
    std::unique_ptr<RowStream> open(const std::string& path, int tableIndex) override;
};

} // namespace exchange
