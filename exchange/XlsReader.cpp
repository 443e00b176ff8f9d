#include "exchange/XlsReader.h"

namespace exchange {

std::string XlsReader::name() const
{
    return "XlsReader";
}

std::vector<std::string> XlsReader::fileFilters() const
{
    return {};
}

bool XlsReader::recognises(const std::string&) const
{
    return false;
}

bool XlsReader::tables(const std::string&, std::vector<std::string>&)
{
    m_lastError = "not yet readable";
    return false;
}

std::unique_ptr<RowStream> XlsReader::open(const std::string&, int)
{
    m_lastError = "not yet readable";
    return nullptr;
}

} // namespace exchange
