#pragma once

#include "ExportFixture.h"
#include "ReadRows.h"
#include "exchange/HtmlReader.h"
#include "exchange/TextEncoding.h"
#include "exchange/export/Writers.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QXmlStreamReader>
#include <cstring>
#include <map>
#include <poppler/qt6/poppler-qt6.h>
#include <sqlite3.h>

// Small readers of the exported formats, as other programs read them: each
// gives the table it finds as rows of cells described as describe() does
// ("" empty, the text, "#1250.5" a number, "@2026-12-18" a date), and adds
// a failure for anything that breaks its format.
namespace exchange::test {

using Table = std::vector<std::vector<std::string>>;

// Painting text needs Qt's window system connection: the test program's
// main makes the application (TestMain.cpp).
inline void ensureGuiApplication()
{
    ASSERT_NE(QCoreApplication::instance(), nullptr);
}

inline std::string fromAnsi(std::string_view bytes)
{
    TextDecoder decoder("WINDOWS-1252");
    std::string text;
    EXPECT_TRUE(decoder.decode(bytes, text));
    return text;
}

inline std::string bytesIn(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Cells by row and column (from 0) into rows of equal length.
inline Table gridOf(const std::map<std::pair<int, int>, std::string>& cells)
{
    int rows = 0;
    int columns = 0;
    for (const auto& [at, text] : cells) {
        rows = std::max(rows, at.first + 1);
        columns = std::max(columns, at.second + 1);
    }
    Table table(static_cast<std::size_t>(rows), std::vector<std::string>(columns));
    for (const auto& [at, text] : cells)
        table[static_cast<std::size_t>(at.first)][static_cast<std::size_t>(at.second)] = text;
    return table;
}

inline std::string numberText(double value)
{
    return describe(Cell::fromNumber(value));
}

// SYLK: C records give cells, P records number formats, an F record the
// format of the cell it names; a number whose format shows a year is a date.
inline Table readSylk(const std::string& path)
{
    const std::string text = fromAnsi(bytesIn(path));
    std::vector<std::string> records;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        records.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 2;
    }
    EXPECT_TRUE(!records.empty() && records.front().starts_with("ID;"));
    EXPECT_TRUE(!records.empty() && records.back() == "E");
    std::vector<std::string> pictures;
    std::map<std::pair<int, int>, int> formats;
    std::map<std::pair<int, int>, std::string> cells;
    int x = 1;
    int y = 1;
    for (const std::string& record : records) {
        // Fields split at single semicolons; ";;" is one within a field.
        std::vector<std::string> fields(1);
        for (std::size_t i = 0; i < record.size(); ++i) {
            if (record[i] == ';' && i + 1 < record.size() && record[i + 1] == ';') {
                fields.back() += ';';
                ++i;
            } else if (record[i] == ';') {
                fields.emplace_back();
            } else {
                fields.back() += record[i];
            }
        }
        std::string value;
        int picture = -1;
        for (std::size_t f = 1; f < fields.size(); ++f) {
            const std::string& field = fields[f];
            if (field.starts_with("X"))
                x = std::stoi(field.substr(1));
            else if (field.starts_with("Y"))
                y = std::stoi(field.substr(1));
            else if (field.starts_with("K"))
                value = field.substr(1);
            else if (field.starts_with("P") && fields[0] == "F")
                picture = std::stoi(field.substr(1));
        }
        if (fields[0] == "P")
            pictures.push_back(fields[1].substr(1));
        else if (fields[0] == "F" && picture >= 0)
            formats[{y, x}] = picture;
        if (fields[0] != "C" || value.empty())
            continue;
        std::string cell;
        if (value.front() == '"') {
            EXPECT_TRUE(value.size() >= 2 && value.back() == '"') << record;
            // ESC, then two characters that carry the high and low half of a byte.
            for (std::size_t i = 1; i + 1 < value.size(); ++i) {
                if (value[i] == '\x1B' && i + 3 < value.size()) {
                    cell += static_cast<char>((value[i + 1] - 0x20) << 4 | (value[i + 2] - 0x30));
                    i += 2;
                } else {
                    cell += value[i];
                }
            }
        } else {
            const double number = std::stod(value);
            const auto format = formats.find({y, x});
            const bool date = format != formats.end() &&
                              pictures.at(static_cast<std::size_t>(format->second)).find("yyyy") !=
                                  std::string::npos;
            cell = date ? describe(Cell::fromDate(number)) : numberText(number);
        }
        cells[{y - 1, x - 1}] = cell;
    }
    return gridOf(cells);
}

// DIF: the header's counts, then per row BOT and "kind,number" with a
// string line for each value, EOD at the end.
inline Table readDif(const std::string& path)
{
    const std::string text = fromAnsi(bytesIn(path));
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 2;
    }
    const auto unquote = [](const std::string& line) {
        EXPECT_TRUE(line.size() >= 2 && line.front() == '"' && line.back() == '"') << line;
        std::string value;
        for (std::size_t i = 1; i + 1 < line.size(); ++i) {
            value += line[i];
            if (line[i] == '"') {
                EXPECT_EQ(line[i + 1], '"') << line;
                ++i;
            }
        }
        return value;
    };
    std::map<std::string, long> header;
    std::size_t i = 0;
    while (i + 2 < lines.size() && lines[i] != "DATA") {
        header[lines[i]] = std::stol(lines[i + 1].substr(lines[i + 1].find(',') + 1));
        i += 3;
    }
    EXPECT_EQ(lines.at(i), "DATA");
    i += 3;
    Table table;
    for (; i + 1 < lines.size(); i += 2) {
        const std::string& kind = lines[i];
        const std::string& value = lines[i + 1];
        if (kind == "-1,0" && value == "BOT") {
            table.emplace_back();
        } else if (kind == "-1,0" && value == "EOD") {
            EXPECT_EQ(i + 2, lines.size()) << "EOD ends the file";
            break;
        } else if (kind.starts_with("0,")) {
            EXPECT_EQ(value, "V");
            table.back().push_back(numberText(std::stod(kind.substr(2))));
        } else {
            EXPECT_EQ(kind, "1,0");
            table.back().push_back(unquote(value));
        }
    }
    EXPECT_EQ(header["TUPLES"], static_cast<long>(table.size()));
    for (const std::vector<std::string>& row : table)
        EXPECT_EQ(header["VECTORS"], static_cast<long>(row.size()));
    return table;
}

