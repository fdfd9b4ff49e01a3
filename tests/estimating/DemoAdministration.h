#pragma once

#include "support/CliRun.h"
#include "support/TableTemplate.h"

#include "database/LocalSql.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The demo administration, written once per test program; each test works on a copy.
class DemoAdministrationTest : public ::testing::Test {
protected:
    static const TableTemplate &demo()
    {
        static const TableTemplate demo([](const QString &directory) {
            const CliRun run = runCli({"--data", directory, "demo"});
            ASSERT_EQ(run.code, 0) << run.err.toStdString();
        });
        return demo;
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_NO_FATAL_FAILURE(demo().copyTo(m_dir.path()));
    }

    QString path(const QString &name = {}) const { return name.isEmpty() ? m_dir.path() : m_dir.filePath(name); }

    CliRun cli(const QStringList &arguments, const QString &directory = {}) const
    {
        return runCli(QStringList{"--data", directory.isEmpty() ? m_dir.path() : directory} + arguments);
    }

    // The first column of the first row of a query over one table file of the administration.
    QVariant value(const QString &file, const QString &sql, const QVariantList &params = {}, const QString &directory = {}) const
    {
        LocalSql query;
        query.attach(QStringLiteral("t"), QDir(directory.isEmpty() ? m_dir.path() : directory).filePath(file));
        return query.value(sql, params);
    }

    QStringList clipboardFiles() const { return QDir(m_dir.path()).entryList({"~*"}, QDir::Files); }

    QTemporaryDir m_dir;
};
