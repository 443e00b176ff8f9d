#pragma once

#include "ImportFixture.h"
#include "exchange/SourceReader.h"
#include "language/CurrentLanguage.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace exchange::test {

// A cell as the tests write it down: "" when empty, the text itself, "#1250.5"
// for a number, "@2026-12-18" for a date (with " 14:30" when it has a time).
inline std::string describe(const Cell& cell)
{
    char buffer[48];
    switch (cell.kind) {
    case Cell::Kind::Empty:
        return {};
    case Cell::Kind::Text:
        return cell.text;
    case Cell::Kind::Number:
        std::snprintf(buffer, sizeof buffer, "#%.15g", cell.number);
        return buffer;
    case Cell::Kind::Date: {
        const dtazv::CivilDateTime c = dtazv::decodeDateTime(cell.date);
        std::snprintf(buffer, sizeof buffer, "@%04d-%02d-%02d", c.year, c.month, c.day);
        std::string text = buffer;
        if (c.hour || c.minute) {
            std::snprintf(buffer, sizeof buffer, " %02d:%02d", c.hour, c.minute);
            text += buffer;
        }
        return text;
    }
    }
    return {};
}

// Every row of a stream: its position, its cells described, its place as
// the stream names it; and the error that ended it, if any.
struct RowsRead
{
    std::vector<int64_t> positions;
    std::vector<std::vector<std::string>> cells;
    std::vector<std::string> places;
    std::string error;
};

inline RowsRead readAll(RowStream& stream)
{
    RowsRead read;
    SourceRow row;
    while (stream.next(row)) {
        read.positions.push_back(row.position);
        read.places.push_back(stream.placeOf(row));
        std::vector<std::string> cells;
        for (const Cell& cell : row.cells)
            cells.push_back(describe(cell));
        read.cells.push_back(std::move(cells));
    }
    read.error = stream.error();
    return read;
}

// What the reader tests share: messages in English, files written into the
// data directory, and the rows of a table read whole.
class ReaderTest : public ImportFixture
{
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        language::setCurrentLanguage(language::kEnglish);
    }
    void TearDown() override
    {
        language::setCurrentLanguage("");
        ImportFixture::TearDown();
    }

    std::string write(const std::string& name, const std::string& bytes)
    {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    RowsRead readTable(SourceReader& reader, const std::string& path, int table,
                       std::vector<std::string>* titles = nullptr)
    {
        std::unique_ptr<RowStream> rows = reader.open(path, table);
        if (!rows) {
            ADD_FAILURE() << reader.lastError();
            return {};
        }
        if (titles)
            *titles = rows->titles();
        return readAll(*rows);
    }
};

} // namespace exchange::test
