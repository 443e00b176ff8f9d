#include "exchange/DatabaseTableReader.h"

namespace exchange {

std::string DatabaseTableReader::name() const
{
    return "DatabaseTableReader";
}

std::vector<std::string> DatabaseTableReader::fileFilters() const
{
    return {};
}

bool DatabaseTableReader::recognises(const std::string&) const
{
    return false;
}

bool DatabaseTableReader::tables(const std::string&, std::vector<std::string>&)
{
    m_lastError = "not yet readable";
    return false;
}

std::unique_ptr<RowStream> DatabaseTableReader::open(const std::string&, int)
{
    m_lastError = "not yet readable";
    return nullptr;
}

} // namespace exchange
