#include "exchange/OdbcReader.h"

namespace exchange {

std::string OdbcReader::name() const
{
    return "OdbcReader";
}

std::vector<std::string> OdbcReader::fileFilters() const
{
    return {};
}

bool OdbcReader::recognises(const std::string&) const
{
    return false;
}

bool OdbcReader::tables(const std::string&, std::vector<std::string>&)
{
    m_lastError = "not yet readable";
    return false;
}

std::unique_ptr<RowStream> OdbcReader::open(const std::string&, int)
{
    m_lastError = "not yet readable";
    return nullptr;
}

} // namespace exchange
