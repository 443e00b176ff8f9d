#include "exchange/SourceKinds.h"

#include "exchange/ExchangeTexts.h"
#include "exchange/TextFileKind.h"

namespace exchange {

const std::vector<SourceKindInfo>& sourceKinds()
{
    static const std::vector<SourceKindInfo> kinds{
        {SourceKind::Paradox, "paradox", "Paradox-Tabelle", "Paradox table", false},
        {SourceKind::DBase, "dbase", "dBase-Tabelle (DBF)", "dBase table (DBF)", false},
        {SourceKind::Text, "text", "Textdatei (mit Trennzeichen oder feste Breite)",
         "Text file (delimited or fixed width)", true},
        {SourceKind::Html, "html", "HTML-Seite", "HTML page", true},
        {SourceKind::Xls, "xls", "Excel-Arbeitsmappe (XLS)", "Excel workbook (XLS)", true},
        {SourceKind::Xlsx, "xlsx", "Excel-Arbeitsmappe (XLSX)", "Excel workbook (XLSX)", true},
        {SourceKind::Ods, "ods", "OpenDocument-Tabelle (ODS)", "OpenDocument spreadsheet (ODS)",
         true},
        {SourceKind::Lotus, "wks", "Lotus 1-2-3-Arbeitsblatt (WKS)", "Lotus 1-2-3 worksheet (WKS)",
         false},
        {SourceKind::QuattroPro, "wq1", "Quattro Pro", "Quattro Pro", false},
        {SourceKind::Xml, "xml", "XML-Datei", "XML file", true},
        {SourceKind::Access, "access", "Access-Datenbank", "Access database", false},
        {SourceKind::Word, "word", "Word-Dokument", "Word document", false},
        {SourceKind::OdbcSource, "odbc", "ODBC-Datenquelle", "ODBC data source", false},
        {SourceKind::Spss, "sav", "SPSS-Datei", "SPSS file", false},
        {SourceKind::DatabaseTable, "database", "Datenbanktabelle (ADT, SQLite)",
         "Database table (ADT, SQLite)", false},
    };
    return kinds;
}

const SourceKindInfo& sourceKindInfo(SourceKind kind)
{
    for (const SourceKindInfo& info : sourceKinds()) {
        if (info.kind == kind)
            return info;
    }
    return sourceKinds().front();
}

std::optional<SourceKind> sourceKindKeyed(std::string_view key)
{
    for (const SourceKindInfo& info : sourceKinds()) {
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
    if (hasTextExtension(path, {".xlsx", ".xlsm"}))
        return SourceKind::Xlsx;
    if (hasTextExtension(path, {".xls"}))
        return SourceKind::Xls;
    if (hasTextExtension(path, {".ods"}))
        return SourceKind::Ods;
    if (hasTextExtension(path, {".html", ".htm", ".xhtml"}))
        return SourceKind::Html;
    if (hasTextExtension(path, {".xml"}))
        return SourceKind::Xml;
    return SourceKind::Text;
}

bool hasSheets(SourceKind kind)
{
    return kind != SourceKind::Text;
}

} // namespace exchange
