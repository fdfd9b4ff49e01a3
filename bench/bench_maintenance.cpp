// Table maintenance on a data directory of realistic size (200,000 articles, 50,000 work lines):
// backup to a zip archive beside "zip -r" of the same files, and CSV export of the article
// table beside "sqlite3 -csv". The external programs are skipped when they are not installed.
#include "BenchmarkMain.h"
#include "ScaleText.h"
#include "database/Schema.h"
#include "database/Sqlite.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableId.h"
#include "database/maintenance/DatabaseMaintenance.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int articleCount = 200000;
constexpr int workLineCount = 50000;

QTemporaryDir &dataDirectory()
{
    static QTemporaryDir directory;
    return directory;
}

QTemporaryDir &outputDirectory()
{
    static QTemporaryDir directory;
    return directory;
}

void fill(const QString &path, const QString &sql, int rows, const std::function<QVariantList(int)> &row)
{
    Sqlite::Connection connection(path, Sqlite::Connection::Mode::ReadWrite);
    Sqlite::Transaction transaction(connection);
    Sqlite::Statement insert = connection.prepare(sql);
    for (int i = 0; i < rows; ++i) {
        insert.bindAll(row(i));
        insert.run();
    }
    transaction.commit();
}

// Every table of the administration, the article and work line tables filled; made once.
TDm_DBFuncties &module()
{
    static TDm_DBFuncties dbf = [] {
        TDm_DBFuncties::Startup startup;
        startup.dataDirectory = dataDirectory().path();
        TDm_DBFuncties result(startup);
        result.BuildCatalogue();
        for (int k = 1; k <= tableCount; ++k) {
            Table table;
            result.CreateTable(table, k);
        }
        const QDir data(dataDirectory().path());
        fill(data.filePath(result.fileNameOf(TableId::Articles)),
             "INSERT INTO records (Artikelnr, Eenheid, Omschrijving, OmschrijvingLang, Inkoop, Verkoop, Voorraad, OpslagCode, "
             "IdLeverancier, LaatstePrWijziging, BtwCode, Maat, Soort, EAN_Nummer) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             articleCount, [](int i) -> QVariantList {
                 return {QStringLiteral("ART-%1").arg(i * 7919 % 1000003, 7, 10, QLatin1Char('0')), 1 + i % 12,
                         phrase(quint32(i), 4), i % 10 == 0 ? QVariant(phrase(quint32(i) * 31, 12)) : QVariant(),
                         (i % 9000) / 100.0 + 0.5, (i % 13000) / 100.0 + 0.95, double(i % 40), i % 60, 1 + i % 300,
                         QDate(2024, 1, 1).addDays(i % 700).toString(Qt::ISODate), QStringLiteral("H"),
                         QStringLiteral("%1 cm").arg(10 + i % 90), phrase(quint32(i) * 7, 1),
                         QString::number(8710000000000LL + i)};
             });
        fill(data.filePath(result.fileNameOf(TableId::WorkLines)),
             "INSERT INTO records (AdresId, ProjectId, ProGrpId, Volgnummer, Omschrijving, Aantal, Eenheid, Uurloon, Norm, "
             "Materiaal, Materieel, Derden, StelPost, BtwLoon, BtwMateriaal, BtwMaterieel, BtwDerden, GLoon) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             workLineCount, [](int i) -> QVariantList {
                 return {1 + i % 500, 1 + i / 25, 1 + i / 5, i % 25, phrase(quint32(i) * 13, 6), 1.0 + i % 37,
                         1 + i % 12, 1 + i % 3, 0.25 * (i % 9), (i % 5000) / 100.0, (i % 700) / 100.0, 0.0, 0, QStringLiteral("H"),
                         QStringLiteral("H"), QStringLiteral("H"), QStringLiteral("H"), 0};
             });
        return result;
    }();
    return dbf;
}

QList<int> allTables()
{
    QList<int> tables;
    for (int k = 1; k <= tableCount; ++k)
        tables << k;
    return tables;
}

void runProgram(benchmark::State &state, const QString &program, const QStringList &arguments, const QString &workingDirectory,
                const QString &output = {})
{
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    if (!output.isEmpty())
        process.setStandardOutputFile(output);
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        state.SkipWithError("the external program failed");
}

void BM_BackupWithLibzip(benchmark::State &state)
{
    DatabaseMaintenance maintenance(module());
    const QString archive = QDir(outputDirectory().path()).filePath("backup.zip");
    for (auto _ : state) {
        if (!maintenance.Backup(archive, allTables()).allSucceeded())
            state.SkipWithError("backup failed");
    }
    state.counters["archive_MB"] = double(QFile(archive).size()) / 1e6;
}
BENCHMARK(BM_BackupWithLibzip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ZipRecursive(benchmark::State &state)
{
    module();
    const QString zip = QStandardPaths::findExecutable("zip");
    if (zip.isEmpty()) {
        state.SkipWithError("zip is not installed");
        return;
    }
    const QString archive = QDir(outputDirectory().path()).filePath("zip-r.zip");
    for (auto _ : state) {
        QFile::remove(archive);
        runProgram(state, zip, {"-q", "-r", archive, "."}, dataDirectory().path());
    }
    state.counters["archive_MB"] = double(QFile(archive).size()) / 1e6;
}
BENCHMARK(BM_ZipRecursive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CsvExportOfArticles(benchmark::State &state)
{
    DatabaseMaintenance maintenance(module());
    for (auto _ : state) {
        if (!maintenance.ExportTable(12, outputDirectory().path()))
            state.SkipWithError("export failed");
    }
    state.counters["csv_MB"] = double(QFile(QDir(outputDirectory().path()).filePath("0Artik.csv")).size()) / 1e6;
}
BENCHMARK(BM_CsvExportOfArticles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_Sqlite3CsvOfArticles(benchmark::State &state)
{
    module();
    const QString sqlite3 = QStandardPaths::findExecutable("sqlite3");
    if (sqlite3.isEmpty()) {
        state.SkipWithError("sqlite3 is not installed");
        return;
    }
    const QString output = QDir(outputDirectory().path()).filePath("sqlite3.csv");
    for (auto _ : state)
        runProgram(state, sqlite3, {"-csv", "-header", module().fileNameOf(TableId::Articles), "SELECT * FROM records"}, dataDirectory().path(), output);
    state.counters["csv_MB"] = double(QFile(output).size()) / 1e6;
}
BENCHMARK(BM_Sqlite3CsvOfArticles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv);
}
