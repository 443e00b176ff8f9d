/*
 * Numbers, filters and titles the rows that a sheet subclass delivers. start reads the title row
 * when the options ask for one, and next then hands out the data rows. Both go through
 * readNonEmptyRow, which stops for good once fail has set an error.
 */
#include "exchange/SheetRowStream.h"

#include "exchange/ExchangeTexts.h"
#include "exchange/NumberText.h"

#include <cstdio>

namespace exchange {

std::string cellText(const Cell& cell)
{
    char buffer[32];
    switch (cell.kind) {
    case Cell::Kind::Empty:
        return {};
    case Cell::Kind::Text:
        return cell.text;
    case Cell::Kind::Number:
        return shortestNumber(cell.number);
    case Cell::Kind::Date: {
        const dtazv::CivilDateTime civil = dtazv::decodeDateTime(cell.date);
        // Only the calendar date is written; any time of day in the value is dropped.
        std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d", civil.day, civil.month, civil.year);
        return buffer;
    }
    }
    return {};
}

bool SheetRowStream::fail(std::string message)
{
    m_error = std::move(message);
    return false;
}

std::string SheetRowStream::placeOf(const SourceRow& row) const
{
    return choose("Zeile %1", "row %1", {std::to_string(row.position)});
}

bool SheetRowStream::readNonEmptyRow(int64_t& number, std::vector<Cell>& cells)
{
    for (;;) {
        if (!m_error.empty() || !readSheetRow(number, cells))
            return false;
        // Trailing empty cells are dropped first, so a row holding only empty cells becomes empty
        // and is skipped.
        while (!cells.empty() && cells.back().kind == Cell::Kind::Empty)
            cells.pop_back();
        // Rows numbered up to skipRows are passed over: with skipRows 2, row 3 is the first one
        // kept.
        if (number > m_options.skipRows && !cells.empty())
            return true;
    }
}

bool SheetRowStream::start()
{
    if (!m_options.titleRow)
        return m_error.empty();
    int64_t number = 0;
    std::vector<Cell> cells;
    // A sheet with no row at all is not a failure: start succeeds and no titles are set.
    if (!readNonEmptyRow(number, cells))
        return m_error.empty();
    m_titles.clear();
    for (const Cell& cell : cells)
        m_titles.push_back(cellText(cell));
    return true;
}

bool SheetRowStream::next(SourceRow& row)
{
    int64_t number = 0;
    if (!readNonEmptyRow(number, row.cells))
        return false;
    row.position = number;
    return true;
}

} // namespace exchange
