// The article register at 200,000 articles in 20 groups: opening the data module, switching
// groups, a search over all articles, and the bulk price change of every article.
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "registers/artik/TDm_Artik.h"
#include "settings/TDm_System.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int articleCount = 200000;
constexpr int groupCount = 20;

struct Register {
    QTemporaryDir directory;
    std::unique_ptr<TDm_DBFuncties> dbf;
    std::unique_ptr<TDm_System> system;

    Register()
    {
        TDm_DBFuncties::Startup startup;
        startup.arguments = {QStringLiteral("0")};
        startup.dataDirectory = directory.path();
        dbf = std::make_unique<TDm_DBFuncties>(startup);
        dbf->BuildCatalogue();
        TDm_System::Options options;
        options.settingsDataFile.clear();
        system = std::make_unique<TDm_System>(*dbf, options);
        TDm_Artik artik(*dbf, *system);
        Table &groups = artik.wwTable_ArtGrpHulp;
        for (int g = 0; g < groupCount; ++g) {
            groups.append();
            groups.setValue(QStringLiteral("Artikelgroep"), QStringLiteral("Groep %1").arg(g, 2, 10, QLatin1Char('0')));
            groups.setValue(QStringLiteral("WinstPercentage"), 10 + g);
            groups.post();
        }
        Table &articles = artik.wwTable_ArtHulp;
        articles.transaction([&] {
            for (int i = 0; i < articleCount; ++i) {
                articles.append();
                articles.setValue(QStringLiteral("Artikelnr"), QStringLiteral("ART-%1").arg(i * 7919 % 1000003, 7, 10, QLatin1Char('0')));
                articles.setValue(QStringLiteral("OmschrijvingLang"), QStringLiteral("Artikel %1 sierheester").arg(i));
                articles.setValue(QStringLiteral("Omschrijving"), QStringLiteral("Artikel %1 sierheester").arg(i));
                articles.setValue(QStringLiteral("OpslagCode"), 1 + i % groupCount);
                articles.setValue(QStringLiteral("Inkoop"), 1.5 + i % 100);
                articles.setValue(QStringLiteral("Verkoop"), 2.75 + i % 130);
                articles.setValue(QStringLiteral("BtwCode"), QStringLiteral("H"));
                articles.post();
            }
        });
    }
};

Register &data()
{
    static Register instance;
    return instance;
}

void BM_OpenModule(benchmark::State &state)
{
    Register &r = data();
    for (auto _ : state) {
        TDm_Artik artik(*r.dbf, *r.system);
        benchmark::DoNotOptimize(artik.wwTable_Artikel.recordCount());
    }
}
BENCHMARK(BM_OpenModule)->Unit(benchmark::kMillisecond);

void BM_SwitchGroup(benchmark::State &state)
{
    Register &r = data();
    TDm_Artik artik(*r.dbf, *r.system);
    int group = 0;
    for (auto _ : state) {
        artik.wwTable_ArtGroep.moveTo(group++ % groupCount);
        benchmark::DoNotOptimize(artik.wwTable_Artikel.valueAt(0, 1));
        benchmark::DoNotOptimize(artik.wwTable_Artikel.recordCount());
    }
}
BENCHMARK(BM_SwitchGroup)->Unit(benchmark::kMillisecond);

void BM_SearchAllArticles(benchmark::State &state)
{
    Register &r = data();
    TDm_Artik artik(*r.dbf, *r.system);
    FindOptions options;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            artik.wwTable_ArtHulp.findRow(QStringLiteral("OmschrijvingLang"), QStringLiteral("199999 sier"), options, 0));
}
BENCHMARK(BM_SearchAllArticles)->Unit(benchmark::kMillisecond);

void BM_BulkPriceChangeAll(benchmark::State &state)
{
    Register &r = data();
    TDm_Artik artik(*r.dbf, *r.system);
    PriceChangeOptions options;
    options.allGroups = true;
    options.automaticSales = true;
    options.purchasePercentage = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(artik.ChangePrices(options));
}
BENCHMARK(BM_BulkPriceChangeAll)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
