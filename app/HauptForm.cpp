/*
 * Builds the main window: an orderer group, an options group and a transfer grid over one
 * PaymentStore, plus a menu bar whose actions are kept in m_actions by object name. Commands from
 * buttons and menus run through guarded, so an exception becomes a message. The constructor
 * resolves the data and delivered folders, builds widgets and menus, localises the window, and
 * then runs the start-up steps. The certificate, settings and orderer-selection dialogs are
 * created on first need, and each gets a Localisation that lives until the window is destroyed.
 * sprache applies the language stored in the INI file, and chooseLanguage writes that file first.
 */
#include "app/HauptForm.h"

#include "app/AuftragForm.h"
#include "app/CreateFileUi.h"
#include "app/CursorModel.h"
#include "app/Desktop.h"
#include "app/Dialogs.h"
#include "app/FieldBinder.h"
#include "app/OptionsGroup.h"
#include "app/OrdererGroup.h"
#include "app/ProgrammForm.h"
#include "app/PruefForm.h"
#include "app/ShownTextComboBox.h"
#include "app/TransferGrid.h"
#include "app/TransferGroup.h"
#include "app/Widgets.h"
#include "app/WindowPlacement.h"
#include "app/WindowTexts.h"
#include "app/exportwizard/ExportWizard.h"
#include "app/importwizard/ImportWizard.h"
#include "checking/CheckRun.h"
#include "checking/ExecutionDateRule.h"
#include "exchange/SpecificationStore.h"
#include "exchange/TargetFields.h"
#include "language/CurrentLanguage.h"
#include "language/IniFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace app {
namespace {

// The system clock's date, encoded for the settings record's date fields.
dtazv::DateTime today()
{
    const QDate date = QDate::currentDate();
    return dtazv::encodeDate(date.year(), date.month(), date.day());
}

// Properties the localiser handles for the main window, the certificate and the settings form.
const std::vector<std::string> kCaptionAndHint{"Caption", "Hint"};

} // namespace

// texts is declared before localiser, so it is built first; the localiser's initialiser relies on
// it.
struct THauptForm::Localisation
{
    // With storedOriginals, the listed keys are snapshotted from the window's current texts;
    // otherwise the localiser starts with an empty list.
    Localisation(QWidget& window, std::set<std::string> excluded,
                 std::vector<std::string> properties,
                 const std::optional<std::vector<std::string>>& storedOriginals)
        : texts(window, std::move(excluded)),
          localiser(texts, std::move(properties),
                    storedOriginals ? texts.snapshot(*storedOriginals)
                                    : std::vector<std::pair<language::TextKey, std::string>>{})
    {}
    WindowTexts texts;
    language::FormLocaliser localiser;
};

THauptForm::THauptForm() : THauptForm(Options{}) {}

namespace {

// Appends a separator unless the path already ends in the native one or '/'; e.g. "/opt/data"
// becomes "/opt/data/" on Unix, and "/opt/data/" stays unchanged.
QString asFolder(QString path)
{
    if (!path.endsWith(QDir::separator()) && !path.endsWith(QLatin1Char('/')))
        path += QDir::separator();
    return path;
}

} // namespace

