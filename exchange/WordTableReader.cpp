#include "exchange/WordTableReader.h"

namespace exchange {

std::string WordTableReader::name() const
{
    return "WordTableReader";
}

std::vector<std::string> WordTableReader::fileFilters() const
{
    return {};
}

bool WordTableReader::recognises(const std::string&) const
{
    return false;
}

bool WordTableReader::tables(const std::string&, std::vector<std::string>&)
{
    m_lastError = "not yet readable";
    return false;
}

std::unique_ptr<RowStream> WordTableReader::open(const std::string&, int)
{
    m_lastError = "not yet readable";
    return nullptr;
}

} // namespace exchange
