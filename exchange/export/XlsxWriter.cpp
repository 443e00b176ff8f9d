/*
 * Writes the export as a one-sheet Excel workbook through libxlsxwriter. Calls go in order: begin
 * creates the workbook, its formats, the column widths and an optional bold title row. Then
 * writeRow runs once per row and maps each value through officeValueOf to a cell, whose format is
 * chosen by band and kind. Finally finish closes the workbook, which writes the file. A writer
 * destroyed before finish frees the workbook without writing it.
 */
#include "exchange/export/OfficeFiles.h"
#include "exchange/export/Writers.h"

#include <xlsxwriter.h>

namespace exchange {

namespace {

using office::OfficeValue;

// An Excel workbook of one sheet through libxlsxwriter, in its constant
// memory mode: each row goes to a temporary file as soon as the next one
// begins, so memory does not grow with the rows. The workbook itself is
// written when it is closed.
class XlsxWriter final : public TableWriter
{
public:
    explicit XlsxWriter(const ExportOptions& options) : m_options(options) {}
    ~XlsxWriter() override
    {
        // Freed without closing: a workbook closed here would appear after
        // the run has removed the unfinished file.
        if (m_workbook)
            lxw_workbook_free(m_workbook);
    }

    bool begin(const std::string& path, const std::vector<ExportColumn>& columns) override
    {
        m_path = path;
        m_columns = columns;
        // The temporary rows beside the target rather than in a /tmp that
        // may live in memory.
        std::error_code ignored;
        m_folder = std::filesystem::absolute(path, ignored).parent_path().string();
        lxw_workbook_options settings{};
        settings.constant_memory = LXW_TRUE;
        // tmpdir points into m_folder, so that member must stay unchanged while the workbook is
        // open.
        settings.tmpdir = m_folder.data();
        m_workbook = workbook_new_opt(path.c_str(), &settings);
        if (!m_workbook)
            return fail(cannotWrite(path));
        m_sheet = workbook_add_worksheet(m_workbook, office::sheetName(m_options).c_str());
        if (!m_sheet)
            return fail(cannotWrite(path));
        // This check follows the workbook's creation; on failure the destructor frees that
        // workbook unwritten.
        if (columns.size() > LXW_COL_MAX)
            return fail(choose("Eine Excel-Arbeitsmappe fasst höchstens %1 Spalten.",
                               "An Excel workbook holds at most %1 columns.",
                               {std::to_string(LXW_COL_MAX)}));

        lxw_format* title = workbook_add_format(m_workbook);
        format_set_bold(title);
        // Of the six formats, only band 0 with kind plain stays null, the default format. For
        // example, m_formats[1][2] is the amount format with the band fill, and m_formats[0][1] is
        // the plain date format.
        for (int band = 0; band < 2; ++band) {
            for (int kind = 0; kind < 3; ++kind) {
                lxw_format* format = nullptr;
                // The format_set calls below apply only when kind is above 0 or band is 1, so they
                // never receive the null format.
                if (band == 1 || kind > 0)
                    format = workbook_add_format(m_workbook);
                if (kind == kDate)
                    format_set_num_format(format, "dd.mm.yyyy");
                else if (kind == kCurrency)
                    format_set_num_format(format, "#,##0.00");
                if (band == 1) {
                    format_set_pattern(format, LXW_PATTERN_SOLID);
                    // The colour is packed as 0xRRGGBB from the shared band components.
                    format_set_bg_color(format, (office::kBandRed << 16) |
                                                    (office::kBandGreen << 8) | office::kBandBlue);
                }
                m_formats[band][kind] = format;
            }
        }

        for (std::size_t i = 0; i < columns.size(); ++i) {
            const auto column = static_cast<lxw_col_t>(i);
            // The width is in characters, with 2 added as margin.
            worksheet_set_column(m_sheet, column, column,
                                 office::columnCharacters(columns[i], m_options) + 2, nullptr);
        }
        if (m_options.titles) {
            for (std::size_t i = 0; i < columns.size(); ++i) {
                if (!check(worksheet_write_string(m_sheet, 0, static_cast<lxw_col_t>(i),
                                                  office::cleanText(columns[i].title).c_str(),
                                                  title)))
                    return false;
            }
            // With titles, data starts on row 1; otherwise m_row stays 0.
            m_row = 1;
        }
        return true;
    }

