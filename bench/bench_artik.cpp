// The article register at 200,000 articles in 20 groups: opening the data module, switching
// groups, a search over all articles, and the bulk price change of every article; then the
// same through the window "Materialen" (offscreen), painted as the user would see it.
#include "BenchmarkMain.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "frame/ShowModal.h"
#include "frame/UserSettings.h"
#include "frame/data/DbTreeView.h"
#include "frame/data/LocateDialog.h"
#include "registers/artik/TDm_Artik.h"
#include "registers/artik/window/TForm_Artikel.h"
#include "settings/TDm_System.h"
#include "support/Administration.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int articleCount = 200000;
constexpr int groupCount = 20;

struct Register {
    QTemporaryDir directory;
    Administration administration{directory.path()};
    TDm_DBFuncties &dbf = administration.dbf;
    TDm_System &system = administration.system;

    Register()
    {
        TDm_Artik artik(dbf, system);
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
        TDm_Artik artik(r.dbf, r.system);
        benchmark::DoNotOptimize(artik.wwTable_Artikel.recordCount());
    }
}
BENCHMARK(BM_OpenModule)->Unit(benchmark::kMillisecond);

void BM_SwitchGroup(benchmark::State &state)
{
    Register &r = data();
    TDm_Artik artik(r.dbf, r.system);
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
    TDm_Artik artik(r.dbf, r.system);
    FindOptions options;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            artik.wwTable_ArtHulp.findRow(QStringLiteral("OmschrijvingLang"), QStringLiteral("199999 sier"), options, 0));
}
BENCHMARK(BM_SearchAllArticles)->Unit(benchmark::kMillisecond);

void BM_BulkPriceChangeAll(benchmark::State &state)
{
    Register &r = data();
    TDm_Artik artik(r.dbf, r.system);
    PriceChangeOptions options;
    options.allGroups = true;
    options.automaticSales = true;
    options.purchasePercentage = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(artik.changePrices(options));
}
BENCHMARK(BM_BulkPriceChangeAll)->Unit(benchmark::kMillisecond)->Iterations(2);

// ---- The window ---------------------------------------------------------------

struct Window {
    UserSettings settings;
    TForm_Artikel form;

    explicit Window(Register &r)
        : settings(QDir(r.directory.path()).filePath(QStringLiteral("Pendrako.ini"))), form(r.dbf, r.system)
    {
        form.setUserSettings(&settings);
        form.show();
        QApplication::setActiveWindow(&form);
        QApplication::processEvents();
    }
};

void BM_WindowOpen(benchmark::State &state)
{
    Register &r = data();
    for (auto _ : state) {
        Window window(r);
        benchmark::DoNotOptimize(window.form.wwDBGrid);
    }
}
BENCHMARK(BM_WindowOpen)->Unit(benchmark::kMillisecond);

void BM_WindowSwitchGroup(benchmark::State &state)
{
    Register &r = data();
    Window window(r);
    const QAbstractItemModel *tree = window.form.fcDBTreeView->model();
    int group = 0;
    for (auto _ : state) {
        window.form.fcDBTreeView->setCurrentIndex(tree->index(++group % groupCount, 0));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_WindowSwitchGroup)->Unit(benchmark::kMillisecond);

// From the tree, through the locate dialog: the article is found among all articles and its
// group and row are shown.
void BM_WindowSearchAllArticles(benchmark::State &state)
{
    Register &r = data();
    Window window(r);
    window.form.fcDBTreeView->setFocus();
    window.form.search().settings().field = QStringLiteral("OmschrijvingLang");
    const ScopedModalHandler modal([](QDialog *dialog) {
        if (auto *locate = qobject_cast<LocateDialog *>(dialog)) {
            locate->textEdit()->setText(QStringLiteral("199999 sier"));
            locate->findFirst();
        }
        return int(QDialog::Accepted);
    });
    for (auto _ : state) {
        window.form.artik().wwTable_ArtGroep.first();
        window.form.Action_StartZoek->trigger();
        QApplication::processEvents();
    }
    if (window.form.artik().wwTable_Artikel.value(QStringLiteral("OmschrijvingLang")).toString()
        != QStringLiteral("Artikel 199999 sierheester"))
        state.SkipWithError("the article was not shown");
}
BENCHMARK(BM_WindowSearchAllArticles)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv);
}
