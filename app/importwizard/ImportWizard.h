#pragma once

#include "app/importwizard/SourcePreview.h"
#include "exchange/ImportSpecification.h"

#include <QWizard>

namespace store {
class PaymentStore;
}

namespace app {

// The import wizard: source and file, the source's options with a live
// preview, the mapping onto the twelve import fields, the formats, the
// mode, and the run with its result. It edits one import specification;
// the pages read it when they are entered and write every change back.
class ImportWizard : public QWizard
{
    Q_OBJECT

public:
    enum PageId
    {
        SourcePageId,
        OptionsPageId,
        MappingPageId,
        FormatsPageId,
        ModePageId,
        RunPageId,
    };

    // `modeReadOnly`: the mode page shows the mode but does not let it be
    // changed. Saved specifications live in `specificationFolder`.
    ImportWizard(store::PaymentStore& data, const exchange::ImportSpecification& start,
                 bool modeReadOnly, const QString& specificationFolder, QWidget* parent = nullptr);

    store::PaymentStore& data() { return m_data; }
    exchange::ImportSpecification& spec() { return m_spec; }
    bool modeReadOnly() const { return m_modeReadOnly; }
    const QString& specificationFolder() const { return m_specificationFolder; }

    // Replaces the whole specification, as loading a saved one does; a
    // read-only mode stays as it is.
    void applySpecification(const exchange::ImportSpecification& spec);

    // The source's first rows as the current options read them.
    const SourcePreview& preview() const { return m_preview; }
    void reloadPreview();

    // The settings of a run: the system's separators where the
    // specification leaves them empty.
    exchange::ImportSettings runSettings() const;

    // What the last run that imported was given; kept by the main window
    // for the next import.
    bool hasCompletedRun() const { return m_completed; }
    const exchange::ImportSpecification& completedRun() const { return m_completedSpec; }
    void recordCompletedRun();

signals:
    void previewChanged();

private:
    store::PaymentStore& m_data;
    exchange::ImportSpecification m_spec;
    bool m_modeReadOnly;
    QString m_specificationFolder;
    SourcePreview m_preview;
    bool m_completed = false;
    exchange::ImportSpecification m_completedSpec;
};

} // namespace app
