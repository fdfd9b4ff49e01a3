// An estimate at scale: a project of 20,000 work lines in 10 locations of 10 groups, with 40,000
// material details. Measures the project totals, deleting the whole project, and inserting 200
// norms with three material links each from the copy buffers.
#include "BenchmarkMain.h"
#include "EstimateScale.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableId.h"
#include "estimating/EstimateInsertion.h"
#include "estimating/TDm_Begroten.h"
#include "settings/TDm_System.h"
#include "support/Administration.h"
#include "support/CopyBuffers.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

void BM_BerekenProjectTotalen(benchmark::State &state)
{
    Estimate &e = scaleEstimate();
    e.module->goToProject(scaleProject());
    e.module->ZetLocatieModus(true);
    for (auto _ : state) {
        EstimateCalculation &calculation = e.module->calculation();
        calculation.surcharges = e.module->projectSurcharges();
        calculation.AanpasFactor = 1.0;
        e.system.clearVatBreakdown();
        e.module->BerekenProjectTotalen();
        benchmark::DoNotOptimize(calculation.Aanneemsom);
    }
}
BENCHMARK(BM_BerekenProjectTotalen)->Unit(benchmark::kMillisecond);

void BM_NormenInvoegen200(benchmark::State &state)
{
    Estimate &e = scaleEstimate();
    e.module->goToProject(scaleProject());
    e.module->ZetLocatieModus(true);
    EstimateInsertion insertion(*e.module);
    int group = 0;
    for (auto _ : state) {
        state.PauseTiming();
        e.fillNormBuffers();
        state.ResumeTiming();
        const EstimateInsertion::Result result = insertion.NormenInvoegen(1 + group % locationCount, 10 + 10 * (group % 3));
        ++group;
        if (!result.ok || result.werkIds.size() != insertedNorms)
            state.SkipWithError("insertion failed");
    }
}
BENCHMARK(BM_NormenInvoegen200)->Unit(benchmark::kMillisecond)->Iterations(5);

// Each round deletes a freshly written project; writing it is not measured.
void BM_VerwijderProject(benchmark::State &state)
{
    Estimate &e = scaleEstimate();
    for (auto _ : state) {
        state.PauseTiming();
        e.makeProject();
        state.ResumeTiming();
        if (e.module->VerwijderProject() != TDm_Begroten::ProjectWissen::Gewist)
            state.SkipWithError("delete failed");
    }
}
BENCHMARK(BM_VerwijderProject)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv);
}