THauptForm::THauptForm(const Options& options, QWidget* parent) : QMainWindow(parent)
{
    // Set first, because iniPath, the language file and the grid layout default are all built on
    // it.
    m_dataDirectory =
        asFolder(options.dataDirectory.isEmpty() ? QCoreApplication::applicationDirPath()
                                                 : options.dataDirectory);
    // The fallback already ends in a separator, so no asFolder is needed here.
    m_deliveredDirectory = options.deliveredDirectory.isEmpty()
                               ? m_dataDirectory
                               : asFolder(options.deliveredDirectory);
    m_languageSource.setFileName((m_dataDirectory + QStringLiteral("English")).toStdString());
    setObjectName(QStringLiteral("HauptForm"));
    setWindowTitle(QStringLiteral("Tarvion - Europaüberweisungen schnell und einfach"));
    setGeometry(266, 112, 950, 601);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(2);
    m_banner = namedLabel(
        "Label1", QStringLiteral("Tarvion - Europaüberweiungen einfach und schnell"), central);
    m_banner->setStyleSheet(QStringLiteral("background: #1f4e79; color: white; font-size: 13pt; "
                                           "font-weight: bold; padding: 2px 8px;"));
    layout->addWidget(m_banner);

    // The orderer group is built first because the options group takes its binder.
    m_orderer = new OrdererGroup(m_data, central);
    m_options = new OptionsGroup(m_data, m_orderer->binder(), central);
    m_orderer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_options->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* top = new QHBoxLayout;
    // The orderer and options groups share the top row in a 3:2 width ratio.
    top->addWidget(m_orderer, 3);
    top->addWidget(m_options, 2);
    layout->addLayout(top);

    m_transfers = new TransferGroup(m_data, central);
    // Stretch 1 gives the transfer list all the remaining height.
    layout->addWidget(m_transfers, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    m_closeButton = namedButton("LMDSpeedButton1", QStringLiteral("Schliessen"), {}, central);
    bottom->addWidget(m_closeButton);
    layout->addLayout(bottom);
    setCentralWidget(central);

    // Must come before runStartUp: sprache looks up dxBarButton20, dxBarButton21 and SepaMenuItem
    // in m_actions and calls methods on the result.
    buildMenus();
    connectCommands();
    // The main window's definition stores its German texts as originals and
    // English as active language: it gets the language file's texts while
    // it is loaded, recording nothing; the language step then sets the
    // stored language.
    localise(*this, kCaptionAndHint, std::vector<std::string>{}, {"cxDBLabel1"});
    m_languageSource.setActiveLanguage(0, false);
    // Shows the wait cursor while the store is busy; Qt stacks override cursors, so each true must
    // be matched by a false.
    m_data.setBusyHook([](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    // Runs last, once every widget and action that the start-up steps touch exists.
    runStartUp(options);
}

THauptForm::~THauptForm()
{
    // Localisations are cleared before any window is deleted, since each was built on one of those
    // windows.
    m_localisations.clear();
    // The windows and editors listen to the store's cursors: they go first.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

// Names the action and registers it in m_actions under that name; QHash::insert replaces an
// earlier action with the same name. Without a command the action stays disabled unless the caller
// enables and connects it.
QAction* THauptForm::addItem(QMenu* menu, const char* name, const QString& text,
                             void (THauptForm::*command)())
{
    QAction* action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(text);
    action->setStatusTip(text);
    if (command)
        connect(action, &QAction::triggered, this,
                [this, command] { guarded([&] { (this->*command)(); }); });
    else
        action->setEnabled(false); // built by later work
    m_actions.insert(QLatin1String(name), action);
    return action;
}

void THauptForm::buildMenus()
{
    // Gives both the menu and its menu action the object name, so a lookup by name finds either
    // one.
    auto menu = [this](const char* name, const QString& title, QMenu* parentMenu = nullptr) {
        QMenu* m = parentMenu ? parentMenu->addMenu(title) : menuBar()->addMenu(title);
        m->setObjectName(QLatin1String(name));
        m->menuAction()->setObjectName(QLatin1String(name));
        return m;
    };
    QMenu* orderer = menu("dxBarSubItem1", QStringLiteral("Auftraggeber"));
    addItem(orderer, "dxBarButton7", QStringLiteral("Neuanlage"), &THauptForm::newOrderer);
    addItem(orderer, "dxBarButton8", QStringLiteral("Löschen"), &THauptForm::deleteOrderer);
    orderer->addSeparator();
    addItem(orderer, "dxBarButton9", QStringLiteral("Auswahl"), &THauptForm::selectOrderer);

    QMenu* transfers = menu("dxBarSubItem2", QStringLiteral("Zahlungsverkehrsdaten"));
    addItem(transfers, "dxBarButton10", QStringLiteral("Neu"), &THauptForm::newTransfer);
    QMenu* remove = menu("dxBarSubItem6", QStringLiteral("Löschen"), transfers);
    addItem(remove, "dxBarButton15", QStringLiteral("den aktuellen Datensatz"),
            &THauptForm::deleteCurrentTransfer);
    addItem(remove, "dxBarButton11", QStringLiteral("der markierten ( Prüfen ) Datensätze"),
            &THauptForm::deleteMarkedTransfers);
    addItem(remove, "dxBarButton16", QStringLiteral("alle Datensätze"),
            &THauptForm::deleteAllTransfers);
    transfers->addSeparator();
    // Import is reachable from this menu and from the step menu below, with the same handler.
    addItem(transfers, "dxBarButton12", QStringLiteral("Import"), &THauptForm::importCommand);
    addItem(transfers, "dxBarButton14", QStringLiteral("Export"), &THauptForm::dxBarButton14Click);

    QMenu* steps = menu("dxBarSubItem3", QStringLiteral("1-2-3 DTAZV Datei"));
    addItem(steps, "dxBarButton17", QStringLiteral("1. Datenimport"), &THauptForm::importCommand);
    addItem(steps, "dxBarButton18", QStringLiteral("2. Auftraggeber wählen"),
            &THauptForm::selectOrderer);
    steps->addSeparator();
    QAction* check =
        addItem(steps, "dxBarButton19", QStringLiteral("Daten prüfen"), &THauptForm::checkCommand);
    check->setToolTip(QStringLiteral("Daten prüfen"));
    steps->addSeparator();
    addItem(steps, "dxBarButton13", QStringLiteral("3. DTAZV-Datei erstellen"),
            &THauptForm::LMDSpeedButton9Click);
    addItem(steps, "SepaMenuItem", QStringLiteral("SEPA-XML-Datei erstellen"),
            &THauptForm::sepaCommand);

    QMenu* program = menu("dxBarSubItem4", QStringLiteral("Programm"));
    addItem(program, "dxBarButton22", QStringLiteral("Einstellungen"), &THauptForm::showSettings);
    addItem(program, "dxBarButton4", QStringLiteral("Tarvion im Internet"),
            &THauptForm::openHomePage);
    program->addSeparator();
    addItem(program, "dxBarButton5", QStringLiteral("Handbuch (PDF)"), &THauptForm::openManual);
    program->addSeparator();
    // Created without a command, so the loop below enables them and connects each to
    // chooseLanguage with its own text, which is the value written to the INI file.
    QAction* german = addItem(program, "dxBarButton20", QStringLiteral("Deutsch"));
    QAction* english = addItem(program, "dxBarButton21", QStringLiteral("English"));
    for (QAction* item : {german, english}) {
        item->setCheckable(true);
        item->setEnabled(true);
        const QString value = item->text();
        connect(item, &QAction::triggered, this,
                [this, value] { guarded([&] { chooseLanguage(value); }); });
    }
    // German starts checked; sprache sets both marks once the stored language is known.
    german->setChecked(true);
    program->addSeparator();
    QAction* end = addItem(program, "dxBarButton6", QStringLiteral("Ende"));
    end->setEnabled(true);
    // Closing goes through closeEvent, which can refuse.
    connect(end, &QAction::triggered, this, &QWidget::close);
}

void THauptForm::connectCommands()
{
    // Connects a button to a member command, run through guarded like the menu items.
    auto on = [this](QAbstractButton* button, void (THauptForm::*command)()) {
        connect(button, &QAbstractButton::clicked, this,
                [this, command] { guarded([&] { (this->*command)(); }); });
    };
    on(m_orderer->newButton, &THauptForm::newOrderer);
    on(m_orderer->deleteButton, &THauptForm::deleteOrderer);
    on(m_orderer->selectButton, &THauptForm::selectOrderer);
    // The cursor is a member of m_data and lives as long as the window, so the lambdas below may
    // capture it by reference.
    store::Cursor& orderers = m_data.Auftrag_tt;
    connect(m_orderer->firstButton, &QToolButton::clicked, this,
            [this, &orderers] { guarded([&] { orderers.first(); }); });
    connect(m_orderer->priorButton, &QToolButton::clicked, this,
            [this, &orderers] { guarded([&] { orderers.prior(); }); });
    connect(m_orderer->nextButton, &QToolButton::clicked, this,
            [this, &orderers] { guarded([&] { orderers.next(); }); });
    connect(m_orderer->lastButton, &QToolButton::clicked, this,
            [this, &orderers] { guarded([&] { orderers.last(); }); });

    on(m_transfers->checkButton, &THauptForm::checkCommand);
    on(m_options->createButton, &THauptForm::LMDSpeedButton9Click);
    on(m_options->sepaButton, &THauptForm::sepaCommand);
    on(m_transfers->newButton, &THauptForm::newTransfer);
    on(m_transfers->deleteButton, &THauptForm::deleteCurrentTransfer);
    on(m_transfers->importButton, &THauptForm::importCommand);
    // Not routed through guarded: it only switches whether the grid is editable.
    connect(m_transfers->editInTable, &QCheckBox::clicked, this, &THauptForm::setEditInTable);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
}

// Only std::exception is caught; any other exception type passes on to the caller.
void THauptForm::guarded(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& e) {
        Dialogs::information(this, QString::fromUtf8(e.what()));
    }
}

QString THauptForm::iniPath() const
{
    // The INI file holds the language, the window placements and the orderer group's settings.
    return m_dataDirectory + QStringLiteral("VIZUZAR.INI");
}

void THauptForm::runStartUp(const Options& options)
{
    TransferGrid& grid = *m_transfers->grid;
    grid.view().sortByColumn(grid.model().columnOfField(QStringLiteral("Name")),
                             Qt::AscendingOrder);
    // An empty option falls back to GridTarvion.ini beside the data.
    grid.setLayoutFile(options.gridLayoutFile.isEmpty()
                           ? m_dataDirectory + QStringLiteral("GridTarvion.ini")
                           : options.gridLayoutFile);
    grid.restoreLayout();

    m_orderer->setIniPath(iniPath());
    // Installed before the tables open; the rule's warnings are shown as messages.
    checking::installExecutionDateRule(m_data, [this](const std::string& warning) {
        Dialogs::information(this, QString::fromStdString(warning));
    });
    try {
        // The language step runs after pointAt and before openAll, and a failure in any step skips
        // those that follow.
        m_data.pointAt(m_dataDirectory.toStdString());
        sprache();
        m_data.openAll();
        store::Cursor& settings = m_data.Stamm_tt;
        // At every start the creation date and the execution date are set to today and posted.
        settings.edit();
        settings.field("Erstelldatum").setDate(today());
        settings.field("Ausfuehrungstermin").setDate(today());
        settings.post();
        // An option that another program spoilt reads as not set.
        const auto option = [&settings](const char* name) {
            const store::Field field = settings.field(name);
            return store::isReadableAs(field.value(), field.type()) && field.asBoolean();
        };
        // When EditTabelle is set, the edit-in-table checkbox and its label are hidden.
        if (option("EditTabelle")) {
            m_transfers->editInTable->hide();
            m_transfers->editInTableLabel->hide();
        }
        // Read only here, once per start, and passed to every import wizard.
        m_importModeReadOnly = option("EditImport");
    } catch (const std::exception& e) {
        // The remaining steps are skipped; the window opens all the same.
        Dialogs::information(this, QString::fromUtf8(e.what()));
    }
    // Runs even after a failed start-up step.
    grid.focusCurrentRow();
}

void THauptForm::localise(QWidget& window, std::vector<std::string> properties,
                          std::optional<std::vector<std::string>> storedOriginals,
                          std::set<std::string> excluded)
{
    // Kept in m_localisations so the localiser lives as long as the main window; it is bound only
    // after it is fully built.
    m_localisations.push_back(std::make_unique<Localisation>(
        window, std::move(excluded), std::move(properties), storedOriginals));
    m_localisations.back()->localiser.bind(m_languageSource);
}

// Each dialog is created once with this window as parent, so repeated calls do nothing and Qt
// deletes them with the window.
void THauptForm::createDialogs()
{
    // Commands that need the certificate call this first, so m_pruefForm is never null after it
    // returns.
    if (!m_pruefForm) {
        m_pruefForm = new TPruefForm(this);
        // Its texts are English in both languages; the result lines are the check run's.
        localise(*m_pruefForm, kCaptionAndHint, std::nullopt,
                 {"mDatum", "mName", "mKonto", "mBLZ", "m1EUR", "mB50000", "mMelde", "mIBAN",
                  "mBIC", "mAusDat", "mSepa", "mHinweis"});
    }
    if (!m_programmForm) {
        m_programmForm = new TProgrammForm(m_data, iniPath(), this);
        localise(*m_programmForm, kCaptionAndHint,
                 std::vector<std::string>{"Caption", "Label1.Caption", "LMDSpeedButton1.Caption",
                                          "GroupBox1.Caption", "cxDBCheckBox1.Caption",
                                          "cxDBCheckBox2.Caption"});
    }
}

// The settings form's placement is written only if that form was ever created.
void THauptForm::savePlacements() const
{
    savePlacement(*this, iniPath(), QStringLiteral("Form1"));
    if (m_programmForm)
        savePlacement(*m_programmForm, iniPath(), QStringLiteral("ProgrammForm"));
}

void THauptForm::setDesktopOpener(std::function<bool(const QUrl&)> opener)
{
    desktop::setOpener(std::move(opener));
}

void THauptForm::sprache()
{
    // Sets the current language even when the value is neither German nor English; the early
    // return then leaves every text, the translator and both checkmarks unchanged.
    const std::string stored = language::storedLanguage(iniPath().toStdString());
    language::setCurrentLanguage(stored);
    const bool german = stored == language::kGerman;
    const bool english = stored == language::kEnglish;
    if (!german && !english)
        return; // neither branch: everything stays as it is
    m_languageSource.setActiveLanguage(german ? -1 : 0);
    // Qt's own texts (message-box buttons, file dialogs, the print preview).
    QCoreApplication::removeTranslator(&m_qtTranslator);
    // The translator is removed first, so English leaves Qt's texts untranslated; it is installed
    // again only if the German catalogue loads.
    if (german && m_qtTranslator.load(QStringLiteral("qtbase_de"),
                                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&m_qtTranslator);
    // A checkable item toggles when clicked, so both checkmarks are set explicitly to match the
    // stored language.
    m_actions.value(QStringLiteral("dxBarButton20"))->setChecked(german);
    m_actions.value(QStringLiteral("dxBarButton21"))->setChecked(english);

    const struct
    {
        const char* field;
        const char* german;
        const char* english;
    } columns[] = {
        {"Verwendungszweck1", "Verwendungszweck 1", "reason for transfer 1"},
        {"Verwendungszweck2", "Verwendungszweck 2", "reason for transfer 2"},
        {"Verwendungszweck3", "Verwendungszweck 3", "reason for transfer 3"},
        {"Verwendungszweck4", "Verwendungszweck 4", "reason for transfer 4"},
        {"Strasse", "Strasse", "Street"},
        {"OrtLand", "Ort Land", "City / Country"},
        {"Waehrung", "Währung", "Currency"},
        {"Ausfuehrungsdatum", "Datum", "Date"},
        {"Infofeld", "Infofeld", "Informationfield"},
        {"Hinweis", "Hinweis", "Reference"},
    };
    // Columns that the grid does not have are skipped.
    for (const auto& c : columns) {
        if (GridColumn* column = m_transfers->grid->column(QLatin1String(c.field)))
            column->setCaption(QString::fromUtf8(german ? c.german : c.english));
    }
    // German shows the combo box's own text, and English replaces it.
    m_options->typeBox->setShownText(german ? QString() : QStringLiteral("Banktransfer"));
    // The SEPA command has no text in the language file.
    const QString sepaText = german ? QStringLiteral("SEPA-XML-Datei erstellen")
                                    : QStringLiteral("Create SEPA XML file");
    m_options->sepaButton->setText(sepaText);
    m_options->sepaButton->setToolTip(
        german ? QStringLiteral("SEPA-Überweisungsdatei (XML) erstellen")
               : QStringLiteral("Create a SEPA credit transfer file (XML)"));
    m_actions.value(QStringLiteral("SepaMenuItem"))->setText(sepaText);
    // The names under which the import offers the transfer fields.
    exchange::setTargetLabels(m_data.Import_tt, !german);
}

void THauptForm::pruefen()
{
    // Needs no open dialog: the result is stored, and the certificate is created if needed and
    // filled but not shown.
    m_lastCheck = checking::CheckRun(m_data, m_writer).run(language::isEnglish());
    createDialogs();
    m_pruefForm->setResult(m_lastCheck);
}

void THauptForm::checkCommand()
{
    pruefen();
    m_pruefForm->exec();
}

// The DTAZV workflow is created on first use and reused; each run gets a fresh UI wrapper around
// the certificate.
void THauptForm::LMDSpeedButton9Click()
{
    createDialogs();
    if (!m_createFile)
        m_createFile = std::make_unique<filecreation::CreateFileWorkflow>(
            m_data, m_writer, m_dataDirectory.toStdString());
    WindowCreateFileUi ui(this, *m_pruefForm);
    m_lastCreation = m_createFile->run(ui, language::isEnglish());
    // The creation's check replaces m_lastCheck, so lastCheck and the certificate follow the
    // latest run, whether it was a check or a file creation.
    m_lastCheck = m_lastCreation.check;
    m_pruefForm->setResult(m_lastCheck);
}

void THauptForm::importCommand()
{
    // Pending edits are posted so that the wizard sees them.
    m_data.PostPendingEdits();
    ImportWizard wizard(m_data, m_importSettings, m_importModeReadOnly,
                        m_dataDirectory + QLatin1String(exchange::SpecificationStore::kFolderName),
                        this);
    wizard.exec();
    // A cancelled wizard leaves the saved choices as they were.
    if (wizard.hasCompletedRun()) {
        // The source and how to read it, and the mode, are offered again;
        // the mapping and the formats start empty as at first.
        const exchange::ImportSpecification& run = wizard.completedRun();
        exchange::ImportSpecification next = run;
        next.settings.mapping.clear();
        // The formats are reset to those of a default-constructed specification.
        next.settings.formats = exchange::ImportSpecification().settings.formats;
        m_importSettings = next;
    }
    // Refreshed after every wizard, whether it ran or was cancelled.
    m_data.Zahlung_tt.refresh();
}

void THauptForm::dxBarButton14Click()
{
    m_data.PostPendingEdits();
    // One language flag chooses the wizard's name, its column set and which kept specification it
    // starts from and updates.
    const bool german = language::isGermanForExchange();
    exchange::ExportSpecification& kept = german ? m_germanExport : m_englishExport;
    ExportWizard wizard(
        german ? "SMEWizardDlg1" : "SMEWizardDlg2", m_data,
        german ? exchange::germanColumns(m_data.Zahlung_tt)
               : exchange::englishColumns(m_data.Zahlung_tt),
        kept, m_dataDirectory + QLatin1String(exchange::ExportSpecificationStore::kFolderName),
        m_dataDirectory, this);
    wizard.exec();
    if (wizard.hasCompletedRun()) {
        kept = wizard.completedRun();
        // The German wizard offers every column again at its next run.
        if (german)
            kept.columns.clear();
    }
}

void THauptForm::sepaCommand()
{
    m_orderer->takeIban(); // a menu command leaves the field without ending its edit
    createDialogs();
    // The SEPA workflow is a separate instance from the DTAZV one; its schema path is set once,
    // from the delivered folder.
    if (!m_createSepa) {
        m_createSepa = std::make_unique<filecreation::CreateFileWorkflow>(
            m_data, m_writer, m_dataDirectory.toStdString(),
            filecreation::CreateFileWorkflow::FileKind::Sepa);
        m_createSepa->setSchemaPath(
            (m_deliveredDirectory + QLatin1String(filecreation::CreateFileWorkflow::kSepaSchema))
                .toStdString());
    }
    WindowCreateFileUi ui(this, *m_pruefForm);
    m_lastCreation = m_createSepa->run(ui, language::isEnglish());
    m_lastCheck = m_lastCreation.check;
    m_pruefForm->setResult(m_lastCheck);
}

void THauptForm::newOrderer()
{
    m_data.Auftrag_tt.append();
    m_orderer->nameEdit->setFocus();
}

void THauptForm::deleteOrderer()
{
    // The question is worded in the current language.
    const QString question = language::isEnglish()
                                 ? QStringLiteral("Clients really delete ?")
                                 : QStringLiteral("*Auftraggeber wirklich löschen ?");
    if (Dialogs::question(this, question))
        m_data.Auftrag_tt.remove();
}

void THauptForm::selectOrderer()
{
    // Created once and then reused; the orderer list is its data.
    if (!m_auftragForm) {
        m_auftragForm = new TAuftragForm(m_data.Auftrag_tt, this);
        localise(*m_auftragForm, {"Caption", "Hint", "DataBinding.FieldName"}, std::nullopt);
    }
    m_auftragForm->exec();
}

void THauptForm::newTransfer()
{
    m_data.Zahlung_tt.append();
    // A new row switches the grid to editable and keeps the checkbox in step.
    if (!m_transfers->editInTable->isChecked()) {
        m_transfers->editInTable->setChecked(true);
        setEditInTable(true);
    }
    m_transfers->grid->focusCurrentRow();
}

void THauptForm::setEditInTable(bool editable)
{
    m_transfers->grid->setEditable(editable);
}

void THauptForm::deleteCurrentTransfer()
{
    if (Dialogs::question(this, QStringLiteral("Datensatz wirklich löschen ?")))
        m_data.Zahlung_tt.remove();
}

void THauptForm::deleteMarkedTransfers()
{
    if (!Dialogs::question(
            this, QStringLiteral("Wollen Sie alle zur Prüfung markierten Datensätze löschen ?")))
        return;
    // The BulkRun lives until the function returns, so it spans the whole loop.
    store::BulkRun run(m_data);
    store::Cursor& transfers = m_data.Zahlung_tt;
    transfers.first();
    // remove makes the following row current, so only rows that are kept call next; e.g. with rows
    // A (marked), B and C (marked): A is removed, B is kept, C is removed, then eof.
    while (!transfers.eof()) {
        if (transfers.field("PRUEFEN").asBoolean())
            transfers.remove(); // the following row is current already
        else
            transfers.next();
    }
}

void THauptForm::deleteAllTransfers()
{
    if (!Dialogs::question(this, QStringLiteral("Wollen Sie alle Datensätze löschen ?")))
        return;
    store::BulkRun run(m_data);
    store::Cursor& transfers = m_data.Zahlung_tt;
    transfers.first();
    // Removing always leaves the next row current, so the loop ends when the table is empty.
    while (!transfers.eof())
        transfers.remove();
}

void THauptForm::chooseLanguage(const QString& value)
{
    language::IniFile ini;
    ini.load(iniPath().toStdString());
    // Loading first keeps the file's other sections; only the language key changes.
    ini.setValue("Sprache", "Sprache", value.toStdString());
    // On a failed write, the checkmarks go back to the current language, because clicking already
    // toggled the item.
    if (!ini.save(iniPath().toStdString())) {
        // The language stays as it was, and so do the two items.
        const bool english = language::isEnglish();
        m_actions.value(QStringLiteral("dxBarButton20"))->setChecked(!english);
        m_actions.value(QStringLiteral("dxBarButton21"))->setChecked(english);
        Dialogs::information(this, QStringLiteral("Unable to write to %1").arg(iniPath()));
        return;
    }
    // Reads back the value just written and applies it.
    sprache();
}

void THauptForm::showSettings()
{
    createDialogs();
    m_programmForm->exec();
}

void THauptForm::openHomePage()
{
    const QString page = m_deliveredDirectory + QStringLiteral("Tarvion.html");
    // Shows a message with the native path if the page is missing or the desktop cannot open it.
    if (!QFileInfo::exists(page) || !desktop::open(QUrl::fromLocalFile(page)))
        Dialogs::information(this, QStringLiteral("Die Startseite %1 kann nicht angezeigt werden.")
                                       .arg(QDir::toNativeSeparators(page)));
}

void THauptForm::openManual()
{
    const QString manual = m_deliveredDirectory + QStringLiteral("Tarvion.PDF");
    // A missing manual and a failed open give the same message.
    if (!QFileInfo::exists(manual) || !desktop::open(QUrl::fromLocalFile(manual)))
        Dialogs::plain(
            this,
            QStringLiteral("Anzeige fehlgeschlagen ! Sie benötigen den Adobe Acrobat Reader !"));
}

void THauptForm::showEvent(QShowEvent* event)
{
    // The placement is restored only on the first show, so a later hide and show keeps where the
    // user moved the window.
    if (!m_placed) {
        m_placed = true;
        restorePlacement(*this, iniPath(), QStringLiteral("Form1"));
    }
    QMainWindow::showEvent(event);
}

void THauptForm::closeEvent(QCloseEvent* event)
{
    try {
        // A failed post keeps the change pending and the window open.
        m_data.PostPendingEdits();
    } catch (const std::exception& e) {
        // The change stays pending and the window open.
        Dialogs::information(this, QString::fromUtf8(e.what()));
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace app
