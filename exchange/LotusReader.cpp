#include "exchange/LotusReader.h"

namespace exchange {

std::string LotusReader::name() const
{
    return "LotusReader";
}

std::vector<std::string> LotusReader::fileFilters() const
{
    return {};
}

bool LotusReader::recognises(const std::string&) const
{
    return false;
}

bool LotusReader::tables(const std::string&, std::vector<std::string>&)
{
    m_lastError = "not yet readable";
    return false;
}

std::unique_ptr<RowStream> LotusReader::open(const std::string&, int)
{
    m_lastError = "not yet readable";
    return nullptr;
}

} // namespace exchange
