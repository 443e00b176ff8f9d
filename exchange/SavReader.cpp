#include "exchange/SavReader.h"

namespace exchange {

std::string SavReader::name() const
{
    return "SavReader";
}

std::vector<std::string> SavReader::fileFilters() const
{
    return {};
}

bool SavReader::recognises(const std::string&) const
{
    return false;
}

bool SavReader::tables(const std::string&, std::vector<std::string>&)
{
    m_lastError = "not yet readable";
    return false;
}

std::unique_ptr<RowStream> SavReader::open(const std::string&, int)
{
    m_lastError = "not yet readable";
    return nullptr;
}

} // namespace exchange
