/*
 * Turns source cells into values of a store field type. trimmedText and the three parse methods
 * read text in the formats of m_formats: decimal and thousands marks, currency symbol, date order
 * and boolean texts. convert first reduces a cell to trimmed text, formatting numbers and dates
 * when the cell holds one. It then passes a typed cell through where its kind already fits the
 * field and parses text otherwise. Blank input becomes an empty cell; a failure returns false with
 * a reason in the user's language.
 */
#include "exchange/ValueConverter.h"

#include "exchange/ExchangeTexts.h"
#include "exchange/NumberText.h"
#include "store/Value.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace exchange {

namespace {

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
constexpr std::string_view kNarrowNoBreakSpace = "\xE2\x80\xAF";

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string lowerAscii(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Searching again after the inserted text keeps a replacement that contains `from` from being
// matched a second time. An empty `from` would match everywhere, so it is ignored.
void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    if (from.empty())
        return;
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The text is lowered afresh on each pass because erasing shifts positions. Lowering ASCII keeps
// lengths, so a position found in the lowered copy holds in `text` too. Every occurrence goes, not
// just the first.
void eraseIgnoringCase(std::string& text, std::string_view word)
{
    const std::string lowerWord = lowerAscii(word);
    for (std::size_t at = lowerAscii(text).find(lowerWord); at != std::string::npos;
         at = lowerAscii(text).find(lowerWord))
        text.erase(at, word.size());
}

// Digits in groups: "1234" or "1 234 567" (groups of three after the first).
bool takeGroupedDigits(std::string_view text, std::string& digits)
{
    // The first group may have one to three digits and each later group exactly three: "12 345"
    // passes, "1234 567" and "12 34" fail. Empty text passes with no digits, which the caller must
    // reject.
    std::size_t group = 0;
    bool grouped = false;
    for (char c : text) {
        if (isDigit(c)) {
            digits += c;
            ++group;
        } else if (c == ' ') {
            if (group == 0 || (grouped && group != 3) || (!grouped && group > 3))
                return false;
            grouped = true;
            group = 0;
        } else {
            return false;
        }
    }
    // A grouped number must end on a full group of three.
    return !grouped || group == 3;
}

int daysInMonth(int year, int month)
{
    static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2000 is a leap year, 1900 is not. `month` must be 1 to 12 because it indexes
    // the table, and parseDate checks this before calling.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[static_cast<std::size_t>(month - 1)];
}

int number(std::string_view digits)
{
    int value = 0;
    // Text that from_chars cannot read leaves 0. Callers pass only runs of digits, and parseDate
    // rejects a 0 day, month or year.
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

std::string formatNumber(double value, const std::string& decimal)
{
    // Integral values below 1e15 go to fixedNumber with no decimals and all others to
    // shortestNumber. Every '.' in the result then becomes the configured decimal mark.
    std::string text = std::abs(value) < 1e15 && value == std::trunc(value) ? fixedNumber(value, 0)
                                                                            : shortestNumber(value);
    replaceAll(text, ".", decimal);
    return text;
}

std::string formatDate(dtazv::DateTime date)
{
    const dtazv::CivilDateTime civil = dtazv::decodeDateTime(date);
    char buffer[16];
    // Always day first with dots, whatever the date order setting: 31 January 2024 becomes
    // "31.01.2024".
    std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d", civil.day, civil.month, civil.year);
    return buffer;
}

} // namespace

std::string trimmedText(std::string_view text)
{
    // The length of the blank that `text` starts or ends with, 0 for none.
    const auto leading = [](std::string_view t) -> std::size_t {
        if (t.empty())
            return 0;
        const char c = t.front();
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            return 1;
        if (t.starts_with(kNoBreakSpace))
            return kNoBreakSpace.size();
        return t.starts_with(kNarrowNoBreakSpace) ? kNarrowNoBreakSpace.size() : 0;
    };
    const auto trailing = [](std::string_view t) -> std::size_t {
        if (t.empty())
            return 0;
        const char c = t.back();
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            return 1;
        if (t.ends_with(kNoBreakSpace))
            return kNoBreakSpace.size();
        return t.ends_with(kNarrowNoBreakSpace) ? kNarrowNoBreakSpace.size() : 0;
    };
    // Stripping repeats, so a mixed run of tabs, newlines and the two no-break spaces goes in any
    // order. Text made only of blanks becomes empty.
    for (std::size_t n = leading(text); n > 0; n = leading(text))
        text.remove_prefix(n);
    for (std::size_t n = trailing(text); n > 0; n = trailing(text))
        text.remove_suffix(n);
    return std::string(text);
}

bool ValueConverter::parseAmount(std::string_view text, double& amount) const
{
    std::string s(text);
    // The no-break spaces become plain spaces so they can act as thousands separators below. The
    // currency symbol, the euro sign and "EUR" in any case are removed wherever they stand, so
    // "EUR 1.234,56" and "1.234,56 €" both leave "1.234,56".
    replaceAll(s, kNoBreakSpace, " ");
    replaceAll(s, kNarrowNoBreakSpace, " ");
    if (!m_formats.currencySymbol.empty())
        eraseIgnoringCase(s, m_formats.currencySymbol);
    replaceAll(s, "€", "");
    eraseIgnoringCase(s, "EUR");
    s = trimmedText(s);

    bool negative = false;
    // A sign may lead or trail, with blanks between: "- 12,50" and "12,50-" both give -12.5. Only
    // one sign is taken, so "--5" keeps a '-' and fails later.
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s = trimmedText(s.substr(1));
    } else if (!s.empty() && (s.back() == '-' || s.back() == '+')) {
        negative = s.back() == '-';
        s = trimmedText(s.substr(0, s.size() - 1));
    }
    if (s.empty())
        return false;

    // Without a configured mark, the decimal mark is a comma.
    const std::string& decimal = m_formats.decimal.empty() ? std::string(",") : m_formats.decimal;
    std::string whole = s;
    std::string fraction;
    // Only the first decimal mark splits the text, and the fraction must be all digits, so "1,2,3"
    // and "5," fail.
    const std::size_t point = s.find(decimal);
    if (point != std::string::npos) {
        whole = s.substr(0, point);
        fraction = s.substr(point + decimal.size());
        if (fraction.empty() || !std::all_of(fraction.begin(), fraction.end(), isDigit))
            return false;
    }
    // Thousands marks become spaces and must then stand in groups of three; a thousands mark equal
    // to the decimal mark is ignored. For example, "1.234,56" with "." and "," gives whole "1
    // 234", digits "1234" and fraction "56", and from_chars reads "1234.56". ",5" gives "0.5".
    if (!m_formats.thousands.empty() && m_formats.thousands != decimal)
        replaceAll(whole, m_formats.thousands, " ");
    std::string digits;
    // Rejects text with neither digits nor a fraction, such as a lone sign.
    if (!takeGroupedDigits(whole, digits) || (digits.empty() && fraction.empty()))
        return false;
    const std::string plain =
        (digits.empty() ? "0" : digits) + "." + (fraction.empty() ? "0" : fraction);
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), amount);
    // The built text must be read to its end and give a finite value.
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(amount))
        return false;
    if (negative)
        amount = -amount;
    return true;
}

