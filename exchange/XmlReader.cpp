#include "exchange/XmlReader.h"

namespace exchange {

std::string XmlReader::name() const
{
    return "XmlReader";
}

std::vector<std::string> XmlReader::fileFilters() const
{
    return {};
}

bool XmlReader::recognises(const std::string&) const
{
    return false;
}

bool XmlReader::tables(const std::string&, std::vector<std::string>&)
{
    m_lastError = "not yet readable";
    return false;
}

std::unique_ptr<RowStream> XmlReader::open(const std::string&, int)
{
    m_lastError = "not yet readable";
    return nullptr;
}

} // namespace exchange
