#pragma once

#include "exchange/export/ExportOptions.h"
#include "exchange/export/TableWriter.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

enum class ExportFormat
{
    DBase,
    Text,
    Csv,
    Html,
    Xls,
    Xlsx,
    SpreadsheetProgram, // a workbook, opened with the desktop's spreadsheet program
    WordProcessor,      // a document, opened with the desktop's word processor
    Ods,
    Odt,
    Docx,
    Sylk,
    Dif,
    Wks,
    QuattroPro,
    Sql,
    Xml,
    Clipboard, // tab-separated text and an HTML table
    Rtf,
    Spss,
    Pdf,
    Ldif,
    Sqlite,
};

struct ExportFormatInfo
{
    ExportFormat format;
    const char* key; // on the command line and in saved specifications
    const char* german;
    const char* english;
    const char* extension; // of the file it writes, without the dot
};

// Every format, in the order in which the export offers them.
const std::vector<ExportFormatInfo>& exportFormats();
const ExportFormatInfo& exportFormatInfo(ExportFormat format);
std::optional<ExportFormat> exportFormatKeyed(std::string_view key);
std::string exportFormatLabel(ExportFormat format, bool german);

// Formats whose file the user names (all but the clipboard).
bool writesFile(ExportFormat format);

// The writer of a format's file: for the two "through the installed
// program" formats the workbook or document, for the clipboard the
// tab-separated text.
std::unique_ptr<TableWriter> makeWriter(ExportFormat format, const ExportOptions& options);

} // namespace exchange
