/*
 * Starts the program. It picks the data folder from the executable's directory, then builds the
 * main window and its dialogs. After that it either runs the event loop and saves the window
 * placements when it ends, or, with --check-start, records start-up messages and prints a report
 * without showing anything.
 */
#include "app/Dialogs.h"
#include "app/HauptForm.h"
#include "app/TarvionApplication.h"
#include "language/CurrentLanguage.h"
#include "store/DataFolder.h"
#include "store/PaymentStore.h"

#include <QLabel>
#include <cstdio>

namespace {

// "--check-start": the program starts as usual, without showing its window,
// prints where its data are, the language and what the tables hold, and
// ends; a check of an installation that needs no display. Messages that
// start-up would show are printed instead; any makes the exit code 1.
int reportStart(app::THauptForm& window, const store::DataFolder& folder,
                const QStringList& messages)
{
    std::printf("data folder: %s\n", folder.path.c_str());
    std::printf("delivered: %s\n", folder.delivered.c_str());
    std::string copied;
    // Joins the names with commas, so a and b give "a, b".
    for (const std::string& name : folder.copied)
        copied += (copied.empty() ? "" : ", ") + name;
    std::printf("copied: %s\n", copied.empty() ? "nothing" : copied.c_str());
    std::printf("language: %s\n", language::currentLanguage().c_str());
    // The label is looked up by object name, and a missing label prints an empty title.
    const QLabel* banner = window.findChild<QLabel*>(QStringLiteral("Label1"));
    std::printf("title: %s\n", banner ? qPrintable(banner->text()) : "");
    // Reading the tables may throw; the exception's text is printed as a message and the check
    // fails.
    try {
        std::printf("ordering parties: %d\n", window.data().Auftrag_tt.recordCount());
        std::printf("transfers: %d\n", window.data().Zahlung_tt.recordCount());
    } catch (const std::exception& e) {
        std::printf("message: %s\n", e.what());
        return 1;
    }
    for (const QString& message : messages)
        std::printf("message: %s\n", qPrintable(message));
    return messages.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    app::TarvionApplication application(argc, argv);
    const bool checkStart =
        app::TarvionApplication::arguments().contains(QStringLiteral("--check-start"));
    QStringList messages;
    // The recorder is installed before the folder is chosen, so the messages of every later
    // start-up step are collected too.
    if (checkStart)
        app::Dialogs::setRecorder([&messages](const QString& text) { messages << text; });

    const store::DataFolder folder =
        store::chooseDataFolder(app::TarvionApplication::applicationDirPath().toStdString());
    if (!folder.error.empty())
        app::Dialogs::information(nullptr, QString::fromStdString(folder.error));
    app::THauptForm::Options options;
    options.dataDirectory = QString::fromStdString(folder.path);
    options.deliveredDirectory = QString::fromStdString(folder.delivered);

    app::THauptForm mainWindow(options);
    // The dialogs are created before the check returns, so --check-start also covers building
    // them.
    mainWindow.createDialogs();
    if (checkStart)
        return reportStart(mainWindow, folder, messages);
    mainWindow.show();
    const int result = app::TarvionApplication::exec();
    // This is reached only when the event loop ends, never in a check run.
    mainWindow.savePlacements();
    return result;
}
