// Taking over an older installation: a Paradox article table of 200,000 records, every tenth
// with a long description in the ".MB" file, converted into the article table of an empty data
// directory (read, convert, write with all indexes).
#include "BenchmarkMain.h"
#include "ScaleText.h"
#include "database/Schema.h"
#include "database/TDm_DBFuncties.h"
#include "database/TableId.h"
#include "database/maintenance/MaintenanceProgress.h"
#include "database/maintenance/ParadoxConverter.h"
#include "database/paradox/ParadoxTestWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int articleCount = 200000;

QTemporaryDir &oldInstallation()
{
    static QTemporaryDir directory;
    static bool written = false;
    if (!written) {
        ParadoxTestWriter writer({{QStringLiteral("AutoId"), ParadoxFieldType::AutoInc, 0},
                                  {QStringLiteral("Artikelnr"), ParadoxFieldType::Alpha, 25},
                                  {QStringLiteral("Eenheid"), ParadoxFieldType::Long, 0},
                                  {QStringLiteral("Omschrijving"), ParadoxFieldType::Alpha, 50},
                                  {QStringLiteral("OmschrijvingLang"), ParadoxFieldType::Memo, 1},
                                  {QStringLiteral("Inkoop"), ParadoxFieldType::Currency, 0},
                                  {QStringLiteral("Verkoop"), ParadoxFieldType::Currency, 0},
                                  {QStringLiteral("Voorraad"), ParadoxFieldType::Number, 0},
                                  {QStringLiteral("Min Voorraad"), ParadoxFieldType::Number, 0},
                                  {QStringLiteral("OpslagCode"), ParadoxFieldType::Long, 0},
                                  {QStringLiteral("LaatstePrWijziging"), ParadoxFieldType::Date, 0},
                                  {QStringLiteral("BtwCode"), ParadoxFieldType::Alpha, 1},
                                  {QStringLiteral("EAN_Nummer"), ParadoxFieldType::Alpha, 13}});
        writer.blockKb = 4;
        writer.autoInc = articleCount;
        for (int i = 1; i <= articleCount; ++i) {
            writer.addRecord({i, QStringLiteral("ART-%1").arg(i, 6, 10, QLatin1Char('0')), 1 + i % 12, phrase(quint32(i), 4),
                              i % 10 == 0 ? QVariant(phrase(quint32(i) * 7u, 60)) : QVariant(), 1.25 + i % 500, 2.5 + i % 700,
                              double(i % 90), double(i % 5), 1 + i % 40, QDate(2024, 1, 1).addDays(i % 365),
                              QStringLiteral("H"), QStringLiteral("87%1").arg(i, 11, 10, QLatin1Char('0'))});
        }
        writer.write(directory.filePath(QStringLiteral("0ARTIK.DB")));
        written = true;
    }
    return directory;
}

void BM_ConvertParadoxArticles(benchmark::State &state)
{
    const QString source = oldInstallation().filePath(QStringLiteral("0ARTIK.DB"));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir data;
        TDm_DBFuncties::Startup startup;
        startup.dataDirectory = data.path();
        TDm_DBFuncties dbf(startup);
        dbf.BuildCatalogue();
        MaintenanceProgress progress;
        state.ResumeTiming();
        ParadoxConversionReport report;
        QString problem;
        if (!ParadoxConverter(dbf).import(TableId::Articles, source, progress, &problem, &report) || report.written != articleCount)
            state.SkipWithError(problem.toStdString().c_str());
    }
    state.counters["records"] = articleCount;
}
BENCHMARK(BM_ConvertParadoxArticles)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv) { return runBenchmarks<QCoreApplication>(argc, argv); }
