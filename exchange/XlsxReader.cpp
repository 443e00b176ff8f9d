#include "exchange/XlsxReader.h"

namespace exchange {

std::string XlsxReader::name() const
{
    return "XlsxReader";
}

std::vector<std::string> XlsxReader::fileFilters() const
{
    return {};
}

bool XlsxReader::recognises(const std::string&) const
{
    return false;
}

bool XlsxReader::tables(const std::string&, std::vector<std::string>&)
{
    m_lastError = "not yet readable";
    return false;
}

std::unique_ptr<RowStream> XlsxReader::open(const std::string&, int)
{
    m_lastError = "not yet readable";
    return nullptr;
}

} // namespace exchange
