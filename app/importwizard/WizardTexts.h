#pragma once

#include "exchange/ExchangeTexts.h"

#include <QString>

namespace app {

// The import wizard speaks German when the current language is "Deutsch",
// English otherwise, like the import's own messages.
inline QString tx(const char* german, const char* english)
{
    return QString::fromUtf8(exchange::germanTexts() ? german : english);
}

inline QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace app
