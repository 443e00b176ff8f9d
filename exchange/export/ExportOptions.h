#pragma once

#include <string>

namespace exchange {

// How an export writes its values and, for text formats, its records. The
// defaults are those the program gives both export wizards.
struct ExportOptions
{
    // Text files.
    bool fixedWidth = false;
    char delimiter = '\t';
    char qualifier = '\0'; // '\0': texts are not quoted
    std::string recordEnd = "\r\n";
    std::string encoding = "WINDOWS-1252"; // "ANSI"

    // Every format that can have one.
    bool titles = false;

    // Values as text: dates day.month.year with four-digit years, amounts
    // with a decimal point and no grouping, so that nothing is ambiguous.
    char dateSeparator = '.';
    char decimal = '.';
    std::string trueText = "Wahr";
    std::string falseText = "Falsch";

    // The tables' name where a format asks for one (SQL, SQLite, XML, LDIF).
    std::string tableName = "Zahlung";
};

} // namespace exchange
