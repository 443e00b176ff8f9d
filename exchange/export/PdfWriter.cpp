#include "exchange/ExchangeTexts.h"
#include "exchange/export/ByteFile.h"
#include "exchange/export/ValueText.h"
#include "exchange/export/Writers.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QString>
#include <algorithm>
#include <cmath>

namespace exchange {

namespace {

QString qText(const std::string& text)
{
    return QString::fromStdString(text);
}

// The table printed on A4 landscape pages: the title row repeated at the
// top of each, odd data rows tinted, "Seite N von M" at the bottom. Columns
// take the width of their widest text; a table wider than the page gets a
// smaller font and then its widest text columns narrowed, their texts cut
// with an ellipsis. The rows are kept until finish(), which needs them all
// for the widths.
class PdfWriter final : public TableWriter
{
public:
    explicit PdfWriter(const ExportOptions& options) : m_options(options) {}

    bool begin(const std::string& path, const std::vector<ExportColumn>& columns) override
    {
        // Text is laid out with the fonts of the window system's connection.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return fail(choose("PDF-Dateien kann nur das Programm mit Fenstern schreiben.",
                               "Only the program with windows can write PDF files."));
        m_columns = columns;
        return m_file.open(path, m_error);
    }

    bool writeRow(const ExportRow& values) override
    {
        std::vector<QString> texts;
        texts.reserve(m_columns.size());
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            const ExportValue value = i < values.size() ? values[i] : ExportValue();
            texts.push_back(oneLine(valueText(value, m_columns[i].type, m_options)));
        }
        m_rows.push_back(std::move(texts));
        return true;
    }

    bool finish() override
    {
        QByteArray bytes;
        if (!paint(bytes))
            return fail(choose("Das PDF-Dokument lässt sich nicht erzeugen.",
                               "The PDF document cannot be made."));
        m_file.write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        return m_file.close(m_error);
    }

