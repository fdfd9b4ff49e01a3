/*
 * Provides the rtf command, which reads an RTF file into a QTextDocument and writes it out again
 * as plain text, RTF or a paginated A4 PDF. convertRtf takes an input path, an output path and a
 * --to format. Any unexpected argument sets the format to "?", so the usage check fails with exit
 * 2. The output target is checked with OutputFile::refusal before any writing, and all three
 * writers report failure through the same error string.
 */
#include "cli/Command.h"

#include "cli/RegisterAccess.h"
#include "core/OutputFile.h"

#include "documents/report/PageOutput.h"
#include "documents/report/ReportEngine.h"
#include "documents/report/RichTextBuffer.h"
#include "documents/rtf/Rtf.h"
#include "documents/rtf/RtfReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <QTextStream>

namespace {

const QString usageLine = QStringLiteral("rtf IN --to txt|pdf|rtf UIT   zet een RTF-bestand om (tekst, PDF of RTF)");

// A4 with margins of 20 mm, the text flowing over as many pages as it needs.
bool writePdf(const QString &path, const QTextDocument &document, int *pages, QString *error)
{
    report::PageSetup setup;
    setup.margins = QMarginsF(20, 20, 20, 20);
    // The job title is the output name without its last extension: "rapport.v2.pdf" gives
    // "rapport.v2".
    setup.jobTitle = QFileInfo(path).completeBaseName();
    report::ReportEngine engine(setup);
    const report::RichTextBuffer buffer = report::RichTextBuffer::fromDocument(document);
    // The engine calls the callback to lay the text out between the left margin and the right
    // edge, and the resulting model holds as many pages as the text fills.
    const report::PageModel model = engine.run([&buffer](report::ReportEngine &page) {
        page.printText(buffer, page.leftMargin(), page.rightEdge());
    });
    *pages = model.pageCount();
    return report::PageOutput::writePdf(model, path, error);
}

int convertRtf(CommandContext &context)
{
    QString input, output, format;
    const QStringList &arguments = context.arguments;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // A "--to" in last place has no value, so it falls through to the next branch, which sets
        // the format to "?".
        if (arguments[i] == QLatin1String("--to") && i + 1 < arguments.size())
            format = arguments[++i].toLower();
        else if (arguments[i].startsWith(QLatin1String("--")))
            format = QStringLiteral("?");
        else if (input.isEmpty())
            input = arguments[i];
        else if (output.isEmpty())
            output = arguments[i];
        else
            format = QStringLiteral("?");
    }
    // The format is lowercased, so "--to PDF" works; a missing --to leaves the format empty, which
    // also fails here.
    if (input.isEmpty() || output.isEmpty()
        || !QStringList{QStringLiteral("txt"), QStringLiteral("pdf"), QStringLiteral("rtf")}.contains(format)) {
        context.err << QStringLiteral("Gebruik: wendolin-cli ") << usageLine << '\n';
        return 2;
    }
    QFile file(input);
    if (!file.open(QIODevice::ReadOnly)) {
        context.err << QStringLiteral("Het bestand %1 kan niet worden gelezen.\n").arg(QDir::toNativeSeparators(input));
        return 1;
    }
    QTextDocument document;
    RtfReader::read(file.readAll(), &document);

    // Refused before any work, so a long conversion never ends on a forbidden target.
    QString error = OutputFile::refusal(output);
    bool written = false;
    QString detail;
    // Each writer runs only when refusal gave no message, so a refused output leaves written false
    // and its refusal text is shown.
    if (error.isEmpty() && format == QLatin1String("txt")) {
        QString text = documentToPlainText(&document);
        // The plain text ends with exactly one added line break at most; text that already ends in
        // one is left as it is.
        if (!text.endsWith(u'\n'))
            text += u'\n';
        written = OutputFile::writeFile(output, text.toUtf8(), &error);
    } else if (error.isEmpty() && format == QLatin1String("rtf")) {
        written = saveRtfFile(output, &document, &error);
    } else if (error.isEmpty()) {
        int pages = 0;
        written = writePdf(output, document, &pages, &error);
        // The page count follows the path in the success line, e.g. "uit.pdf geschreven (2
        // pagina's)".
        detail = QStringLiteral(" (%1)").arg(pagesText(pages));
    }
    if (!written) {
        // A writer that fails without a message still gets a generic message naming the output
        // file.
        context.err << (error.isEmpty() ? QStringLiteral("Het bestand %1 kan niet worden geschreven.").arg(QDir::toNativeSeparators(output)) : error)
                    << '\n';
        return 1;
    }
    context.out << QStringLiteral("%1 geschreven%2\n").arg(QDir::toNativeSeparators(output), detail);
    return 0;
}

} // namespace

QList<Command> rtfCommands()
{
    return {{QStringLiteral("rtf"), usageLine, convertRtf}};
}