bool ValueConverter::parseDate(std::string_view text, dtazv::DateTime& date) const
{
    std::string s = trimmedText(text);
    // A time of day after the date, as some programs export it, is dropped.
    if (const std::size_t space = s.find(' ');
        space != std::string::npos && s.find(':', space) != std::string::npos)
        s = s.substr(0, space);

    // Each run of digits becomes a group, and anything between runs separates them. So
    // "31.01.2024", "31/1/24" and "2024-01-31" all give three groups.
    std::vector<std::string> groups;
    for (std::size_t i = 0; i < s.size();) {
        if (isDigit(s[i])) {
            std::size_t j = i;
            while (j < s.size() && isDigit(s[j]))
                ++j;
            groups.push_back(s.substr(i, j - i));
            i = j;
        } else {
            ++i;
        }
    }
    // A single run of 6 or 8 digits is split by position. With Y-M-D, "20240131" gives 2024, 01,
    // 31 and "240131" gives 24, 01, 31. With the other orders, the first two pairs come first and
    // the rest is the year, so "31012024" gives 31, 01, 2024.
    if (groups.size() == 1) {
        const std::string run = groups.front();
        if (run.size() != 6 && run.size() != 8)
            return false;
        const std::size_t yearLength = run.size() - 4;
        if (m_formats.dateOrder == DateOrder::YMD)
            groups = {run.substr(0, yearLength), run.substr(yearLength, 2),
                      run.substr(yearLength + 2, 2)};
        else
            groups = {run.substr(0, 2), run.substr(2, 2), run.substr(4)};
    } else if (groups.size() != 3 || s.empty() || !isDigit(s.front()) || !isDigit(s.back())) {
        // Otherwise there must be exactly three groups, and the text must begin and end with a
        // digit, so "am 31.01.2024" and "31.01.2024." fail.
        return false;
    }

    std::string dayText, monthText, yearText;
    // A four-digit first group is the year under any order setting, so "2024-01-31" reads as Y-M-D
    // even when D-M-Y is configured.
    if (groups[0].size() == 4 || m_formats.dateOrder == DateOrder::YMD) {
        yearText = groups[0];
        monthText = groups[1];
        dayText = groups[2];
    } else if (m_formats.dateOrder == DateOrder::MDY) {
        monthText = groups[0];
        dayText = groups[1];
        yearText = groups[2];
    } else {
        dayText = groups[0];
        monthText = groups[1];
        yearText = groups[2];
    }
    // Day and month take one or two digits and the year two or four: "2.3.24" passes,
    // "031.01.2024" fails.
    if (dayText.size() > 2 || monthText.size() > 2 ||
        (yearText.size() != 2 && yearText.size() != 4))
        return false;
    int year = number(yearText);
    // Two-digit years fall in 2000 to 2099, so "24" is 2024.
    if (yearText.size() == 2)
        year += 2000;
    const int month = number(monthText);
    const int day = number(dayText);
    // Dates that do not exist fail, such as 31.04.2024 or 29.02.2023; 29.02.2024 passes.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return false;
    date = dtazv::encodeDate(year, month, day);
    return true;
}

