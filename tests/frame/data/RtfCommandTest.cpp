#include "cli/CommandLine.h"
#include "documents/rtf/Rtf.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

struct CliRun {
    int code = -1;
    QString out;
    QString err;
};

CliRun run(const QTemporaryDir &dir, const QStringList &arguments)
{
    CliRun result;
    QString error;
    const auto commandLine = CommandLine::parse(QStringList{"--data", dir.path()} + arguments, &error);
    if (!commandLine) {
        result.code = 2;
        result.err = error;
        return result;
    }
    QTextStream out(&result.out), err(&result.err);
    result.code = runCommand(*commandLine, out, err);
    out.flush();
    err.flush();
    return result;
}

// A layout file as a word processor writes it: a font table, formatting and a placeholder.
const QByteArray layout = QByteArrayLiteral(
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 "
    "Geachte {\\b [NAAM]},\\par\\pard\\qc Offerte voor {\\i tuinaanleg}\\par Caf\\'e9\\par}");

QString writeLayout(const QTemporaryDir &dir)
{
    QFile file(dir.filePath(QStringLiteral("opmaak.rtf")));
    file.open(QIODevice::WriteOnly);
    file.write(layout);
    return file.fileName();
}

QByteArray read(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

TEST(RtfCommand, ConvertsALayoutFileToTextRtfAndPdf)
{
    QTemporaryDir dir;
    const QString input = writeLayout(dir);
    const QString plain = QStringLiteral("Geachte [NAAM],\nOfferte voor tuinaanleg\nCafé");

    const CliRun text = run(dir, {"rtf", input, "--to", "txt", dir.filePath("uit.txt")});
    EXPECT_EQ(text.code, 0) << text.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(read(dir.filePath("uit.txt"))).trimmed(), plain.trimmed());
    EXPECT_TRUE(text.out.contains("uit.txt geschreven"));

    const CliRun rtf = run(dir, {"rtf", input, "--to", "rtf", dir.filePath("uit.rtf")});
    EXPECT_EQ(rtf.code, 0) << rtf.err.toStdString();
    EXPECT_EQ(rtfToPlainText(read(dir.filePath("uit.rtf"))).trimmed(), plain.trimmed());

    const CliRun pdf = run(dir, {"rtf", input, "--to", "pdf", dir.filePath("uit.pdf")});
    EXPECT_EQ(pdf.code, 0) << pdf.err.toStdString();
    EXPECT_TRUE(read(dir.filePath("uit.pdf")).startsWith("%PDF"));
    EXPECT_TRUE(pdf.out.contains("(1 pagina)")) << pdf.out.toStdString();
}

TEST(RtfCommand, BadArgumentsAndMissingFilesFailWithAMessage)
{
    QTemporaryDir dir;
    struct Case {
        QStringList arguments;
        int code;
        const char *message;
    };
    const Case cases[] = {
        {{"rtf", "in.rtf", "uit.txt"}, 2, "Gebruik: wendolin-cli rtf IN --to"},
        {{"rtf", "in.rtf", "--to", "doc", "uit.doc"}, 2, "Gebruik"},
        {{"rtf", "--to", "txt", "uit.txt"}, 2, "Gebruik"},
        {{"rtf", dir.filePath("weg.rtf"), "--to", "txt", dir.filePath("uit.txt")}, 1, "kan niet worden gelezen"},
        {{"rtf", writeLayout(dir), "--to", "txt", dir.filePath("geen/map/uit.txt")}, 1, "kan niet worden geschreven"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CliRun result = run(dir, c.arguments);
        EXPECT_EQ(result.code, c.code);
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
    }
}
