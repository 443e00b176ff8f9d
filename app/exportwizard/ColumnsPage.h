#pragma once

#include <QWizardPage>

class QListWidget;
class QPushButton;

namespace app {

class ExportWizard;

// The columns written: each can be left out; their order is the set's.
class ColumnsPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit ColumnsPage(ExportWizard& wizard);

    void initializePage() override;
    bool isComplete() const override;

    QListWidget* columns;
    QPushButton* all;
    QPushButton* none;

private:
    void takeColumns();

    ExportWizard& m_wizard;
    bool m_showing = false;
};

} // namespace app
