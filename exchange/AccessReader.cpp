#include "exchange/AccessReader.h"

namespace exchange {

std::string AccessReader::name() const
{
    return "AccessReader";
}

std::vector<std::string> AccessReader::fileFilters() const
{
    return {};
}

bool AccessReader::recognises(const std::string&) const
{
    return false;
}

bool AccessReader::tables(const std::string&, std::vector<std::string>&)
{
    m_lastError = "not yet readable";
    return false;
}

std::unique_ptr<RowStream> AccessReader::open(const std::string&, int)
{
    m_lastError = "not yet readable";
    return nullptr;
}

} // namespace exchange
