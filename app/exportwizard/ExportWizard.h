#pragma once

#include "exchange/export/ExportColumn.h"
#include "exchange/export/ExportSpecification.h"

#include <QWizard>

namespace store {
class PaymentStore;
}

namespace app {

// An export wizard: the format and the target file, the format's options,
// the columns, and the run with its result. The main window has two: the
// German one (object name "SMEWizardDlg1") with every field of the transfer
// cursor as columns, and the English one ("SMEWizardDlg2") with eleven.
// Each edits its own export specification; the pages read it when they are
// entered and write every change back.
class ExportWizard : public QWizard
{
    Q_OBJECT

public:
    enum PageId
    {
        FormatPageId,
        OptionsPageId,
        ColumnsPageId,
        RunPageId,
    };

    // `columns`: the set offered, in its order. Saved specifications live
    // in `specificationFolder`; `dataDirectory` holds the tables, which are
    // never a target.
    ExportWizard(const char* objectName, store::PaymentStore& data,
                 std::vector<exchange::ExportColumn> columns,
                 const exchange::ExportSpecification& start, const QString& specificationFolder,
                 const QString& dataDirectory, QWidget* parent = nullptr);

    store::PaymentStore& data() { return m_data; }
    exchange::ExportSpecification& spec() { return m_spec; }
    const std::vector<exchange::ExportColumn>& columnSet() const { return m_columns; }
    const QString& specificationFolder() const { return m_specificationFolder; }
    const QString& dataDirectory() const { return m_dataDirectory; }

    // What the last run that wrote was given, kept by the main window for
    // the wizard's next run.
    bool hasCompletedRun() const { return m_completed; }
    const exchange::ExportSpecification& completedRun() const { return m_completedSpec; }
    void recordCompletedRun();

private:
    store::PaymentStore& m_data;
    std::vector<exchange::ExportColumn> m_columns;
    exchange::ExportSpecification m_spec;
    QString m_specificationFolder;
    QString m_dataDirectory;
    bool m_completed = false;
    exchange::ExportSpecification m_completedSpec;
};

// The target the export wizards propose at first: "SMExport.TXT" in the
// user's documents folder.
QString defaultExportTarget();

} // namespace app
