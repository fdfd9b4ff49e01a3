// Report engine: laying out and writing a long list.
#include "BenchmarkMain.h"
#include "documents/report/PageOutput.h"
#include "documents/report/ReportEngine.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

using namespace report;

namespace {

constexpr int rowCount = 2500;

// A4 portrait; a 15 mm page header and a 5 mm footer leave room for 50 rows of 5 mm a page.
PageSetup listSetup()
{
    PageSetup setup;
    setup.margins = QMarginsF(10, 10, 10, 15);
    setup.jobTitle = QStringLiteral("Overzicht artikelen");
    return setup;
}

void addHeaderAndFooter(ReportEngine &engine)
{
    engine.setPageHeader(
        [](ReportEngine &r) {
            const double w = r.printableWidth();
            r.setFontSize(w * 0.07);
            r.setBold(true);
            r.printAt(r.leftMargin() + w / 2, QStringLiteral("Overzicht artikelen"), TextAlign::Centre);
            r.newLine();
            r.setBold(false);
            r.setFontSize(w * 0.045);
            r.clearTabs();
            for (double fraction : {0.1, 0.4, 0.1, 0.1, 0.15, 0.15})
                r.addTab(fraction * w, TextAlign::Centre, 4, allBoxLines, 10);
            r.println(QStringLiteral("\tCode\tOmschrijving\tEenheid\tAantal\tPrijs\tBedrag"));
        },
        15);
    engine.setPageFooter(
        [](ReportEngine &r) {
            r.setFontSize(r.printableWidth() * 0.04);
            r.printAt(r.leftMargin(), QStringLiteral("Printdatum: 14/02/2026 10:12:00"));
            r.printAt(r.rightEdge(),
                      QStringLiteral("Pagina: %1 van %2").arg(r.pageNumber()).arg(r.totalPages()),
                      TextAlign::Right);
        },
        5);
}

void printList(ReportEngine &r)
{
    const double w = r.printableWidth();
    r.setFontSize(10);
    r.clearTabs();
    r.addTab(0.1 * w, TextAlign::Left, 4);
    r.addTab(0.4 * w, TextAlign::Left, 4);
    r.addTab(0.1 * w, TextAlign::Left);
    r.addTab(0.1 * w, TextAlign::Right);
    r.addTab(0.15 * w, TextAlign::Right);
    r.addTab(0.15 * w, TextAlign::Right, 4);
    for (int i = 0; i < rowCount; ++i) {
        r.band(5, [&] {
            r.println(QStringLiteral("\tA%1\tBetontegel 30x30x4,5 grijs, partij %2\tm2\t%3\t%4\t%5")
                          .arg(i, 6, 10, QLatin1Char('0'))
                          .arg(i % 97)
                          .arg(i % 40 + 1)
                          .arg(QStringLiteral("12,35"))
                          .arg(QStringLiteral("1.234,50")));
        });
    }
}

void BM_LayoutList(benchmark::State &state)
{
    ReportEngine engine(listSetup());
    addHeaderAndFooter(engine);
    int pages = 0;
    for (auto _ : state) {
        const PageModel model = engine.run(printList);
        pages = model.pageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
    state.counters["passes"] = engine.passes();
    state.SetItemsProcessed(state.iterations() * rowCount);
}
BENCHMARK(BM_LayoutList)->Unit(benchmark::kMillisecond);

void BM_WritePdf(benchmark::State &state)
{
    ReportEngine engine(listSetup());
    addHeaderAndFooter(engine);
    const PageModel model = engine.run(printList);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lijst.pdf"));
    for (auto _ : state) {
        if (!PageOutput::writePdf(model, path))
            state.SkipWithError("PDF not written");
    }
    state.counters["pages"] = model.pageCount();
}
BENCHMARK(BM_WritePdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QGuiApplication>(argc, argv);
}
