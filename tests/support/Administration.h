#pragma once

#include "database/TDm_DBFuncties.h"
#include "settings/TDm_System.h"

#include <QString>

// Administration "0" with everything in one directory: its data, and where the program would
// otherwise look for it.
inline TDm_DBFuncties::Startup administrationStartup(const QString &directory)
{
    TDm_DBFuncties::Startup startup;
    startup.arguments = {QStringLiteral("0")};
    startup.currentDirectory = startup.programDirectory = startup.dataDirectory = directory;
    return startup;
}

// The settings module without a settings data file.
inline TDm_System::Options settingsWithoutDataFile()
{
    TDm_System::Options options;
    options.settingsDataFile.clear();
    return options;
}

// Administration "0" in a directory, opened with its catalogue and its settings module; missing
// tables are created. Header only, for tests and benchmarks alike.
class Administration {
public:
    explicit Administration(const QString &directory)
        : dbf(administrationStartup(directory)), system(catalogued(dbf), settingsWithoutDataFile())
    {
    }

    TDm_DBFuncties dbf;
    TDm_System system;

private:
    static TDm_DBFuncties &catalogued(TDm_DBFuncties &dbf)
    {
        dbf.BuildCatalogue();
        return dbf;
    }
};
