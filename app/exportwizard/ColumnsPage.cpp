/*
 * Lists the wizard's column set as tickable items and keeps the specification's column list equal
 * to the ticked fields, in the set's order. initializePage fills the list from the specification.
 * The All and None buttons and every tick call takeColumns. takeColumns rewrites the whole list
 * and signals the wizard to recheck isComplete, which needs at least one column. m_showing is
 * raised while the page changes ticks itself, so those item signals are ignored until one
 * takeColumns at the end.
 */
#include "app/exportwizard/ColumnsPage.h"

#include "app/exportwizard/ExportWizard.h"
#include "app/importwizard/WizardTexts.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace app {

ColumnsPage::ColumnsPage(ExportWizard& wizard) : m_wizard(wizard)
{
    setObjectName(QStringLiteral("ColumnsPage"));
    setTitle(tx("Spalten", "Columns"));
    setSubTitle(tx("Die angehakten Spalten werden geschrieben, in dieser Reihenfolge.",
                   "The ticked columns are written, in this order."));
    columns = new QListWidget(this);
    columns->setObjectName(QStringLiteral("columns"));
    all = new QPushButton(tx("Alle", "All"), this);
    all->setObjectName(QStringLiteral("all"));
    none = new QPushButton(tx("Keine", "None"), this);
    none->setObjectName(QStringLiteral("none"));
    // Ticking item by item fires itemChanged for each item; the guard turns those into a single
    // rewrite at the end.
    const auto tickAll = [this](bool ticked) {
        m_showing = true;
        for (int i = 0; i < columns->count(); ++i)
            columns->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        m_showing = false;
        takeColumns();
    };
    connect(all, &QPushButton::clicked, this, [tickAll] { tickAll(true); });
    connect(none, &QPushButton::clicked, this, [tickAll] { tickAll(false); });
    connect(columns, &QListWidget::itemChanged, this, &ColumnsPage::takeColumns);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(columns, 1);
    layout->addLayout(buttons);
}

void ColumnsPage::initializePage()
{
    m_showing = true;
    columns->clear();
    const std::vector<std::string>& chosen = m_wizard.spec().columns;
    for (const exchange::ExportColumn& column : m_wizard.columnSet()) {
        auto* item = new QListWidgetItem(fromStd(column.title), columns);
        item->setData(Qt::UserRole, fromStd(column.field));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An empty list in the specification ticks every column. Example: set fields A, B, C with
        // chosen {C, A} tick A and C, and takeColumns then writes {A, C}, the set's order.
        const bool ticked =
            chosen.empty() || std::find(chosen.begin(), chosen.end(), column.field) != chosen.end();
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    m_showing = false;
    takeColumns();
}

void ColumnsPage::takeColumns()
{
    if (m_showing)
        return;
    std::vector<std::string> chosen;
    for (int i = 0; i < columns->count(); ++i) {
        if (columns->item(i)->checkState() == Qt::Checked)
            chosen.push_back(columns->item(i)->data(Qt::UserRole).toString().toStdString());
    }
    m_wizard.spec().columns = std::move(chosen);
    emit completeChanged();
}

bool ColumnsPage::isComplete() const
{
    return !m_wizard.spec().columns.empty();
}

} // namespace app
