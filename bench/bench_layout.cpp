// Document layout: a quote of 1,000 work lines on the firm's stationery (letterhead, following
// pages, footer, transport, logo), laid out and written as PDF.
#include "BenchmarkMain.h"
#include "documents/layout/DocumentLayout.h"
#include "documents/layout/MemoText.h"
#include "documents/layout/PrintOperations.h"
#include "documents/report/PageOutput.h"
#include "documents/report/ReportEngine.h"
#include "documents/report/RichTextBuffer.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

using namespace layout;
using namespace report;

namespace {

constexpr int lineCount = 1000;
constexpr int linesPerGroup = 10;

QString fixture(const QString &name)
{
    return QDir(QStringLiteral(WENDOLIN_FIXTURES "/layout")).filePath(name);
}

// Peak resident memory of the process so far, in MB (VmHWM).
double peakMemoryMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

PlaceholderValues customer()
{
    PlaceholderValues values;
    values.name = QStringLiteral("Van den Berg Tuinen B.V.");
    values.contact = QStringLiteral("K. van den Berg");
    values.address = QStringLiteral("Dorpsstraat 1");
    values.postcode = QStringLiteral("3512 AB");
    values.place = QStringLiteral("Utrecht");
    values.countryCode = QStringLiteral("NL");
    values.projectNumber = QStringLiteral("2026-014");
    values.description = QStringLiteral("Aanleg bedrijfstuin");
    values.date = QDate(2026, 2, 14);
    return values;
}

class QuoteRun {
public:
    explicit QuoteRun(const QString &logo)
    {
        LayoutSettings settings;
        settings.layoutFile = fixture(QStringLiteral("offerte.rtf"));
        settings.footerFile = fixture(QStringLiteral("offertevoet.rtf"));
        settings.margins = QMarginsF(20, 15, 10, 15);
        settings.firmPlace = QStringLiteral("Amersfoort");
        settings.logo = LogoSettings{logo, 160, 30, 40, 0};
        m_layout = std::make_unique<DocumentLayout>(settings, customer());
        m_layout->setOpeningText(MemoText::toBuffer(QStringLiteral(
            "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Geachte [CONTACT],\\par Hierbij bieden wij u aan:\\par}")));
        m_ready = m_layout->prepare();
    }

    bool ready() const { return m_ready; }

    PageModel run()
    {
        PageSetup base;
        base.unprintable = QMarginsF(4.2, 4.2, 4.2, 4.2);
        ReportEngine engine(m_layout->pageSetup(base));
        m_layout->install(engine);
        PageModel model = engine.run([this](ReportEngine &r) { body(r); });
        m_passes = engine.passes();
        return model;
    }

    int passes() const { return m_passes; }

private:
    // The quote's lines in groups of ten with a subtotal: quantity, unit, a description block
    // of two lines kept on one page, unit price and line total on the block's last line.
    void body(ReportEngine &r)
    {
        const double w = r.printableWidth();
        const double left = r.leftMargin();
        m_layout->applyBodyFont(r);
        r.clearTabs();
        r.addTab(0.10 * w, TextAlign::Right);
        r.addTab(0.05 * w, TextAlign::Left, 5);
        r.addTab(0.60 * w, TextAlign::Left);
        r.addTab(0.12 * w, TextAlign::Right);
        r.addTab(0.13 * w, TextAlign::Right);
        double total = 0;
        double groupTotal = 0;
        for (int i = 1; i <= lineCount; ++i) {
            if (i % linesPerGroup == 1) {
                r.setBold(true);
                r.println(QStringLiteral("\t\t\tGroep %1").arg(i / linesPerGroup + 1));
                r.setBold(false);
            }
            const double quantity = i % 9 + 1;
            const double amount = quantity * 42.35;
            const RichTextBuffer description = RichTextBuffer::fromPlainText(
                QStringLiteral("Bestrating gebakken klinkers waalformaat in keperverband, vak %1, "
                               "met zandbed").arg(i));
            TextFlow flow = r.layoutText(description, left + 0.15 * w, left + 0.75 * w);
            if (r.linesLeft() < flow.lineCount())
                r.newPage();
            r.print(QStringLiteral("\t%1\tm2").arg(quantity));
            const double top = r.lineTop();
            r.printText(flow);
            // The amounts go on the block's last line.
            r.setLineTop(std::max(top, r.lineTop() - r.lineHeight()));
            r.println(QStringLiteral("\t\t\t\t42,35\t") + TransportAmount::amountText(amount));
            m_layout->transport().add(amount);
            total += amount;
            groupTotal += amount;
            if (i % linesPerGroup == 0) {
                PrintOperations::OnderStreep(r, QStringLiteral("\t\t\t\t"));
                r.println(QStringLiteral("\t\t\tSubtotaal\t\t") + TransportAmount::amountText(groupTotal));
                r.newLine();
                groupTotal = 0;
            }
        }
        r.newLine();
        PrintOperations::OnderStreep(r, QStringLiteral("\t\t\t\t"));
        r.println(QStringLiteral("\t\t\tTotaal excl. BTW\t\t") + TransportAmount::amountText(total));
        PrintOperations::DubbelStreep(r, QStringLiteral("\t\t\t\t"));
        m_layout->transport().setTotalsPrinted(true);
        m_layout->printClosingText(r, RichTextBuffer::fromPlainText(QStringLiteral("Met vriendelijke groet,")));
    }

    std::unique_ptr<DocumentLayout> m_layout;
    bool m_ready = false;
    int m_passes = 0;
};

QString writeLogo(const QTemporaryDir &dir)
{
    QImage image(600, 200, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = dir.filePath(QStringLiteral("logo.bmp"));
    image.save(path);
    return path;
}

void BM_QuoteWithLayoutToPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    QuoteRun quote(writeLogo(dir));
    if (!quote.ready()) {
        state.SkipWithError("layout files not read");
        return;
    }
    const QString pdf = dir.filePath(QStringLiteral("offerte.pdf"));
    int pages = 0;
    for (auto _ : state) {
        const PageModel model = quote.run();
        pages = model.pageCount();
        if (!PageOutput::writePdf(model, pdf))
            state.SkipWithError("PDF not written");
    }
    state.counters["pages"] = pages;
    state.counters["passes"] = quote.passes();
    state.counters["pdf_kB"] = QFileInfo(pdf).size() / 1024.0;
    state.counters["peak_MB"] = peakMemoryMb();
}
BENCHMARK(BM_QuoteWithLayoutToPdf)->Unit(benchmark::kMillisecond);

void BM_QuoteWithLayoutLayoutOnly(benchmark::State &state)
{
    QTemporaryDir dir;
    QuoteRun quote(writeLogo(dir));
    if (!quote.ready()) {
        state.SkipWithError("layout files not read");
        return;
    }
    int pages = 0;
    for (auto _ : state) {
        const PageModel model = quote.run();
        pages = model.pageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_QuoteWithLayoutLayoutOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QGuiApplication>(argc, argv);
}
