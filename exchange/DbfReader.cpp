#include "exchange/DbfReader.h"

namespace exchange {

std::string DbfReader::name() const
{
    return "DbfReader";
}

std::vector<std::string> DbfReader::fileFilters() const
{
    return {};
}

bool DbfReader::recognises(const std::string&) const
{
    return false;
}

bool DbfReader::tables(const std::string&, std::vector<std::string>&)
{
    m_lastError = "not yet readable";
    return false;
}

std::unique_ptr<RowStream> DbfReader::open(const std::string&, int)
{
    m_lastError = "not yet readable";
    return nullptr;
}

} // namespace exchange
