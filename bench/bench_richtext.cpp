// Rich text: a long RTF document read, laid out over pages and written as PDF.
#include "BenchmarkMain.h"
#include "documents/report/PageOutput.h"
#include "documents/report/ReportEngine.h"
#include "documents/report/RichTextBuffer.h"
#include "documents/rtf/RtfReader.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextDocument>

using namespace report;

namespace {

constexpr int paragraphCount = 20000;

// Short paragraphs as a long quote text has them; every tenth one a list item.
QByteArray longRtf()
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\fs20\n";
    for (int i = 0; i < paragraphCount; ++i) {
        if (i % 10 == 0)
            rtf += "\\pard\\li720\\fi-360{\\listtext " + QByteArray::number(i / 10 + 1) + ".\\tab}";
        else
            rtf += "\\pard ";
        rtf += "Regel " + QByteArray::number(i) + " van de offertetekst, bestrating en beplanting\\par\n";
    }
    return rtf + "}";
}

PageModel layOut(const RichTextBuffer &buffer)
{
    PageSetup setup;
    setup.margins = QMarginsF(20, 20, 20, 20);
    ReportEngine engine(setup);
    return engine.run([&buffer](ReportEngine &page) {
        page.printText(buffer, page.leftMargin(), page.rightEdge());
    });
}

void BM_LongRtfToPdf(benchmark::State &state)
{
    const QByteArray rtf = longRtf();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lang.pdf"));
    int pages = 0;
    for (auto _ : state) {
        QTextDocument document;
        RtfReader::read(rtf, &document);
        const RichTextBuffer buffer = RichTextBuffer::fromDocument(document);
        const PageModel model = layOut(buffer);
        pages = model.pageCount();
        if (!PageOutput::writePdf(model, path))
            state.SkipWithError("PDF not written");
    }
    state.counters["pages"] = pages;
    state.SetItemsProcessed(state.iterations() * paragraphCount);
}
BENCHMARK(BM_LongRtfToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LongRtfLayout(benchmark::State &state)
{
    QTextDocument document;
    RtfReader::read(longRtf(), &document);
    const RichTextBuffer buffer = RichTextBuffer::fromDocument(document);
    for (auto _ : state)
        benchmark::DoNotOptimize(layOut(buffer).pageCount());
    state.SetItemsProcessed(state.iterations() * paragraphCount);
}
BENCHMARK(BM_LongRtfLayout)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QGuiApplication>(argc, argv);
}
