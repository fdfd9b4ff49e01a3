#include "core/ProcessLocale.h"
#include "frame/Application.h"
#include "frame/DiagnosticLog.h"
#include "frame/MenuKeys.h"
#include "frame/ProgramInfo.h"
#include "frame/ShowModal.h"
#include "frame/TForm_Main.h"
#include "frame/TForm_Startup.h"
#include "frame/UnhandledExceptionReporter.h"
#include "frame/WidgetPresenter.h"
#include "frame/data/TRtfEditor.h"
#include "database/TDm_DBFuncties.h"
#include "database/maintenance/ParadoxInstallation.h"
#include "database/maintenance/window/TFrm_DBFuncties.h"
#include "registers/adres/window/TForm_Adres.h"
#include "registers/artik/window/TForm_Artikel.h"
#include "registers/normen/window/TForm_Norm.h"
#include "registers/pricat/window/TForm_Pricat.h"
#include "settings/TDm_System.h"
#include "settings/window/TForm_SysInfo.h"
#include "settings/window/TForm_Systeem.h"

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
    else
        ParadoxInstallation::offerConversion(*module);
    return module;
}

// The main window's data modules: the table catalogue and the settings module TDm_System,
// which settings keeps a reference to for the windows that need it.
MainWindowSetup mainWindowSetup(DiagnosticLog &log, const std::shared_ptr<TDm_DBFuncties> &databaseFunctions,
                                const std::shared_ptr<std::weak_ptr<TDm_System>> &settings)
{
    MainWindowSetup setup;
    setup.log = &log;
    setup.buildCatalogue = [databaseFunctions] { databaseFunctions->BuildCatalogue(); };
    setup.createSettings = [databaseFunctions, settings](QWidget *) -> std::shared_ptr<void> {
        auto module = std::make_shared<TDm_System>(*databaseFunctions);
        *settings = module;
        return module;
    };
    return setup;
}

// Opens a register window, which works on the catalogue and the settings module, modally.
template <typename Window>
TForm_Main::WindowOpener registerWindow(const std::shared_ptr<TDm_DBFuncties> &databaseFunctions,
                                        const std::shared_ptr<std::weak_ptr<TDm_System>> &settings)
{
    return [databaseFunctions, settings](QWidget *owner) {
        if (const std::shared_ptr<TDm_System> system = settings->lock()) {
            Window window(*databaseFunctions, *system, owner);
            showModal(&window);
        }
    };
}

} // namespace

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    QApplication::setApplicationName(ProgramInfo::programName());
    ProcessLocale::install();
    MenuKeys::enableAltKeyNavigation();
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
        const auto settings = std::make_shared<std::weak_ptr<TDm_System>>();
        TForm_Main mainWindow(mainWindowSetup(log, databaseFunctions, settings));
        mainWindow.setOpener(QStringLiteral("Action_Adressen"), registerWindow<TForm_Adres>(databaseFunctions, settings));
        mainWindow.setOpener(QStringLiteral("Action_PrijsUpdates"),
                             registerWindow<TForm_Pricat>(databaseFunctions, settings));
        mainWindow.setOpener(QStringLiteral("Action_Materialen"),
                             registerWindow<TForm_Artikel>(databaseFunctions, settings));
        mainWindow.setOpener(QStringLiteral("Action_Normen_Groepen"),
                             registerWindow<TForm_Norm>(databaseFunctions, settings));
        mainWindow.setOpener(QStringLiteral("Action_Systeem"), [settings](QWidget *owner) {
            if (const std::shared_ptr<TDm_System> system = settings->lock()) {
                TForm_Systeem window(*system, owner);
                showModal(&window);
            }
        });
        mainWindow.setSystemInfoOpener([](QWidget *owner) {
            TForm_SysInfo window(owner);
            showModal(&window);
        });
        mainWindow.setDatabaseFunctionsOpener([databaseFunctions](QWidget *owner, int operation) {
            TFrm_DBFuncties::open(*databaseFunctions, operation, owner);
        });
        mainWindow.setOpener(QStringLiteral("MenuItem_Tekstverwerker"), [databaseFunctions](QWidget *owner) {
            TRtfEditor editor(owner);
            const QString layouts = databaseFunctions->layoutDirectory();
            editor.setOpenDirectory(layouts.isEmpty() ? databaseFunctions->dataDirectory() : layouts);
            showModal(&editor);
        });
        if (mainWindow.checkForUpdatesIfDue()) {
            mainWindow.close(); // the new version is running
        } else {
            mainWindow.show();
            result = QApplication::exec();
        }
    }
    return result;
}
