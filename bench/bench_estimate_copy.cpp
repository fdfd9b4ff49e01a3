// Copying a project of 20,000 work lines with 40,000 material details through the clipboard
// tables and pasting it under the customer; its planning and Rijksformat exports and the
// update of its material prices.
#include "BenchmarkMain.h"
#include "EstimateScale.h"
#include "estimating/EstimateCopy.h"
#include "estimating/EstimateExports.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

void BM_ProjectKopierenEnPlakken(benchmark::State &state)
{
    Estimate &e = scaleEstimate();
    for (auto _ : state) {
        e.module->goToProject(scaleProject());
        EstimateCopy copy(*e.module);
        copy.copyProject();
        const qint64 pasted = copy.pasteProject();
        state.PauseTiming();
        if (pasted == 0)
            state.SkipWithError("paste failed");
        e.module->goToProject(pasted);
        e.module->VerwijderProject();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProjectKopierenEnPlakken)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ExportPlanningKort(benchmark::State &state)
{
    Estimate &e = scaleEstimate();
    e.module->goToProject(scaleProject());
    QString problem;
    for (auto _ : state)
        benchmark::DoNotOptimize(EstimateExports::exportPlanning(*e.module, EstimateExports::PlanningForm::Short,
                                                                 e.directory.path(), &problem));
}
BENCHMARK(BM_ExportPlanningKort)->Unit(benchmark::kMillisecond);

void BM_ExportRijksformat(benchmark::State &state)
{
    Estimate &e = scaleEstimate();
    e.module->goToProject(scaleProject());
    QString problem;
    for (auto _ : state)
        benchmark::DoNotOptimize(EstimateExports::exportRijksformat(*e.module, e.directory.path(), &problem));
}
BENCHMARK(BM_ExportRijksformat)->Unit(benchmark::kMillisecond);

void BM_UpdatePrijzen(benchmark::State &state)
{
    Estimate &e = scaleEstimate();
    e.module->goToProject(scaleProject());
    QString problem;
    for (auto _ : state)
        benchmark::DoNotOptimize(EstimateExports::updatePrices(*e.module, &problem));
}
BENCHMARK(BM_UpdatePrijzen)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv) { return runBenchmarks<QCoreApplication>(argc, argv); }
