#include "exchange/HtmlReader.h"

namespace exchange {

std::string HtmlReader::name() const
{
    return "HtmlReader";
}

std::vector<std::string> HtmlReader::fileFilters() const
{
    return {};
}

bool HtmlReader::recognises(const std::string&) const
{
    return false;
}

bool HtmlReader::tables(const std::string&, std::vector<std::string>&)
{
    m_lastError = "not yet readable";
    return false;
}

std::unique_ptr<RowStream> HtmlReader::open(const std::string&, int)
{
    m_lastError = "not yet readable";
    return nullptr;
}

} // namespace exchange
