/*
 * Lists the kinds of source the import offers, each with the key used on the command line, labels
 * in both languages and the readable flag, and answers lookups against that one table.
 * sourceKindOfFile guesses a kind from a file's extension and, for ".db", from the file's first
 * bytes.
 */
#include "exchange/SourceKinds.h"

#include "exchange/ExchangeTexts.h"
#include "exchange/TextFileKind.h"

namespace exchange {

const std::vector<SourceKindInfo>& sourceKinds()
{
    // Built once on first use and returned by reference, so the references handed out by
    // sourceKindInfo stay valid.
    static const std::vector<SourceKindInfo> kinds{
        {SourceKind::Paradox, "paradox", "Paradox-Tabelle", "Paradox table", true},
        {SourceKind::DBase, "dbf", "dBase-Tabelle (DBF)", "dBase table (DBF)", true},
        {SourceKind::Text, "text", "Textdatei (mit Trennzeichen oder feste Breite)",
         "Text file (delimited or fixed width)", true},
        {SourceKind::Html, "html", "HTML-Seite", "HTML page", true},
        {SourceKind::Xls, "xls", "Excel-Arbeitsmappe (XLS)", "Excel workbook (XLS)", true},
        {SourceKind::Xlsx, "xlsx", "Excel-Arbeitsmappe (XLSX)", "Excel workbook (XLSX)", true},
        {SourceKind::Ods, "ods", "OpenDocument-Tabelle (ODS)", "OpenDocument spreadsheet (ODS)",
         true},
        {SourceKind::Lotus, "wks", "Lotus 1-2-3-Arbeitsblatt (WKS)", "Lotus 1-2-3 worksheet (WKS)",
         true},
        {SourceKind::QuattroPro, "wq1", "Quattro Pro", "Quattro Pro", true},
        {SourceKind::Xml, "xml", "XML-Datei", "XML file", true},
        {SourceKind::Access, "access", "Access-Datenbank", "Access database", true},
        {SourceKind::Word, "word", "Word-Dokument (DOCX, ODT)", "Word document (DOCX, ODT)", true},
        {SourceKind::OdbcSource, "odbc", "ODBC-Datenquelle", "ODBC data source", true},
        {SourceKind::Spss, "sav", "SPSS-Datei", "SPSS file", true},
        {SourceKind::DatabaseTable, "database", "Datenbanktabelle (ADT, SQLite)",
         "Database table (ADT, SQLite)", true},
    };
    return kinds;
}

const SourceKindInfo& sourceKindInfo(SourceKind kind)
{
    for (const SourceKindInfo& info : sourceKinds()) {
        if (info.kind == kind)
            return info;
    }
    // A kind missing from the table falls back to the first entry, Paradox, so a caller always
    // gets an entry.
    return sourceKinds().front();
}

std::optional<SourceKind> sourceKindKeyed(std::string_view key)
{
    for (const SourceKindInfo& info : sourceKinds()) {
        // The key must match exactly, case included; an unknown key gives no kind.
        if (key == info.key)
            return info.kind;
    }
    return std::nullopt;
}

std::string sourceKindLabel(SourceKind kind)
{
    const SourceKindInfo& info = sourceKindInfo(kind);
    return choose(info.german, info.english);
}

SourceKind sourceKindOfFile(const std::string& path)
{
    const struct
    {
        SourceKind kind;
        std::initializer_list<const char*> extensions;
    } named[] = {
        {SourceKind::Xlsx, {".xlsx", ".xlsm"}},
        {SourceKind::Xls, {".xls"}},
        {SourceKind::Ods, {".ods"}},
        {SourceKind::Html, {".html", ".htm", ".xhtml"}},
        {SourceKind::Xml, {".xml"}},
        {SourceKind::DBase, {".dbf"}},
        {SourceKind::Access, {".mdb", ".accdb"}},
        {SourceKind::Spss, {".sav", ".zsav"}},
        {SourceKind::Lotus, {".wks", ".wk1", ".wk3", ".wk4"}},
        {SourceKind::QuattroPro, {".wq1", ".wq2", ".wb1", ".wb2", ".wb3", ".qpw"}},
        {SourceKind::Word, {".docx", ".odt"}},
        {SourceKind::DatabaseTable, {".adt", ".sqlite", ".sqlite3", ".db3"}},
    };
    // The first listed kind whose extension fits wins. ".db" is kept out of this table because its
    // kind depends on the file's content.
    for (const auto& n : named) {
        if (hasTextExtension(path, n.extensions))
            return n.kind;
    }
    // Paradox and SQLite both name their files ".db"; SQLite's start says which.
    if (hasTextExtension(path, {".db"}))
        return fileHead(path, 16) == std::string("SQLite format 3\0", 16)
                   ? SourceKind::DatabaseTable
                   : SourceKind::Paradox;
    // Any other name, including one without an extension, is treated as a text file.
    return SourceKind::Text;
}

bool hasSheets(SourceKind kind)
{
    return kind != SourceKind::Text;
}

} // namespace exchange
