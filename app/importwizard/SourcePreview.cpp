/*
 * Builds the wizard's preview of a source and translates between column indexes and names. read
 * opens the source with exchange::openSource, keeps its titles and up to kRows rows with each
 * row's place, and widens columnCount to the longest row. columnOf resolves a name with the same
 * exchange::resolveMapping that the import itself uses.
 */
#include "app/importwizard/SourcePreview.h"

#include "exchange/ExchangeTexts.h"
#include "exchange/FieldMapping.h"

#include <algorithm>

namespace app {

std::string SourcePreview::columnName(int index) const
{
    const auto i = static_cast<std::size_t>(index);
    if (i < titles.size() && !exchange::trimmedText(titles[i]).empty())
        return exchange::trimmedText(titles[i]);
    // Column numbers shown are 1-based, so index 2 without a title gives "Column 3" (or "Spalte
    // 3").
    return exchange::choose("Spalte %1", "Column %1", {std::to_string(index + 1)});
}

std::string SourcePreview::columnReference(int index) const
{
    const auto i = static_cast<std::size_t>(index);
    if (i < titles.size()) {
        const std::string title = exchange::trimmedText(titles[i]);
        const auto same = std::count_if(titles.begin(), titles.end(), [&](const std::string& t) {
            return exchange::trimmedText(t) == title;
        });
        // With titles IBAN, Name, Name, 2024, index 0 gives "IBAN". Index 1 gives "2" because its
        // title repeats, and index 3 gives "4" because its title has only digits.
        if (!title.empty() && same == 1 &&
            title.find_first_not_of("0123456789") != std::string::npos)
            return title;
    }
    return std::to_string(index + 1);
}

int SourcePreview::columnOf(const std::string& reference) const
{
    std::vector<exchange::ResolvedColumn> resolved;
    std::string unresolved;
    if (!exchange::resolveMapping({{"Name", reference}}, titles, resolved, unresolved))
        return -1;
    const int index = resolved.front().index;
    // A column past both the titles and the widest row read counts as absent.
    return index < std::max(columnCount, static_cast<int>(titles.size())) ? index : -1;
}

SourcePreview SourcePreview::read(const exchange::ImportSpecification& spec)
{
    SourcePreview preview;
    std::unique_ptr<exchange::RowStream> stream = exchange::openSource(spec, preview.error);
    if (!stream)
        return preview;
    preview.titles = stream->titles();
    preview.columnCount = static_cast<int>(preview.titles.size());
    exchange::SourceRow row;
    // Reading stops after kRows rows, so a long source is never read to its end.
    while (static_cast<int>(preview.rows.size()) < kRows && stream->next(row)) {
        preview.columnCount = std::max(preview.columnCount, static_cast<int>(row.cells.size()));
        preview.places.push_back(stream->placeOf(row));
        preview.rows.push_back(row);
    }
    // The error is taken after the loop, so a read error met within the first rows comes back
    // together with the rows read before it.
    preview.error = stream->error();
    return preview;
}

} // namespace app
