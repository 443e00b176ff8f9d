#pragma once

#include "exchange/SheetOptions.h"
#include "exchange/SourceReader.h"

#include <cstdint>

namespace exchange {

// What the readers of sheets and tables share: rows numbered from 1 as the
// program that shows them numbers them, the rows skipped before the title
// row, the title row, empty rows left out and the empty cells at the end of
// a row dropped. A subclass delivers the rows of its format.
class SheetRowStream : public RowStream
{
public:
    const std::vector<std::string>& titles() const override { return m_titles; }
    bool next(SourceRow& row) override;
    const std::string& error() const override { return m_error; }
    // "row 12" ("Zeile 12").
    std::string placeOf(const SourceRow& row) const override;

    // Reads up to the first data row; false and error() on a failure.
    bool start();

protected:
    explicit SheetRowStream(SheetOptions options) : m_options(options) {}

    // The next row of the sheet that holds anything, with its number, its
    // cells in column order (an empty cell where a column has none); false
    // at the end, or on a failure after fail(). Numbers must grow.
    virtual bool readSheetRow(int64_t& number, std::vector<Cell>& cells) = 0;
    bool fail(std::string message);

private:
    bool readNonEmptyRow(int64_t& number, std::vector<Cell>& cells);

    SheetOptions m_options;
    std::vector<std::string> m_titles;
    std::string m_error;
};

// A cell as a title or as text for a message: numbers in their shortest
// form, dates as dd.mm.yyyy.
std::string cellText(const Cell& cell);

} // namespace exchange
