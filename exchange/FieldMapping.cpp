/*
 * Turns the user's mapping of target fields to source columns into column indexes, with labels for
 * messages. resolveMapping looks up each column by its title through titleIndex, or else reads it
 * as a column number counted from 1. It stops at the first field filled twice or the first column
 * not found.
 */
#include "exchange/FieldMapping.h"

#include "exchange/ExchangeTexts.h"
#include "exchange/ValueConverter.h"
#include "store/Schema.h"

#include <algorithm>
#include <charconv>

namespace exchange {

namespace {

// Makes two passes: an exact match of the trimmed texts wins over a match that ignores case, and
// within a pass the first title found wins. Returns -1 when no title matches.
int titleIndex(const std::vector<std::string>& titles, const std::string& column)
{
    const std::string wanted = trimmedText(column);
    for (bool exact : {true, false}) {
        for (std::size_t i = 0; i < titles.size(); ++i) {
            const std::string title = trimmedText(titles[i]);
            if (exact ? title == wanted : store::equalsIgnoringCase(title, wanted))
                return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

bool resolveMapping(const std::vector<MappedColumn>& mapping,
                    const std::vector<std::string>& titles, std::vector<ResolvedColumn>& resolved,
                    std::string& error)
{
    // On failure, `resolved` keeps the columns resolved before the faulty one.
    resolved.clear();
    for (const MappedColumn& m : mapping) {
        const bool twice = std::any_of(resolved.begin(), resolved.end(), [&](const auto& r) {
            return store::equalsIgnoringCase(r.field, m.field);
        });
        if (twice) {
            error = choose("Das Feld %1 wird aus zwei Spalten gefüllt.",
                           "The field %1 is filled from two columns.", {m.field});
            return false;
        }
        // A title is tried before a number, so a column titled 2 is found by its title even when
        // it is not the second column.
        ResolvedColumn r{m.field, titleIndex(titles, m.column), {}};
        if (r.index >= 0) {
            r.label = inQuotes(trimmedText(titles[static_cast<std::size_t>(r.index)]));
        } else {
            int number = 0;
            const char* end = m.column.data() + m.column.size();
            const auto [stop, failure] = std::from_chars(m.column.data(), end, number);
            // Only a whole positive decimal number is accepted: 3 gives index 2, while 0, -1, 3a
            // and an empty text fail. A number beyond the titles is kept and labelled by the
            // number itself.
            if (m.column.empty() || failure != std::errc() || stop != end || number < 1) {
                error = choose("Die Quelle hat keine Spalte %1.", "The source has no column %1.",
                               {inQuotes(m.column)});
                return false;
            }
            r.index = number - 1;
            r.label = static_cast<std::size_t>(r.index) < titles.size()
                          ? inQuotes(trimmedText(titles[static_cast<std::size_t>(r.index)]))
                          : std::to_string(number);
        }
        resolved.push_back(std::move(r));
    }
    return true;
}

} // namespace exchange