    bool writeRow(const ExportRow& row) override
    {
        // Row indices run from 0 to LXW_ROW_MAX minus 1. With a title row, that leaves one data
        // row fewer.
        if (m_row >= LXW_ROW_MAX)
            return fail(choose("Eine Excel-Arbeitsmappe (XLSX) fasst höchstens 1.048.576 Zeilen; "
                               "exportieren Sie weniger Zahlungen auf einmal.",
                               "An Excel workbook (XLSX) holds at most 1,048,576 rows; export "
                               "fewer transfers at a time."));
        // The parity comes from m_dataRows rather than m_row, so the first data row is always
        // filled, with or without titles.
        const int band = m_dataRows % 2 == 0 ? 1 : 0;
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            // Cells beyond the end of a short row are written as empty values.
            office::officeValueOf(i < row.size() ? row[i] : ExportValue(), m_columns[i], m_options,
                                  m_value);
            const auto column = static_cast<lxw_col_t>(i);
            lxw_error result = LXW_NO_ERROR;
            switch (m_value.kind) {
            case OfficeValue::Kind::Empty:
                // An unbanded empty cell is not written at all.
                if (band == 1) // a blank with the fill, so that the band is unbroken
                    result = worksheet_write_blank(m_sheet, m_row, column, m_formats[band][kPlain]);
                break;
            case OfficeValue::Kind::Text:
                result = worksheet_write_string(m_sheet, m_row, column, m_value.text.c_str(),
                                                m_formats[band][kPlain]);
                break;
            case OfficeValue::Kind::Number:
            case OfficeValue::Kind::Currency:
                result = worksheet_write_number(
                    m_sheet, m_row, column, m_value.number,
                    m_formats[band]
                             [m_value.kind == OfficeValue::Kind::Currency ? kCurrency : kPlain]);
                break;
            case OfficeValue::Kind::Date:
                // A date earlier than kFirstSerialDate is written as its text in the plain format
                // instead of as a serial number.
                if (m_value.number >= office::kFirstSerialDate)
                    result = worksheet_write_number(m_sheet, m_row, column, m_value.number,
                                                    m_formats[band][kDate]);
                else
                    result = worksheet_write_string(m_sheet, m_row, column, m_value.text.c_str(),
                                                    m_formats[band][kPlain]);
                break;
            }
            // The first failing cell ends the row, and cells already written stay in the sheet.
            if (!check(result))
                return false;
        }
        // Both counters advance only once every cell of the row has been written.
        ++m_row;
        ++m_dataRows;
        return true;
    }

    bool finish() override
    {
        // libxlsxwriter frees the workbook whatever the outcome.
        const lxw_error result = workbook_close(m_workbook);
        // Clearing the pointer keeps the destructor from freeing the workbook a second time.
        m_workbook = nullptr;
        if (result != LXW_NO_ERROR)
            return fail(cannotWrite(m_path) + " (" + lxw_strerror(result) + ")");
        return true;
    }

private:
    enum
    {
        kPlain,
        kDate,
        kCurrency,
    };

    // Returns true on success; otherwise it reports the library's error text through fail and
    // returns its result.
    bool check(lxw_error result)
    {
        return result == LXW_NO_ERROR ||
               fail(cannotWrite(m_path) + " (" + lxw_strerror(result) + ")");
    }

    ExportOptions m_options;
    std::string m_path;
    std::string m_folder;
    std::vector<ExportColumn> m_columns;
    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    // [no fill, band][plain, date, currency]; null is the default format.
    lxw_format* m_formats[2][3] = {};
    lxw_row_t m_row = 0;
    // This counts data rows only and drives the band parity, separate from the sheet row index.
    long long m_dataRows = 0;
    OfficeValue m_value;
};

} // namespace

std::unique_ptr<TableWriter> makeXlsxWriter(const ExportOptions& options)
{
    return std::make_unique<XlsxWriter>(options);
}

} // namespace exchange