private:
    // A cell shows one line: breaks and tabs become blanks.
    static QString oneLine(const std::string& text)
    {
        QString line = qText(text);
        line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        for (QChar& c : line) {
            if (c == u'\r' || c == u'\n' || c == u'\t')
                c = u' ';
        }
        return line;
    }

    static bool isNumeric(store::FieldType type)
    {
        return type == store::FieldType::AutoInc || type == store::FieldType::Float ||
               type == store::FieldType::Currency;
    }

    // How wide the columns of one font size want to be: `values` for the
    // widest value, `wanted` for that or the title if wider.
    struct Widths
    {
        std::vector<qreal> values;
        std::vector<qreal> wanted;
        qreal total = 0;
    };

    Widths measure(const QFontMetricsF& plain, const QFontMetricsF& bold, qreal padding) const
    {
        Widths widths;
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            qreal value = plain.horizontalAdvance(QStringLiteral("0000"));
            for (const std::vector<QString>& row : m_rows)
                value = std::max(value, plain.horizontalAdvance(row[i]));
            const qreal title =
                m_options.titles ? bold.horizontalAdvance(qText(m_columns[i].title)) : 0;
            // A little more than the text's advance, which elidedText() does not
            // always take as room enough.
            widths.values.push_back(value + 2.5 * padding);
            widths.wanted.push_back(std::max(value, title) + 2.5 * padding);
            widths.total += widths.wanted.back();
        }
        return widths;
    }

    // Widths that fit `available`: amounts, dates and other values keep
    // theirs (a longer title is cut), texts share the rest; every column
    // wider than a common limit is cut to it.
    std::vector<qreal> fitted(const Widths& widths, qreal available) const
    {
        if (widths.total <= available)
            return widths.wanted;
        std::vector<qreal> result = widths.wanted;
        std::vector<std::size_t> texts;
        qreal rest = available;
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            if (m_columns[i].type == store::FieldType::Text) {
                texts.push_back(i);
            } else {
                result[i] = widths.values[i];
                rest -= result[i];
            }
        }
        const qreal least = widths.values.empty()
                                ? 0
                                : *std::min_element(widths.values.begin(), widths.values.end());
        if (rest < least * qreal(texts.size())) {
            // Not even that: every column shares the page.
            texts.resize(m_columns.size());
            for (std::size_t i = 0; i < texts.size(); ++i)
                texts[i] = i;
            rest = available;
        }
        std::vector<qreal> sorted;
        for (const std::size_t i : texts)
            sorted.push_back(widths.wanted[i]);
        std::sort(sorted.begin(), sorted.end());
        // The limit: the narrow columns keep their width, the others share the rest.
        qreal limit = sorted.empty() ? 0 : sorted.back();
        qreal narrow = 0;
        for (std::size_t k = 0; k < sorted.size(); ++k) {
            const qreal share = (rest - narrow) / qreal(sorted.size() - k);
            if (sorted[k] > share) {
                limit = share;
                break;
            }
            narrow += sorted[k];
        }
        for (const std::size_t i : texts)
            result[i] = std::min(widths.wanted[i], limit);
        return result;
    }

    bool paint(QByteArray& bytes)
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setResolution(600);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        pdf.setTitle(qText(m_options.tableName));
        pdf.setCreator(QStringLiteral("Tarvion"));

        QPainter painter;
        if (!painter.begin(&pdf))
            return false;
        const QRectF page(0, 0, pdf.width(), pdf.height());
        // The largest of these sizes at which the table fits the page's
        // width, else the smallest, with texts cut.
        QFont plain(QStringLiteral("Arial"));
        plain.setStyleHint(QFont::SansSerif);
        QFont bold;
        Widths widths;
        qreal padding = 0;
        for (const qreal size : {8.0, 7.0, 6.0}) {
            plain.setPointSizeF(size);
            bold = plain;
            bold.setBold(true);
            padding = QFontMetricsF(plain, &pdf).averageCharWidth() * 0.6;
            widths = measure(QFontMetricsF(plain, &pdf), QFontMetricsF(bold, &pdf), padding);
            if (widths.total <= page.width())
                break;
        }
        const std::vector<qreal> columnWidths = fitted(widths, page.width());
        const qreal rowHeight = std::ceil(QFontMetricsF(plain, &pdf).height() * 1.5);
        const qreal footer = rowHeight * 1.5;
        const qreal titleHeight = m_options.titles ? rowHeight : 0;
        const std::size_t perPage = static_cast<std::size_t>(
            std::max(1.0, std::floor((page.height() - footer - titleHeight) / rowHeight)));
        const std::size_t pages = std::max<std::size_t>(1, (m_rows.size() + perPage - 1) / perPage);

        const QColor tint(240, 251, 255);
        const QPen line(QColor(160, 160, 160), 0);
        for (std::size_t p = 0; p < pages; ++p) {
            if (p > 0 && !pdf.newPage())
                return false;
            qreal y = 0;
            if (m_options.titles) {
                painter.setFont(bold);
                std::vector<QString> titles;
                for (const ExportColumn& column : m_columns)
                    titles.push_back(qText(column.title));
                paintRow(painter, titles, columnWidths, y, rowHeight, padding, true);
                y += rowHeight;
            }
            painter.setFont(plain);
            const std::size_t first = p * perPage;
            const std::size_t end = std::min(m_rows.size(), first + perPage);
            for (std::size_t r = first; r < end; ++r) {
                if (r % 2 == 0) // the first, third, ... data row
                    painter.fillRect(QRectF(0, y, sumOf(columnWidths), rowHeight), tint);
                paintRow(painter, m_rows[r], columnWidths, y, rowHeight, padding, false);
                y += rowHeight;
            }
            painter.setPen(line);
            if (end > first || m_options.titles)
                paintGrid(painter, columnWidths, y, rowHeight);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(0, page.height() - rowHeight, page.width(), rowHeight),
                             Qt::AlignCenter,
                             qText(choose("Seite %1 von %2", "Page %1 of %2",
                                          {std::to_string(p + 1), std::to_string(pages)})));
        }
        return painter.end();
    }

    static qreal sumOf(const std::vector<qreal>& widths)
    {
        qreal total = 0;
        for (const qreal width : widths)
            total += width;
        return total;
    }

    void paintRow(QPainter& painter, const std::vector<QString>& texts,
                  const std::vector<qreal>& widths, qreal y, qreal height, qreal padding,
                  bool titles) const
    {
        const QFontMetricsF metrics(painter.font(), painter.device());
        painter.setPen(Qt::black);
        qreal x = 0;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const QRectF cell(x + padding, y, widths[i] - 2 * padding, height);
            const Qt::Alignment horizontal =
                !titles && isNumeric(m_columns[i].type) ? Qt::AlignRight : Qt::AlignLeft;
            painter.drawText(cell, horizontal | Qt::AlignVCenter,
                             metrics.elidedText(texts[i], Qt::ElideRight, cell.width()));
            x += widths[i];
        }
    }

    // Thin lines around every cell of the rows above `bottom`.
    static void paintGrid(QPainter& painter, const std::vector<qreal>& widths, qreal bottom,
                          qreal rowHeight)
    {
        const qreal right = sumOf(widths);
        for (qreal y = 0; y <= bottom + rowHeight / 2; y += rowHeight)
            painter.drawLine(QPointF(0, y), QPointF(right, y));
        qreal x = 0;
        painter.drawLine(QPointF(0, 0), QPointF(0, bottom));
        for (const qreal width : widths) {
            x += width;
            painter.drawLine(QPointF(x, 0), QPointF(x, bottom));
        }
    }

    ExportOptions m_options;
    ByteFile m_file;
    std::vector<ExportColumn> m_columns;
    std::vector<std::vector<QString>> m_rows;
};

} // namespace

std::unique_ptr<TableWriter> makePdfWriter(const ExportOptions& options)
{
    return std::make_unique<PdfWriter>(options);
}

} // namespace exchange
