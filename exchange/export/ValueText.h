#pragma once

#include "exchange/export/ExportColumn.h"
#include "exchange/export/ExportOptions.h"

#include <string>

namespace exchange {

// A value as the text formats write it: empty for no value; dates
// dd.mm.yyyy with the options' separator; amounts with two decimals and
// other numbers in their shortest form, both with the options' decimal
// separator and no grouping; zero written as a value; Booleans as the
// options' texts.
std::string valueText(const ExportValue& value, store::FieldType type,
                      const ExportOptions& options);

// The same for a date alone: "18.12.2026".
std::string dateText(dtazv::DateTime date, char separator);
// An ISO date, "2026-12-18", for formats that have a date type of their own.
std::string isoDateText(dtazv::DateTime date);

} // namespace exchange
