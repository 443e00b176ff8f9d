#pragma once

#include "dtazv/DateTime.h"
#include "store/Schema.h"

#include <cstdint>
#include <string>
#include <vector>

namespace store {
class Cursor;
}

namespace exchange {

// One column of an export: the transfer field it shows and its title.
struct ExportColumn
{
    std::string field;
    std::string title;
    store::FieldType type = store::FieldType::Text;
    int width = 0; // characters, for text fields
};

// The columns of the German export: every field the transfer cursor offers,
// in its order, titled with the field's name.
std::vector<ExportColumn> germanColumns(const store::Cursor& transfers);
// The eleven fixed columns of the English export.
std::vector<ExportColumn> englishColumns(const store::Cursor& transfers);

// One value of an exported row, of the kind its field stores.
struct ExportValue
{
    enum class Kind
    {
        Empty,
        Text,
        Number,  // Float and Currency fields
        Integer, // the row number
        Boolean,
        Date,
    };

    Kind kind = Kind::Empty;
    std::string text; // UTF-8
    double number = 0;
    int64_t integer = 0;
    bool flag = false;
    dtazv::DateTime date = 0;
};

using ExportRow = std::vector<ExportValue>;

} // namespace exchange
