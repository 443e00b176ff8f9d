/*
 * Holds the single table of export formats, each with its key, German and English labels and file
 * extension, and answers lookups against it by format or by key. Every lookup walks that one
 * vector, in the order the export offers the formats. makeWriter maps each format to its writer
 * factory: the clipboard shares the text writer, and the two installed-program formats share the
 * XLSX and DOCX writers.
 */
#include "exchange/export/ExportFormats.h"

#include "exchange/export/Writers.h"

namespace exchange {

const std::vector<ExportFormatInfo>& exportFormats()
{
    // Built on the first call and kept for the program's lifetime, so the references
    // exportFormatInfo hands out stay valid. The installed-program formats reuse the extensions
    // xlsx and docx, and the clipboard names txt although writesFile says it writes no file.
    static const std::vector<ExportFormatInfo> formats{
        {ExportFormat::DBase, "dbf", "dBase-Tabelle (DBF)", "dBase table (DBF)", "dbf"},
        {ExportFormat::Text, "text", "Textdatei", "Text file", "txt"},
        {ExportFormat::Csv, "csv", "CSV-Datei", "CSV file", "csv"},
        {ExportFormat::Html, "html", "HTML-Seite", "HTML page", "html"},
        {ExportFormat::Xls, "xls", "Excel-Arbeitsmappe (XLS)", "Excel workbook (XLS)", "xls"},
        {ExportFormat::Xlsx, "xlsx", "Excel-Arbeitsmappe (XLSX)", "Excel workbook (XLSX)", "xlsx"},
        {ExportFormat::SpreadsheetProgram, "spreadsheet",
         "Arbeitsmappe im installierten Tabellenkalkulationsprogramm",
         "Workbook in the installed spreadsheet program", "xlsx"},
        {ExportFormat::WordProcessor, "document", "Dokument in der installierten Textverarbeitung",
         "Document in the installed word processor", "docx"},
        {ExportFormat::Ods, "ods", "OpenDocument-Tabelle (ODS)", "OpenDocument spreadsheet (ODS)",
         "ods"},
        {ExportFormat::Odt, "odt", "OpenDocument-Text (ODT)", "OpenDocument text (ODT)", "odt"},
        {ExportFormat::Docx, "docx", "Word-Dokument (DOCX)", "Word document (DOCX)", "docx"},
        {ExportFormat::Sylk, "sylk", "SYLK", "SYLK", "slk"},
        {ExportFormat::Dif, "dif", "DIF", "DIF", "dif"},
        {ExportFormat::Wks, "wks", "Lotus 1-2-3-Arbeitsblatt (WKS)", "Lotus 1-2-3 worksheet (WKS)",
         "wks"},
        {ExportFormat::QuattroPro, "wq1", "Quattro Pro (WQ1)", "Quattro Pro (WQ1)", "wq1"},
        {ExportFormat::Sql, "sql", "SQL-Skript", "SQL script", "sql"},
        {ExportFormat::Xml, "xml", "XML-Datei", "XML file", "xml"},
        {ExportFormat::Clipboard, "clipboard", "Zwischenablage", "Clipboard", "txt"},
        {ExportFormat::Rtf, "rtf", "RTF-Dokument", "RTF document", "rtf"},
        {ExportFormat::Spss, "sav", "SPSS-Datei (SAV)", "SPSS file (SAV)", "sav"},
        {ExportFormat::Pdf, "pdf", "PDF-Dokument", "PDF document", "pdf"},
        {ExportFormat::Ldif, "ldif", "LDIF", "LDIF", "ldif"},
        {ExportFormat::Sqlite, "sqlite", "SQLite-Datenbanktabelle", "SQLite database table",
         "sqlite"},
    };
    return formats;
}

// This is a linear search. A format missing from the table is not an error: it falls back to the
// first entry, dBase, so callers always get a usable reference.
const ExportFormatInfo& exportFormatInfo(ExportFormat format)
{
    for (const ExportFormatInfo& info : exportFormats()) {
        if (info.format == format)
            return info;
    }
    return exportFormats().front();
}

// Keys must match exactly, including case: "CSV" matches no key and gives nullopt.
std::optional<ExportFormat> exportFormatKeyed(std::string_view key)
{
    for (const ExportFormatInfo& info : exportFormats()) {
        if (key == info.key)
            return info.format;
    }
    return std::nullopt;
}

// Labels go through exportFormatInfo, so an unlisted format gets the dBase label.
std::string exportFormatLabel(ExportFormat format, bool german)
{
    const ExportFormatInfo& info = exportFormatInfo(format);
    return german ? info.german : info.english;
}

bool writesFile(ExportFormat format)
{
    // Only the clipboard is excluded. The clipboard still gets a writer from makeWriter, the text
    // one.
    return format != ExportFormat::Clipboard;
}

std::unique_ptr<TableWriter> makeWriter(ExportFormat format, const ExportOptions& options)
{
    // Each enumerator has its own case, so most formats return from inside the switch.
    switch (format) {
    case ExportFormat::DBase:
        return makeDbfWriter(options);
    case ExportFormat::Text:
    case ExportFormat::Clipboard:
        return makeTextWriter(options);
    case ExportFormat::Csv:
        return makeCsvWriter(options);
    case ExportFormat::Html:
        return makeHtmlWriter(options);
    case ExportFormat::Xls:
        return makeXlsWriter(options);
    case ExportFormat::Xlsx:
    case ExportFormat::SpreadsheetProgram:
        return makeXlsxWriter(options);
    case ExportFormat::WordProcessor:
    case ExportFormat::Docx:
        return makeDocxWriter(options);
    case ExportFormat::Ods:
        return makeOdsWriter(options);
    case ExportFormat::Odt:
        return makeOdtWriter(options);
    case ExportFormat::Sylk:
        return makeSylkWriter(options);
    case ExportFormat::Dif:
        return makeDifWriter(options);
    case ExportFormat::Wks:
        return makeWksWriter(options);
    case ExportFormat::QuattroPro:
        return makeQuattroProWriter(options);
    case ExportFormat::Sql:
        return makeSqlWriter(options);
    case ExportFormat::Xml:
        return makeXmlWriter(options);
    case ExportFormat::Rtf:
        return makeRtfWriter(options);
    case ExportFormat::Spss:
        return makeSavWriter(options);
    case ExportFormat::Pdf:
        return makePdfWriter(options);
    case ExportFormat::Ldif:
        return makeLdifWriter(options);
    case ExportFormat::Sqlite:
        return makeSqliteWriter(options);
    }
    // This is reached only when `format` holds a value that no case names, for example an integer
    // cast to the enum. Such a value gets the tab-separated text writer.
    return makeTextWriter(options);
}

} // namespace exchange
