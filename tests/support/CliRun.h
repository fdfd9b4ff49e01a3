#pragma once

#include "cli/CommandLine.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

// wendolin-cli run in the test process: exit code and what it printed. Needs wendolin_cli.
struct CliRun {
    int code = -1;
    QString out;
    QString err;
};

inline CliRun runCli(const QStringList &arguments)
{
    CliRun result;
    QString error;
    const auto commandLine = CommandLine::parse(arguments, &error);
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

// Whether the file starts as a PDF document does.
inline bool isPdf(const QString &file)
{
    QFile pdf(file);
    return pdf.open(QIODevice::ReadOnly) && pdf.read(5) == "%PDF-";
}

// A temporary data directory with the demo administration that "demo" writes; demoRun holds what
// it printed.
class CliDemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        demoRun = runCli({"--data", m_dir.path(), "demo"});
        ASSERT_EQ(demoRun.code, 0) << demoRun.err.toStdString();
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    CliRun demoRun;
};
