#include "exchange/ParadoxReader.h"

namespace exchange {

std::string ParadoxReader::name() const
{
    return "ParadoxReader";
}

std::vector<std::string> ParadoxReader::fileFilters() const
{
    return {};
}

bool ParadoxReader::recognises(const std::string&) const
{
    return false;
}

bool ParadoxReader::tables(const std::string&, std::vector<std::string>&)
{
    m_lastError = "not yet readable";
    return false;
}

std::unique_ptr<RowStream> ParadoxReader::open(const std::string&, int)
{
    m_lastError = "not yet readable";
    return nullptr;
}

} // namespace exchange
