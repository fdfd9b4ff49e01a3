// The "Voorcalculatie" window on the estimate at scale (20,000 work lines, 100 location groups of
// 200 lines): opening it on the project with the tree and the first group's grid painted, moving
// between groups, and the footer sums after a line is posted. Offscreen.
#include "BenchmarkMain.h"
#include "EstimateScale.h"
#include "estimating/window/TForm_Begroting.h"
#include "frame/data/DbGrid.h"
#include "frame/data/DbTreeView.h"
#include "frame/data/TreeModel.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

Estimate &data()
{
    static Estimate instance;
    static const bool made = [] {
        instance.makeProject();
        instance.module.reset();  // the window opens the module itself
        return true;
    }();
    (void)made;
    return instance;
}

// Shows the first location group of the big project, as a click on its node does.
QVariantList firstGroupPath(TForm_Begroting &window)
{
    TDm_Begroten &module = window.begroten();
    module.goToProjectNumber(QStringLiteral("GROOT"));
    return {module.wwTable_Klanten.value(QStringLiteral("AdresId")), module.wwTable_Project.value(QStringLiteral("ProjectId"))};
}

void show(TForm_Begroting &window)
{
    window.resize(1180, 720);
    window.show();
}

void choose(TForm_Begroting &window, const QVariantList &path)
{
    DbTreeView *tree = window.fcDBTreeView;
    const QModelIndex index = tree->treeModel()->find(path);
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        tree->expand(parent);
    tree->setCurrentIndex(index);
}

// The keys of the groups of the project's first two locations.
QList<QVariantList> groupPaths(TForm_Begroting &window)
{
    QList<QVariantList> paths;
    TDm_Begroten &module = window.begroten();
    const QVariantList project = firstGroupPath(window);
    for (int location = 0; location < 2; ++location) {
        module.wwTable_ProLoc.moveTo(location);
        const QVariant proLocId = module.wwTable_ProLoc.value(QStringLiteral("ProLocId"));
        for (int group = 0; group < module.wwTable_LocGrp.recordCount(); ++group)
            paths << (project + QVariantList{proLocId, module.wwTable_LocGrp.valueAt(group, 0)});
    }
    return paths;
}

void BM_OpenWindowOnProject(benchmark::State &state)
{
    Estimate &e = data();
    for (auto _ : state) {
        TForm_Begroting window(e.dbf, e.system);
        show(window);
        const QVariantList project = firstGroupPath(window);
        TDm_Begroten &module = window.begroten();
        choose(window, project + QVariantList{module.wwTable_ProLoc.value(QStringLiteral("ProLocId")),
                                              module.wwTable_LocGrp.value(QStringLiteral("LocGrpId"))});
        benchmark::DoNotOptimize(window.grab());
        if (window.wwDBGrid->model()->rowCount() != 200)
            state.SkipWithError("first group not shown");
    }
}
BENCHMARK(BM_OpenWindowOnProject)->Unit(benchmark::kMillisecond);

void BM_MoveBetweenGroups(benchmark::State &state)
{
    Estimate &e = data();
    TForm_Begroting window(e.dbf, e.system);
    show(window);
    const QList<QVariantList> paths = groupPaths(window);
    int next = 0;
    for (auto _ : state) {
        choose(window, paths[next++ % paths.size()]);
        benchmark::DoNotOptimize(window.wwDBGrid->grab());
    }
}
BENCHMARK(BM_MoveBetweenGroups)->Unit(benchmark::kMillisecond);

void BM_FooterAfterPost(benchmark::State &state)
{
    Estimate &e = data();
    TForm_Begroting window(e.dbf, e.system);
    show(window);
    choose(window, groupPaths(window).value(3));
    Table &lines = window.begroten().wwTable_ProWerk;
    int round = 0;
    for (auto _ : state) {
        lines.moveTo(round % 50);
        lines.edit();
        lines.setValue(QStringLiteral("Aantal"), 1.0 + round++ % 7);
        lines.post();
        benchmark::DoNotOptimize(window.wwDBGrid->footerText(QStringLiteral("Totaal")));
    }
}
BENCHMARK(BM_FooterAfterPost)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv);
}
