#pragma once

#include "app/Dialogs.h"
#include "app/importwizard/WizardTexts.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWizardPage>
#include <string>
#include <vector>

namespace app {

// What the last pages of the import and the export wizard share: a summary
// of what will happen, the saving of the wizard's specification under a
// name, the start button and the result.
class WizardRunPage : public QWizardPage
{
public:
    QLabel* summary;
    QComboBox* specificationName;
    QPushButton* saveSpecification;
    QPushButton* start;
    QLabel* result;

protected:
    WizardRunPage(const QString& saveCaption, const QString& startCaption);

    // A row of the summary's table; `table` ends with "</table>" when done.
    static void addSummaryLine(QString& table, const QString& caption, const QString& value);
    // Offers the saved names again, keeping what the user typed.
    void offerNames(const std::vector<std::string>& names);

    // Saves `spec` under the typed name in `store`, after asking before it
    // replaces one (`replaceQuestion` and `savedText` take the name as %1).
    template <class Store, class Spec>
    void saveUnderTypedName(const Store& store, const Spec& spec, const QString& replaceQuestion,
                            const QString& savedText)
    {
        const QString name = specificationName->currentText().trimmed();
        std::string error;
        if (!store.isValidName(name.toStdString(), error)) {
            Dialogs::information(this, fromStd(error));
            return;
        }
        if (store.exists(name.toStdString()) && !Dialogs::question(this, replaceQuestion.arg(name)))
            return;
        if (!store.save(name.toStdString(), spec, error)) {
            Dialogs::information(this, fromStd(error));
            return;
        }
        result->setStyleSheet(QString());
        result->setText(savedText.arg(name));
    }
};

} // namespace app