// A Lotus or Quattro Pro worksheet: BOF, records of opcode, length and
// body, EOF. A Lotus label is its prefix and the text closed by a zero,
// Quattro Pro's (version 0x5120) the prefix, a length byte and the text.
// `version` is the BOF's, `longest` the longest label's bytes.
inline Table readLotus(const std::string& path, uint16_t* version = nullptr,
                       std::size_t* longest = nullptr)
{
    const std::string bytes = bytesIn(path);
    const auto u16 = [&](std::size_t at) {
        return static_cast<uint16_t>(static_cast<unsigned char>(bytes.at(at)) |
                                     static_cast<unsigned char>(bytes.at(at + 1)) << 8);
    };
    std::map<std::pair<int, int>, std::string> cells;
    int lastColumn = -1;
    int lastRow = -1;
    uint16_t bof = 0;
    bool ended = false;
    for (std::size_t at = 0; at + 4 <= bytes.size() && !ended;) {
        const uint16_t opcode = u16(at);
        const uint16_t length = u16(at + 2);
        const std::size_t body = at + 4;
        EXPECT_LE(body + length, bytes.size());
        if (at == 0) {
            EXPECT_EQ(opcode, 0x00) << "BOF first";
            bof = u16(body);
            if (version)
                *version = bof;
        }
        if (opcode == 0x06) {
            // An empty sheet ends at column -1, row -1.
            lastColumn = static_cast<int16_t>(u16(body + 4));
            lastRow = static_cast<int16_t>(u16(body + 6));
            EXPECT_EQ(lastColumn == -1, lastRow == -1);
        }
        if (opcode >= 0x0D && opcode <= 0x0F) {
            const uint8_t format = static_cast<uint8_t>(bytes[body]);
            const int column = u16(body + 1);
            const int row = u16(body + 3);
            EXPECT_LE(column, lastColumn);
            EXPECT_LE(row, lastRow);
            std::string& cell = cells[{row, column}];
            if (opcode == 0x0D) {
                cell = numberText(static_cast<int16_t>(u16(body + 5)));
            } else if (opcode == 0x0E) {
                double value = 0;
                std::memcpy(&value, bytes.data() + body + 5, 8);
                cell = format == 0x72 ? describe(Cell::fromDate(value)) : numberText(value);
            } else {
                const std::string label = bytes.substr(body + 5, length - 5);
                EXPECT_EQ(label.front(), '\'');
                if (bof == 0x5120)
                    EXPECT_EQ(static_cast<unsigned char>(label[1]), label.size() - 2);
                else
                    EXPECT_EQ(label.back(), '\0');
                const std::string text =
                    bof == 0x5120 ? label.substr(2) : label.substr(1, label.size() - 2);
                if (longest)
                    *longest = std::max(*longest, text.size());
                cell = fromAnsi(text);
            }
        }
        ended = opcode == 0x01;
        if (ended) {
            EXPECT_EQ(body + length, bytes.size()) << "EOF last";
        }
        at = body + length;
    }
    EXPECT_TRUE(ended);
    return gridOf(cells);
}

