#include "cli/CommandLine.h"
#include "database/Sqlite.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

struct CliRun {
    int code = -1;
    QStringList lines;
    QString err;
};

class MaintenanceCliTest : public ::testing::Test {
protected:
    CliRun run(QStringList arguments)
    {
        arguments.prepend(m_data.path());
        arguments.prepend("--data");
        CliRun result;
        QString error;
        const auto commandLine = CommandLine::parse(arguments, &error);
        if (!commandLine) {
            result.code = 2;
            result.err = error;
            return result;
        }
        QString out;
        QTextStream outStream(&out), errStream(&result.err);
        result.code = runCommand(*commandLine, outStream, errStream);
        outStream.flush();
        errStream.flush();
        result.lines = out.split('\n', Qt::SkipEmptyParts);
        return result;
    }

    void sql(const QString &table, const QString &statement)
    {
        Sqlite::Connection connection(QDir(m_data.path()).filePath(table), Sqlite::Connection::Mode::ReadWrite);
        connection.exec(statement);
    }

    QVariant value(const QString &table, const QString &query)
    {
        Sqlite::Connection connection(QDir(m_data.path()).filePath(table), Sqlite::Connection::Mode::ReadWrite);
        Sqlite::Statement statement = connection.prepare(query);
        return statement.step() ? statement.value(0) : QVariant();
    }

    QString path(const QString &name) const { return QDir(m_data.path()).filePath(name); }

    QTemporaryDir m_data;
    QTemporaryDir m_elsewhere;
};

} // namespace

TEST_F(MaintenanceCliTest, BackupIsAStandardZipAndRestoreBringsATableBack)
{
    ASSERT_EQ(run({"create"}).code, 0);
    sql("0Artik.db", "INSERT INTO records (Artikelnr, Omschrijving) VALUES ('T1', 'Tegel'), ('B2', 'Buxus')");
    const QString archive = QDir(m_elsewhere.path()).filePath("b.zip");

    const CliRun backup = run({"backup", archive});
    EXPECT_EQ(backup.code, 0) << backup.err.toStdString();
    ASSERT_EQ(backup.lines.size(), 28);
    for (const QString &line : backup.lines)
        EXPECT_TRUE(line.endsWith("Uitgevoerd")) << line.toStdString();
    if (const QString unzip = QStandardPaths::findExecutable("unzip"); !unzip.isEmpty()) {
        EXPECT_EQ(QProcess::execute(unzip, {"-tqq", archive}), 0);
    }

    ASSERT_TRUE(QFile::remove(path("0Artik.db")));
    const CliRun restore = run({"restore", archive, "12"});
    EXPECT_EQ(restore.code, 0) << restore.err.toStdString();
    ASSERT_EQ(restore.lines.size(), 1);
    EXPECT_EQ(restore.lines[0].simplified(), "12 0Artik.db Uitgevoerd");
    EXPECT_EQ(value("0Artik.db", "SELECT group_concat(Omschrijving) FROM (SELECT Omschrijving FROM records ORDER BY AutoId)"), QVariant("Tegel,Buxus"));

    // System.db only comes back when it is named.
    const CliRun all = run({"restore", archive});
    EXPECT_EQ(all.code, 1);
    ASSERT_EQ(all.lines.size(), 28);
    EXPECT_TRUE(all.lines[0].contains("NIET SUCCESVOL!!!")) << all.lines[0].toStdString();
    EXPECT_TRUE(all.lines[1].contains("Uitgevoerd"));
}

TEST_F(MaintenanceCliTest, ExportWritesCsvFilesThatACsvReaderSplitsIntoTheHeadersColumns)
{
    ASSERT_EQ(run({"create", "12", "23"}).code, 0);
    sql("0Artik.db", "INSERT INTO records (Artikelnr, Omschrijving, OmschrijvingLang, Verkoop) VALUES "
                     "('T,1', 'Tegel \"antiek\", grijs', 'regel 1\r\nregel 2', 12.5), ('B2', 'Buxus', NULL, 3)");
    sql("0Overz.db", "INSERT INTO records (FactNr, BtwSpec, Export) VALUES ('F1', '21%: 1,00\r\n9%: 2,00', 1)");

    const CliRun exported = run({"export", m_elsewhere.path(), "12", "23"});
    EXPECT_EQ(exported.code, 0) << exported.err.toStdString();
    EXPECT_EQ(exported.lines.size(), 2);

    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    const QString script = QStringLiteral(
        "import csv, sys\n"
        "for name, rows in (('0Artik.csv', 3), ('0Overz.csv', 2)):\n"
        "    with open(sys.argv[1] + '/' + name, newline='', encoding='utf-8') as f:\n"
        "        lines = list(csv.reader(f))\n"
        "    assert len(lines) == rows, (name, len(lines))\n"
        "    assert all(len(line) == len(lines[0]) for line in lines), name\n"
        "print('ok')\n");
    QProcess process;
    process.start(python, {"-c", script, m_elsewhere.path()});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

TEST_F(MaintenanceCliTest, ResultLinePerTableAndNonZeroExitOnFailure)
{
    ASSERT_EQ(run({"create", "26", "27"}).code, 0);
    QFile garbage(path("0Kleur.db"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
    garbage.write(QByteArray(10000, 'g'));
    garbage.close();

    const CliRun verify = run({"verify", "26", "27"});
    EXPECT_EQ(verify.code, 1);
    ASSERT_EQ(verify.lines.size(), 2);
    EXPECT_TRUE(verify.lines[0].startsWith("26  0Kleur.db") && verify.lines[0].contains("NIET SUCCESVOL!!!"))
        << verify.lines[0].toStdString();
    EXPECT_TRUE(verify.lines[1].contains("Uitgevoerd")) << verify.lines[1].toStdString();

    const CliRun reindex = run({"reindex", "27"});
    EXPECT_EQ(reindex.code, 0) << reindex.err.toStdString();
    EXPECT_TRUE(reindex.err.contains("Veiligheidskopie: ")) << reindex.err.toStdString();
    EXPECT_EQ(QDir(m_data.path()).entryList({"??????????_001.zip"}).size(), 1);

    EXPECT_EQ(run({"backup"}).code, 2);
    EXPECT_EQ(run({"verify", "29"}).code, 2);
    EXPECT_EQ(run({"restore", QDir(m_elsewhere.path()).filePath("geen.zip"), "27"}).code, 1);
}
