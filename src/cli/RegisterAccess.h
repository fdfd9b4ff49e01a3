#pragma once

#include "cli/Command.h"
#include "settings/TDm_System.h"

#include <QString>

#include <memory>
#include <optional>

namespace report {
class PageModel;
}

// The settings module as the command line uses it: without the settings data file, which
// holds window settings only.
std::unique_ptr<TDm_System> openCommandSettings(CommandContext &context);

// Says on err that the files (e.g. "normbestanden") of the administration cannot be opened.
void reportFilesNotOpened(CommandContext &context, const QString &files);

// A register's data module opened for a command, with the settings module it reads.
template <class Module>
struct OpenedRegister {
    std::unique_ptr<TDm_System> system;
    std::unique_ptr<Module> module;
};

// Opens the settings module and Module; nullopt after the message on err when the module's
// files cannot be opened.
template <class Module>
std::optional<OpenedRegister<Module>> openRegister(CommandContext &context, const QString &files)
{
    OpenedRegister<Module> opened;
    opened.system = openCommandSettings(context);
    opened.module = std::make_unique<Module>(context.dbf, *opened.system);
    if (!opened.module->isReady()) {
        reportFilesNotOpened(context, files);
        return std::nullopt;
    }
    return opened;
}

// Takes the project number that leads the arguments; without one says so on err and gives nullopt.
std::optional<QString> takeProjectNumber(CommandContext &context, QStringList &arguments);

// "1 pagina" or "N pagina's".
QString pagesText(int pages);

// Writes the document as PDF to path and says on out what it wrote:
// "WHAT: [CONTENTS, ]N pagina's in PATH ("1 pagina" for one)". Returns the exit code.
int writePdfDocument(CommandContext &context, const report::PageModel &model, const QString &path, const QString &what,
                     const QString &contents = {});
