/*
 * Shows a ConvertedPreviewModel in a table with a summary line beneath it. refresh reads the
 * wizard's preview and run settings, converts them again into the store's Import_tt cursor and
 * fits the columns. It then writes one of four summaries: no mapping yet, the conversion error, no
 * faults, or the fault count with the first fault spelled out and the optional hint after it. The
 * owning page calls refresh whenever it changes the specification.
 */
#include "app/importwizard/ConvertedPreviewView.h"

#include "app/importwizard/ConvertedPreviewModel.h"
#include "app/importwizard/ImportWizard.h"
#include "app/importwizard/WizardTexts.h"
#include "store/PaymentStore.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace app {

ConvertedPreviewView::ConvertedPreviewView(ImportWizard& wizard, QWidget* parent, QString hint)
    : QWidget(parent), m_wizard(wizard), m_model(new ConvertedPreviewModel(this)),
      m_hint(std::move(hint))
{
    table = new QTableView(this);
    table->setObjectName(QStringLiteral("convertedPreview"));
    table->setModel(m_model);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setDefaultSectionSize(120);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Rows are kept compact: the font's line height plus 6 pixels.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    summary = new QLabel(this);
    summary->setObjectName(QStringLiteral("convertedSummary"));
    summary->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(
        tx("So werden die ersten Zeilen übernommen:", "The first rows are taken over like this:"),
        this));
    layout->addWidget(table, 1);
    layout->addWidget(summary);
}

// Columns are first sized to their contents, then each is held between 60 and 240 pixels; a 400
// pixel column becomes 240 and a 30 pixel one becomes 60.
void fitColumns(QTableView& table)
{
    table.resizeColumnsToContents();
    for (int c = 0; c < table.model()->columnCount(); ++c)
        table.setColumnWidth(c, std::clamp(table.columnWidth(c), 60, 240));
}

void ConvertedPreviewView::refresh()
{
    std::string error;
    const SourcePreview& preview = m_wizard.preview();
    const exchange::ImportSettings settings = m_wizard.runSettings();
    // The table is refilled before any summary branch returns, so it always matches the current
    // settings.
    const bool converted = m_model->convert(m_wizard.data().Import_tt, preview, settings, error);
    fitColumns(*table);
    // An empty mapping is checked before the conversion result, so its message takes the place of
    // whatever error prepare reports for it.
    if (settings.mapping.empty()) {
        summary->setStyleSheet(QString());
        summary->setText(tx("Noch ist keinem Feld eine Spalte zugeordnet.",
                            "No column is assigned to a field yet."));
        return;
    }
    if (!converted) {
        summary->setStyleSheet(QStringLiteral("color: #a00000"));
        summary->setText(fromStd(error));
        return;
    }
    const int faults = m_model->faultCount();
    summary->setStyleSheet(faults ? QStringLiteral("color: #a00000") : QString());
    if (faults == 0) {
        // Without faults, an empty source is told apart from a preview that converts fully.
        summary->setText(
            preview.rows.empty()
                ? tx("Die Quelle enthält keine Datenzeilen.", "The source holds no data rows.")
                : tx("Alle Werte der Vorschau können übernommen werden.",
                     "Every value of the preview can be taken over."));
        return;
    }
    // The first fault, as the run would report it.
    QString first;
    // Scans row by row and stops both loops at the first cell with a tooltip, which only faults
    // have. The text reads: place, field, the raw source text, then the reason.
    for (int r = 0; r < m_model->rowCount() && first.isEmpty(); ++r) {
        for (int c = 0; c < m_model->columnCount() && first.isEmpty(); ++c) {
            const QModelIndex index = m_model->index(r, c);
            const QString reason = index.data(Qt::ToolTipRole).toString();
            if (!reason.isEmpty())
                first = tx("%1, Feld %2: „%3“ ist %4.", "%1, field %2: \"%3\" is %4.")
                            .arg(m_model->headerData(r, Qt::Vertical, Qt::DisplayRole).toString(),
                                 m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                                 index.data().toString(), reason);
        }
    }
    // The hint is appended after a space only when the page supplied one.
    summary->setText(tx("%1 rot markierte Werte können nicht übernommen werden; der Import würde "
                        "an der ersten dieser Zeilen abbrechen. %2",
                        "%1 values marked red cannot be taken over; the import would stop at "
                        "the first of these rows. %2")
                         .arg(faults)
                         .arg(first) +
                     (m_hint.isEmpty() ? QString() : QLatin1Char(' ') + m_hint));
}

} // namespace app
