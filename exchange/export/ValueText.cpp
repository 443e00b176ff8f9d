/*
 * Turns export values into the text that the text formats write. Dates come out as day, month and
 * year with a chosen separator, or in ISO order, and numbers use the options' decimal mark.
 */
#include "exchange/export/ValueText.h"

#include "exchange/NumberText.h"

#include <cmath>
#include <cstdio>

namespace exchange {

std::string dateText(dtazv::DateTime date, char separator)
{
    const dtazv::CivilDateTime civil = dtazv::decodeDateTime(date);
    char buffer[16];
    // With a day and month of two digits and a year of four, "dd.mm.yyyy" needs 11 bytes of the
    // 16; snprintf truncates any longer result instead of overrunning.
    std::snprintf(buffer, sizeof buffer, "%02d%c%02d%c%04d", civil.day, separator, civil.month,
                  separator, civil.year);
    return buffer;
}

std::string isoDateText(dtazv::DateTime date)
{
    const dtazv::CivilDateTime civil = dtazv::decodeDateTime(date);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", civil.year, civil.month, civil.day);
    return buffer;
}

std::string valueText(const ExportValue& value, store::FieldType type, const ExportOptions& options)
{
    std::string text;
    switch (value.kind) {
    case ExportValue::Kind::Empty:
        return {};
    case ExportValue::Kind::Text:
        return value.text;
    case ExportValue::Kind::Integer:
        return std::to_string(value.integer);
    case ExportValue::Kind::Boolean:
        return value.flag ? options.trueText : options.falseText;
    case ExportValue::Kind::Date:
        return dateText(value.date, options.dateSeparator);
    case ExportValue::Kind::Number:
        // Currency is fixed to two places, so 12.5 becomes "12.50"; any other number takes its
        // shortest form, so 12.5 stays "12.5".
        text = type == store::FieldType::Currency ? fixedNumber(value.number, 2)
                                                  : shortestNumber(value.number);
        // A result of negative zero loses its sign, so that zero is always written as "0" or
        // "0.00".
        if (text == "-0.00" || text == "-0")
            text.erase(0, 1);
        // Every '.' becomes the options' decimal mark; with a comma, "12.50" is written "12,50".
        for (char& c : text) {
            if (c == '.')
                c = options.decimal;
        }
        return text;
    }
    return {};
}

} // namespace exchange
