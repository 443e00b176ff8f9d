#include "exchange/OdsReader.h"

namespace exchange {

std::string OdsReader::name() const
{
    return "OdsReader";
}

std::vector<std::string> OdsReader::fileFilters() const
{
    return {};
}

bool OdsReader::recognises(const std::string&) const
{
    return false;
}

bool OdsReader::tables(const std::string&, std::vector<std::string>&)
{
    m_lastError = "not yet readable";
    return false;
}

std::unique_ptr<RowStream> OdsReader::open(const std::string&, int)
{
    m_lastError = "not yet readable";
    return nullptr;
}

} // namespace exchange
