#pragma once

#include "frame/update/UpdateCheck.h"
#include "frame/update/UpdateConfig.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DiagnosticLog;
class QWidget;

// What the program entry hands the main window. Everything may stay empty (tests).
struct MainWindowSetup {
    // Folder of "Logo.bmp" and "handleiding.pdf"; the executable's folder when empty.
    QString programFolder;
    // The user settings file; "Pendrako.ini" in the user's configuration folder when empty.
    QString userSettingsFile;
    // Update server and certificates; read from the user settings file when not given.
    std::optional<UpdateConfig> update;
    // Starts a downloaded update; QProcess::startDetached when empty.
    UpdateCheck::ProgramRunner runProgram;
    // Receives the reasons of failed update checks; may be null.
    DiagnosticLog *log = nullptr;

    // Data modules, created while the main window is built.
    // Builds the table catalogue for the administration code.
    std::function<void()> buildCatalogue;
    // Creates the settings module TDm_System. The main window holds the returned object and
    // drops it when it is destroyed, and around the database functions window.
    std::function<std::shared_ptr<void>(QWidget *owner)> createSettings;
};