// An RTF document's table rows as a word processor sees them.
struct RtfDocument
{
    Table rows;
    std::vector<bool> repeated; // \trhdr
    std::vector<bool> tinted;   // every cell with the row colour, \clcbpat1
    std::vector<std::vector<int>> edges;
    bool landscape = false;
};

inline RtfDocument readRtf(const std::string& path)
{
    const std::string text = bytesIn(path);
    RtfDocument document;
    EXPECT_TRUE(text.starts_with("{\\rtf1"));
    int depth = 0;
    int skipUntil = -1; // inside a destination that is no text, to this depth
    int pendingSkips = 0;
    bool repeated = false;
    int tintedCells = 0;
    std::vector<int> edges;
    std::string cell;
    std::vector<std::string> row;
    char16_t highSurrogate = 0;
    const auto appendCode = [&](char32_t code) {
        QString unit = QString::fromUcs4(&code, 1);
        cell += unit.toStdString();
    };
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '{') {
            ++depth;
            ++i;
            // Destinations whose content is not the document's text.
            for (const char* word : {"\\fonttbl", "\\colortbl", "\\info", "\\footer", "\\*"}) {
                if (skipUntil < 0 && text.compare(i, std::strlen(word), word) == 0)
                    skipUntil = depth;
            }
            continue;
        }
        if (c == '}') {
            if (depth == skipUntil)
                skipUntil = -1;
            --depth;
            ++i;
            continue;
        }
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c != '\\') {
            if (skipUntil < 0) {
                if (pendingSkips > 0)
                    --pendingSkips;
                else
                    cell += c;
            }
            ++i;
            continue;
        }
        // A control symbol or word.
        const char next = text.at(i + 1);
        if (next == '\\' || next == '{' || next == '}') {
            if (skipUntil < 0)
                cell += next;
            i += 2;
            continue;
        }
        if (next == '\'') {
            if (skipUntil < 0) {
                if (pendingSkips > 0)
                    --pendingSkips;
                else
                    cell += fromAnsi(std::string(
                        1, static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16))));
            }
            i += 4;
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end])))
            ++end;
        const std::string word = text.substr(i + 1, end - i - 1);
        std::string number;
        while (end < text.size() &&
               (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '-'))
            number += text[end++];
        if (end < text.size() && text[end] == ' ')
            ++end;
        i = end;
        if (skipUntil >= 0)
            continue;
        if (word == "trowd") {
            repeated = false;
            tintedCells = 0;
            edges.clear();
        } else if (word == "trhdr") {
            repeated = true;
        } else if (word == "clcbpat" && number == "1") {
            ++tintedCells;
        } else if (word == "cellx") {
            edges.push_back(std::stoi(number));
        } else if (word == "landscape") {
            document.landscape = true;
        } else if (word == "cell") {
            row.push_back(cell);
            cell.clear();
        } else if (word == "row") {
            EXPECT_EQ(row.size(), edges.size());
            document.rows.push_back(row);
            document.repeated.push_back(repeated);
            document.tinted.push_back(tintedCells > 0 &&
                                      static_cast<std::size_t>(tintedCells) == edges.size());
            document.edges.push_back(edges);
            row.clear();
        } else if (word == "line") {
            cell += '\n';
        } else if (word == "tab") {
            cell += '\t';
        } else if (word == "u") {
            const auto unit = static_cast<char16_t>(std::stoi(number));
            if (unit >= 0xD800 && unit < 0xDC00) {
                highSurrogate = unit;
            } else if (unit >= 0xDC00 && unit < 0xE000) {
                appendCode(0x10000 + ((highSurrogate - 0xD800) << 10) + (unit - 0xDC00));
            } else {
                appendCode(unit);
            }
            pendingSkips = 1; // \uc1
        } else if (word == "par" || word == "pard") {
            cell.clear();
        }
    }
    EXPECT_EQ(depth, 0) << "braces balance";
    return document;
}

