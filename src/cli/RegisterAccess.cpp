/*
 * Holds the helpers the register commands share. They open the settings module without its
 * settings data file, report files that cannot be opened, take a leading project number, and write
 * a page model as PDF with a one-line summary on out.
 */
#include "cli/RegisterAccess.h"

#include "database/TDm_DBFuncties.h"
#include "documents/report/PageOutput.h"

#include <QTextStream>

std::unique_ptr<TDm_System> openCommandSettings(CommandContext &context)
{
    TDm_System::Options options;
    options.settingsDataFile.clear();
    return std::make_unique<TDm_System>(context.dbf, options);
}

void reportFilesNotOpened(CommandContext &context, const QString &files)
{
    context.err << QStringLiteral("De %1 van administratie %2 kunnen niet geopend worden.\n")
                       .arg(files)
                       .arg(context.dbf.adminCode());
}

std::optional<QString> takeProjectNumber(CommandContext &context, QStringList &arguments)
{
    // An argument starting with "--" is an option, not a number, so "--pdf x" is refused and
    // arguments stays unchanged.
    if (arguments.isEmpty() || arguments.first().startsWith(QLatin1String("--"))) {
        context.err << QStringLiteral("Geef het projectnummer.\n");
        return std::nullopt;
    }
    return arguments.takeFirst();
}

QString pagesText(int pages)
{
    return pages == 1 ? QStringLiteral("1 pagina") : QStringLiteral("%1 pagina's").arg(pages);
}

int writePdfDocument(CommandContext &context, const report::PageModel &model, const QString &path, const QString &what,
                     const QString &contents)
{
    QString problem;
    if (!report::PageOutput::writePdf(model, path, &problem)) {
        context.err << problem << '\n';
        return 1;
    }
    // contents, when given, is followed by ", ": what "Offerte", contents "3 regels" and 2 pages
    // to o.pdf give "Offerte: 3 regels, 2 pagina's in o.pdf".
    const QString counted = contents.isEmpty() ? QString() : contents + QStringLiteral(", ");
    context.out << QStringLiteral("%1: %2%3 in %4\n").arg(what, counted, pagesText(model.pageCount()), path);
    return 0;
}
