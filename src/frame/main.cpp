#include "frame/Application.h"
#include "frame/DiagnosticLog.h"
#include "frame/ProgramInfo.h"
#include "frame/TForm_Main.h"
#include "frame/TForm_Startup.h"
#include "frame/UnhandledExceptionReporter.h"
#include "frame/WidgetPresenter.h"
#include "database/TDm_DBFuncties.h"
#include "settings/TDm_System.h"

#include <memory>

namespace {

// Creates the database functions module TDm_DBFuncties: administration code from the first
// argument, data directory, table engine. It lives until after the main window is gone.
std::shared_ptr<TDm_DBFuncties> createDatabaseFunctionsModule()
{
    auto module = std::make_shared<TDm_DBFuncties>();
    QString problem;
    if (!module->prepareDataDirectory(&problem))
        Dlg::error(problem);
    return module;
}

// The main window's data modules: the table catalogue and the settings module TDm_System.
MainWindowSetup mainWindowSetup(DiagnosticLog &log, const std::shared_ptr<TDm_DBFuncties> &databaseFunctions)
{
    MainWindowSetup setup;
    setup.log = &log;
    setup.buildCatalogue = [databaseFunctions] { databaseFunctions->BuildCatalogue(); };
    setup.createSettings = [databaseFunctions](QWidget *) -> std::shared_ptr<void> {
        return std::make_shared<TDm_System>(*databaseFunctions);
    };
    return setup;
}

} // namespace

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    QApplication::setApplicationName(ProgramInfo::programName());
    WidgetPresenter presenter;
    Dlg::setPresenter(&presenter);

    auto *startup = new TForm_Startup; // deletes itself once it has been shown long enough
    QApplication::setApplicationDisplayName(ProgramInfo::title());

    DiagnosticLog log;
    UnhandledExceptionReporter reporter(log);
    app.setExceptionReporter(&reporter);

    const std::shared_ptr<TDm_DBFuncties> databaseFunctions = createDatabaseFunctionsModule();

    startup->showForAWhile();

    int result = 0;
    {
        TForm_Main mainWindow(mainWindowSetup(log, databaseFunctions));
        if (mainWindow.checkForUpdatesIfDue()) {
            mainWindow.close(); // the new version is running
        } else {
            mainWindow.show();
            result = QApplication::exec();
        }
    }
    return result;
}