// The first table of a page, its title row as the first row, through the
// program's own import.
inline Table readHtml(const std::string& path)
{
    HtmlReader reader;
    reader.options.titleRow = false;
    std::unique_ptr<RowStream> rows = reader.open(path, 0);
    if (!rows) {
        ADD_FAILURE() << reader.lastError();
        return {};
    }
    RowsRead read = readAll(*rows);
    EXPECT_EQ(read.error, "");
    // The reader ends a row at its last cell with a value.
    std::size_t columns = 0;
    for (const std::vector<std::string>& row : read.cells)
        columns = std::max(columns, row.size());
    for (std::vector<std::string>& row : read.cells)
        row.resize(columns);
    return read.cells;
}

inline std::vector<QString> pdfPages(const std::string& path)
{
    std::vector<QString> pages;
    const std::unique_ptr<Poppler::Document> document =
        Poppler::Document::load(QString::fromStdString(path));
    if (!document || document->isLocked()) {
        ADD_FAILURE() << "no PDF: " << path;
        return pages;
    }
    for (int i = 0; i < document->numPages(); ++i)
        pages.push_back(document->page(i)->text(QRectF()));
    return pages;
}

// The lines of a page's text, each with its runs of blanks as one.
inline std::vector<std::string> linesOf(const QString& page)
{
    std::vector<std::string> lines;
    for (const QString& line : page.split(u'\n', Qt::SkipEmptyParts))
        lines.push_back(line.simplified().toStdString());
    return lines;
}

// The lines of a PDF's pages, as the rows of a table.
inline Table readPdf(const std::string& path)
{
    Table lines;
    for (const QString& page : pdfPages(path)) {
        for (const std::string& line : linesOf(page))
            lines.push_back({line});
    }
    return lines;
}