bool ValueConverter::parseBoolean(std::string_view text, bool& flag) const
{
    const std::string lower = lowerAscii(trimmedText(text));
    // The configured texts are tried first, true before false, so they override the built-in
    // words. With falseText "x", the text "x" reads as false even though the list below takes it
    // as true.
    if (lower == lowerAscii(m_formats.trueText)) {
        flag = true;
        return true;
    }
    if (lower == lowerAscii(m_formats.falseText)) {
        flag = false;
        return true;
    }
    // The built-in words, in German and English, plus single letters; 1 and -1 mean true and 0
    // means false.
    for (const char* word : {"wahr", "true", "ja", "yes", "j", "y", "1", "x", "-1"}) {
        if (lower == word) {
            flag = true;
            return true;
        }
    }
    for (const char* word : {"falsch", "false", "nein", "no", "n", "0"}) {
        if (lower == word) {
            flag = false;
            return true;
        }
    }
    return false;
}

bool ValueConverter::convert(const Cell& cell, store::FieldType type, int width, Cell& result,
                             std::string& reason) const
{
    std::string text;
    switch (cell.kind) {
    case Cell::Kind::Empty:
        result = Cell();
        return true;
    case Cell::Kind::Text:
        text = trimmedText(cell.text);
        break;
    case Cell::Kind::Number:
        text = formatNumber(cell.number, m_formats.decimal);
        break;
    case Cell::Kind::Date:
        text = formatDate(cell.date);
        break;
    }
    // Text that trims to nothing is treated like an empty cell.
    if (text.empty()) {
        result = Cell();
        return true;
    }

    switch (type) {
    case store::FieldType::Text:
        // Text fields take the trimmed or formatted text, passed to store::cutToCharacters with
        // the field's width.
        result = Cell::fromText(store::cutToCharacters(text, width));
        return true;
    case store::FieldType::Currency:
    case store::FieldType::Float: {
        // A number passes unchanged. A date cell is never an amount, even though it was formatted
        // as text.
        if (cell.kind == Cell::Kind::Number) {
            result = Cell::fromNumber(cell.number);
            return true;
        }
        double amount = 0;
        if (cell.kind == Cell::Kind::Text && parseAmount(text, amount)) {
            result = Cell::fromNumber(amount);
            return true;
        }
        reason = choose("kein Betrag", "not an amount");
        return false;
    }
    case store::FieldType::Date: {
        // A date cell passes unchanged. A number cell is never a date.
        if (cell.kind == Cell::Kind::Date) {
            result = Cell::fromDate(cell.date);
            return true;
        }
        dtazv::DateTime date = 0;
        if (cell.kind == Cell::Kind::Text && parseDate(text, date)) {
            result = Cell::fromDate(date);
            return true;
        }
        reason = choose("kein Datum", "not a date");
        return false;
    }
    case store::FieldType::Boolean: {
        bool flag = false;
        // Any nonzero number is true. Text and dates go through parseBoolean, and the failure
        // reason quotes the configured texts.
        if (cell.kind == Cell::Kind::Number)
            flag = cell.number != 0;
        else if (!parseBoolean(text, flag)) {
            reason = choose("weder %1 noch %2", "neither %1 nor %2",
                            {inQuotes(m_formats.trueText), inQuotes(m_formats.falseText)});
            return false;
        }
        result = Cell::fromNumber(flag ? 1 : 0);
        return true;
    }
    case store::FieldType::AutoInc:
        break;
    }
    // AutoInc, and any type not handled above, end here.
    reason =
        choose("ein Feld, das der Import nicht füllen kann", "a field the import cannot write");
    return false;
}

} // namespace exchange
