#pragma once

namespace exchange {

// The options of every source whose rows are numbered as a spreadsheet
// program numbers them: workbooks, the tables of a page.
struct SheetOptions
{
    int skipRows = 0; // rows before the title row (or the first data row), by number
    bool titleRow = true;
};

} // namespace exchange