// A script run in SQLite: the table's column names as the first row, then
// its rows, NULL as "NULL", REAL values as numbers ("#1250.5").
inline Table readSql(const std::string& path, const std::string& table = "Zahlung")
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    char* message = nullptr;
    if (sqlite3_exec(db, bytesIn(path).c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        ADD_FAILURE() << message;
        sqlite3_free(message);
    }
    Table rows;
    sqlite3_stmt* statement = nullptr;
    const std::string query = "SELECT * FROM \"" + table + "\"";
    if (sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        std::vector<std::string> names;
        for (int c = 0; c < sqlite3_column_count(statement); ++c)
            names.push_back(sqlite3_column_name(statement, c));
        rows.push_back(names);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                switch (sqlite3_column_type(statement, c)) {
                case SQLITE_NULL:
                    row.push_back("NULL");
                    break;
                case SQLITE_FLOAT:
                    row.push_back(numberText(sqlite3_column_double(statement, c)));
                    break;
                default:
                    row.push_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)));
                    break;
                }
            }
            rows.push_back(row);
        }
    } else {
        ADD_FAILURE() << sqlite3_errmsg(db);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// An XML file's rows, each value as "Element=text"; every row element is
// named `rowName` and sits in <dataroot>.
inline Table readXml(const std::string& path, const std::string& rowName = "Zahlung")
{
    const std::string bytes = bytesIn(path);
    QXmlStreamReader xml(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    Table rows;
    int depth = 0;
    QString element;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth == 1) {
                EXPECT_EQ(xml.name().toString().toStdString(), "dataroot");
            } else if (depth == 2) {
                EXPECT_EQ(xml.name().toString().toStdString(), rowName);
                rows.emplace_back();
            } else {
                rows.back().push_back(xml.name().toString().toStdString() + "=" +
                                      xml.readElementText().toStdString());
                --depth; // readElementText() read the end too
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return rows;
}

// LDIF: "version: 1", then entries separated by blank lines, folded lines
// joined, base64 values decoded; each entry's lines as "name=value". Fails
// for a line longer than 76 characters.
inline Table readLdif(const std::string& path)
{
    const std::string text = bytesIn(path);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        EXPECT_NE(end, std::string::npos) << "every line ends";
        const std::string line = text.substr(at, end - at);
        EXPECT_LE(line.size(), 76u) << line;
        if (line.starts_with(" ") && !lines.empty())
            lines.back() += line.substr(1);
        else
            lines.push_back(line);
        at = end == std::string::npos ? text.size() : end + 1;
    }
    EXPECT_TRUE(!lines.empty() && lines.front() == "version: 1");
    Table entries;
    bool blank = true;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) {
            blank = true;
            continue;
        }
        if (blank)
            entries.emplace_back();
        blank = false;
        const std::size_t colon = line.find(':');
        std::string name = line.substr(0, colon);
        std::string value;
        if (line.compare(colon, 3, ":: ") == 0) {
            const QByteArray decoded =
                QByteArray::fromBase64(QByteArray::fromStdString(line.substr(colon + 3)),
                                       QByteArray::AbortOnBase64DecodingErrors);
            EXPECT_FALSE(decoded.isEmpty()) << line;
            value = decoded.toStdString();
        } else {
            EXPECT_EQ(line.compare(colon, 2, ": "), 0) << line;
            value = line.substr(colon + 2);
        }
        entries.back().push_back(name + "=" + value);
    }
    return entries;
}

// The three transfers of ExportFixture and a fourth made to break formats:
//   4 "Łódź; {A\B} "x" 'y' <z> & 😀" (Ł, ź and the emoji are not in Windows-1252),
//     -12.50, marked, purpose line 3 ": Doppelpunkt", a remark of 100 characters
class WriterTest : public ExportFixture
{
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        store::Cursor& z = data.Zahlung_tt;
        z.append();
        z.field("Name").setString(kAwkward);
        z.field("BETRAG").setFloat(-12.5);
        z.field("PRUEFEN").setBoolean(true);
        z.field("Verwendungszweck3").setString(": Doppelpunkt");
        z.field("Hinweis").setString(kLongRemark);
        z.post();
    }

    static constexpr const char* kAwkward = "Łódź; {A\\B} \"x\" 'y' <z> & 😀";
    static constexpr const char* kAwkwardAnsi = "?ód?; {A\\B} \"x\" 'y' <z> & ?";
    static inline const std::string kLongRemark = std::string(60, 'x') + std::string(40, 'y');

    // The German columns with these titles, in this order.
    std::vector<ExportColumn> columnsTitled(const std::vector<std::string>& titles) const
    {
        std::vector<ExportColumn> columns;
        const std::vector<ExportColumn> all = germanColumns(data.Zahlung_tt);
        for (const std::string& title : titles) {
            for (const ExportColumn& column : all) {
                if (column.title == title)
                    columns.push_back(column);
            }
        }
        return columns;
    }

    // Removes every transfer.
    void emptyTable()
    {
        while (data.Zahlung_tt.recordCount() > 0) {
            data.Zahlung_tt.first();
            data.Zahlung_tt.remove();
        }
    }
};

} // namespace exchange::test
