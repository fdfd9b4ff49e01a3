// The grid model over an article register of 200,000 rows: what a view asks while it paints a
// page of 40 rows by 8 columns, on a page just shown, while scrolling page by page, and after
// jumping to a far place (the scroll bar dragged).
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableId.h"
#include "frame/data/TableModel.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int articleCount = 200000;
constexpr int pageRows = 40;

TDm_DBFuncties &module()
{
    static QTemporaryDir directory;
    static TDm_DBFuncties dbf = [] {
        TDm_DBFuncties::Startup startup;
        startup.dataDirectory = directory.path();
        TDm_DBFuncties result(startup);
        result.BuildCatalogue();
        return result;
    }();
    return dbf;
}

// The register, filled once, shown in the order of the description index.
Table &articles()
{
    static Table table;
    if (!table.isOpen()) {
        module().OpenTable(table, TableId::Articles);
        table.transaction([] {
            for (int i = 0; i < articleCount; ++i) {
                table.append();
                table.setValue(QStringLiteral("Artikelnr"), QStringLiteral("ART-%1").arg(i * 7919 % 1000003, 7, 10, QLatin1Char('0')));
                table.setValue(QStringLiteral("Eenheid"), 1 + i % 12);
                table.setValue(QStringLiteral("Omschrijving"), QStringLiteral("Artikel %1 sierheester").arg(i));
                table.setValue(QStringLiteral("Inkoop"), 1.5 + i % 100);
                table.setValue(QStringLiteral("Verkoop"), 2.75 + i % 130);
                table.setValue(QStringLiteral("Voorraad"), i % 40);
                table.setValue(QStringLiteral("LaatstePrWijziging"), QDate(2024, 1, 1).addDays(i % 700));
                table.setValue(QStringLiteral("BtwCode"), QStringLiteral("H"));
                table.post();
            }
        });
        table.setIndexName(QStringLiteral("Omschryving"));
        table.first();
    }
    return table;
}

TableModel &model()
{
    static TableModel tableModel(&articles());
    static const bool columns = [] {
        tableModel.setColumns({
            {QStringLiteral("Artikelnr"), 12, QStringLiteral("Artikelnr")},
            {QStringLiteral("Omschrijving"), 30, QStringLiteral("Omschrijving")},
            {QStringLiteral("Eenheid"), 5, QStringLiteral("Eh")},
            {QStringLiteral("Inkoop"), 10, QStringLiteral("Inkoop")},
            {QStringLiteral("Verkoop"), 10, QStringLiteral("Verkoop")},
            {QStringLiteral("Voorraad"), 8, QStringLiteral("Voorraad"), QStringLiteral("0.00;-0.00;#.##")},
            {QStringLiteral("LaatstePrWijziging"), 10, QStringLiteral("Gewijzigd")},
            {QStringLiteral("BtwCode"), 3, QStringLiteral("Btw")},
        });
        return true;
    }();
    (void)columns;
    return tableModel;
}

// What a view asks for every cell it paints.
void paintPage(TableModel &tableModel, int top, benchmark::State &state)
{
    for (int row = top; row < top + pageRows; ++row) {
        for (int column = 0; column < 8; ++column) {
            const QModelIndex index = tableModel.index(row, column);
            benchmark::DoNotOptimize(tableModel.data(index, Qt::DisplayRole));
            benchmark::DoNotOptimize(tableModel.data(index, Qt::TextAlignmentRole));
            benchmark::DoNotOptimize(tableModel.data(index, Qt::CheckStateRole));
        }
    }
    state.counters["cells"] = pageRows * 8;
}

void BM_PageShownAgain(benchmark::State &state)
{
    TableModel &tableModel = model();
    paintPage(tableModel, 100000, state);
    for (auto _ : state)
        paintPage(tableModel, 100000, state);
}
BENCHMARK(BM_PageShownAgain)->Unit(benchmark::kMicrosecond);

void BM_ScrollPageByPage(benchmark::State &state)
{
    TableModel &tableModel = model();
    int top = 0;
    for (auto _ : state) {
        paintPage(tableModel, top, state);
        top = (top + pageRows) % (articleCount - pageRows);
    }
}
BENCHMARK(BM_ScrollPageByPage)->Unit(benchmark::kMicrosecond);

void BM_JumpToAFarPage(benchmark::State &state)
{
    TableModel &tableModel = model();
    int top = 0;
    for (auto _ : state) {
        top = (top + 48611) % (articleCount - pageRows);
        paintPage(tableModel, top, state);
    }
}
BENCHMARK(BM_JumpToAFarPage)->Unit(benchmark::kMicrosecond);

// A posted edit lays the model out anew: the view's rows are counted again.
void BM_PostAndRowCount(benchmark::State &state)
{
    TableModel &tableModel = model();
    Table &table = articles();
    table.moveTo(5000);
    int stock = 0;
    for (auto _ : state) {
        table.edit();
        table.setValue(QStringLiteral("Voorraad"), ++stock % 50);
        table.post();
        benchmark::DoNotOptimize(tableModel.rowCount());
    }
}
BENCHMARK(BM_PostAndRowCount)->Unit(benchmark::kMillisecond);

// The user edits a row in the middle of the grid, posts it and the view paints its page again;
// the edit moves the row within the description order every other time.
void BM_PostAndRepaint(benchmark::State &state)
{
    TableModel &tableModel = model();
    Table &table = articles();
    table.moveTo(100000);
    int round = 0;
    for (auto _ : state) {
        table.edit();
        table.setValue(QStringLiteral("Voorraad"), ++round % 50);
        table.setValue(QStringLiteral("Omschrijving"), QStringLiteral("Artikel %1 sierheester").arg(round % 2 ? 100000 : 100003));
        table.post();
        paintPage(tableModel, std::max(0, table.row() - pageRows / 2), state);
    }
}
BENCHMARK(BM_PostAndRepaint)->Unit(benchmark::kMillisecond);

// The row of a record given by its key (a bookmark, a found record), far from the current row.
void BM_LocateRowOfKey(benchmark::State &state)
{
    Table &table = articles();
    std::vector<qint64> keys;
    for (int row = 7; row < articleCount; row += 9973) {
        table.moveTo(row);
        keys.push_back(table.bookmark());
    }
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.gotoBookmark(keys[next]));
        next = (next + 1) % keys.size();
    }
}
BENCHMARK(BM_LocateRowOfKey)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    model();
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    return 0;
}
