// Table engine on an article register of 200,000 rows: bulk and row-by-row append, opening the
// ordered view, moving to the end, positioned access as a grid does, locate and a filtered range.
#include "BenchmarkMain.h"
#include "core/Dlg.h"
#include "database/Schema.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include <unistd.h>

namespace {

constexpr int articleCount = 200000;
constexpr int articleTableId = 12;

QTemporaryDir &dataDirectory()
{
    static QTemporaryDir directory;
    return directory;
}

TDm_DBFuncties &module()
{
    static TDm_DBFuncties dbf = [] {
        TDm_DBFuncties::Startup startup;
        startup.dataDirectory = dataDirectory().path();
        TDm_DBFuncties result(startup);
        result.BuildCatalogue();
        return result;
    }();
    return dbf;
}

QString articleNumber(int i) { return QStringLiteral("ART-%1").arg(i * 7919 % 1000003, 7, 10, QLatin1Char('0')); }

// The field values of article i, by field position.
using ArticleValues = std::array<std::pair<int, QVariant>, 9>;

ArticleValues articleValues(int i)
{
    return {{{1, articleNumber(i)},
             {2, 1 + i % 12},
             {3, QStringLiteral("Artikel %1 sierheester").arg(i)},
             {5, 1.5 + i % 100},
             {6, 2.75 + i % 130},
             {7, i % 40},
             {9, 1 + i % 60},
             {12, QStringLiteral("H")},
             {21, QString::number(8710000000000LL + i)}}};
}

void appendArticle(Table &table, const ArticleValues &values)
{
    table.append();
    for (const auto &[field, value] : values)
        table.setValue(field, value);
    table.post();
}

void fillArticle(Table &table, int i) { appendArticle(table, articleValues(i)); }

// The shared 200,000-row register, made once.
const QString &registerFile()
{
    static const QString fileName = [] {
        Table table;
        module().OpenTable(table, articleTableId);
        table.transaction([&] {
            for (int i = 0; i < articleCount; ++i)
                fillArticle(table, i);
        });
        return table.tableName();
    }();
    return fileName;
}

// Opens the shared register in the order of an index.
void openRegister(Table &table, const QString &indexName)
{
    registerFile();
    table.setIndexName(indexName);
    module().OpenTable(table, articleTableId);
}

long residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

void BM_BulkAppendInOneTransaction(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Table table;
        module().OpenTable(table, 300 + articleTableId);  // a fresh working copy each round
        table.close();
        module().CreateTable(table, 300 + articleTableId);
        module().OpenTable(table, 300 + articleTableId);
        std::vector<ArticleValues> rows;
        rows.reserve(articleCount);
        for (int i = 0; i < articleCount; ++i)
            rows.push_back(articleValues(i));
        state.ResumeTiming();
        table.transaction([&] {
            for (const ArticleValues &row : rows)
                appendArticle(table, row);
        });
    }
    state.counters["rows"] = articleCount;
}
BENCHMARK(BM_BulkAppendInOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_AppendRowByRow(benchmark::State &state)
{
    Table table;
    module().OpenTable(table, 300 + articleTableId);
    int i = 0;
    for (auto _ : state)
        fillArticle(table, i++);  // each post is its own durable transaction
}
BENCHMARK(BM_AppendRowByRow)->Unit(benchmark::kMicrosecond)->Iterations(500);

void BM_OpenOrderedView(benchmark::State &state)
{
    registerFile();
    long memory = 0;
    for (auto _ : state) {
        const long before = residentKb();
        Table table;
        table.setIndexName(QStringLiteral("ArtikelNummer"));
        module().OpenTable(table, articleTableId);
        benchmark::DoNotOptimize(table.recordCount());
        memory = residentKb() - before;
    }
    state.counters["view_kB"] = double(memory);
}
BENCHMARK(BM_OpenOrderedView)->Unit(benchmark::kMillisecond);

void BM_MoveToLast(benchmark::State &state)
{
    Table table;
    openRegister(table, QStringLiteral("ArtikelNummer"));
    for (auto _ : state) {
        table.first();
        table.last();
        benchmark::DoNotOptimize(table.value(1));
    }
}
BENCHMARK(BM_MoveToLast)->Unit(benchmark::kMicrosecond);

void BM_PositionedAccess(benchmark::State &state)
{
    Table table;
    openRegister(table, QStringLiteral("ArtikelNummer"));
    QRandomGenerator random(42);
    for (auto _ : state) {
        const int row = int(random.bounded(articleCount));
        benchmark::DoNotOptimize(table.valueAt(row, 3));  // a row the grid has not seen yet
    }
}
BENCHMARK(BM_PositionedAccess)->Unit(benchmark::kMicrosecond)->Iterations(1000);

void BM_LocateByArticleNumber(benchmark::State &state)
{
    Table table;
    openRegister(table, QStringLiteral("ArtikelNr"));
    QRandomGenerator random(7);
    for (auto _ : state) {
        const bool found = table.locate(QStringLiteral("Artikelnr"), {articleNumber(int(random.bounded(articleCount)))});
        if (!found)
            state.SkipWithError("article not found");
    }
}
BENCHMARK(BM_LocateByArticleNumber)->Unit(benchmark::kMicrosecond);

// The way an import finds an article: by the leading fields of the "ArtikelNr" index.
void BM_LocateByEanAndArticleNumber(benchmark::State &state)
{
    Table table;
    openRegister(table, QStringLiteral("ArtikelNr"));
    QRandomGenerator random(7);
    for (auto _ : state) {
        const int i = int(random.bounded(articleCount));
        const bool found = table.locate(QStringLiteral("EAN_Nummer;Artikelnr"),
                                        {QString::number(8710000000000LL + i), articleNumber(i)});
        if (!found)
            state.SkipWithError("article not found");
    }
}
BENCHMARK(BM_LocateByEanAndArticleNumber)->Unit(benchmark::kMicrosecond);

void BM_FilteredRange(benchmark::State &state)
{
    Table table;
    openRegister(table, QStringLiteral("ArtikelGroep"));
    for (auto _ : state) {
        table.setRange({10}, {14});
        table.setFilter(QStringLiteral("Verkoop > 100 and Voorraad < 20"));
        table.setFiltered(true);
        benchmark::DoNotOptimize(table.recordCount());
        table.setFiltered(false);
        table.cancelRange();
    }
}
BENCHMARK(BM_FilteredRange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv);
}
