// Estimate printing: a quote of 1,000 work lines (about 40 pages) on the demo firm's stationery
// with logo and footer, from the table files to PDF; beside it LibreOffice converting an RTF of
// the same quote to PDF, the way a firm would otherwise produce it.
#include "BenchmarkMain.h"
#include "core/OutputFile.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableId.h"
#include "database/TableTransaction.h"
#include "documents/report/PageOutput.h"
#include "estimating/TDm_Begroten.h"
#include "estimating/print/DocumentDemo.h"
#include "estimating/print/EstimatePrint.h"
#include "settings/TDm_System.h"
#include "support/Administration.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int groupCount = 20;
constexpr int linesPerGroup = 50;

struct QuoteProject {
    QTemporaryDir directory;
    Administration administration{directory.path()};
    TDm_DBFuncties &dbf = administration.dbf;
    TDm_System &system = administration.system;
    std::unique_ptr<TDm_Begroten> module;

    QuoteProject()
    {
        system.wwTable_Btw.appendRecord({QStringLiteral("H"), QStringLiteral("Hoog"), 21.0, 0});
        system.wwTable_Btw.appendRecord({QStringLiteral("L"), QStringLiteral("Laag"), 9.0, 0});
        system.wwTable_System.edit();
        system.wwTable_System.setValue(QStringLiteral("Decimalen"), 2);
        system.wwTable_System.setValue(QStringLiteral("Bedrijf"), QStringLiteral("Groen & Grond Hoveniers B.V."));
        system.wwTable_System.post();
        Table postCalculation;
        dbf.OpenTable(postCalculation, TableId::PostCalcGroups);
        module = std::make_unique<TDm_Begroten>(dbf, system);
        Table &customers = module->wwTable_Klanten;
        customers.append();
        customers.setValue(QStringLiteral("Naam"), QStringLiteral("Gemeente Zeist"));
        customers.setValue(QStringLiteral("Zoekcode"), QStringLiteral("ZEIST"));
        customers.setValue(QStringLiteral("Adres"), QStringLiteral("Het Rond 1"));
        customers.setValue(QStringLiteral("Postcode"), QStringLiteral("3701 HS"));
        customers.setValue(QStringLiteral("Plaats"), QStringLiteral("Zeist"));
        customers.setValue(QStringLiteral("Landcode"), QStringLiteral("NL"));
        customers.post();
        const qint64 customer = customers.value(QStringLiteral("AdresId")).toLongLong();
        makeProject(customer);
        DocumentDemo::install(system, *module, directory.path());
        module->refreshViews();
        module->goToProjectNumber(QStringLiteral("2026-040"));
    }

    void makeProject(qint64 customer)
    {
        Table projects, wages, groups, lines;
        dbf.OpenTable(projects, TableId::Projects);
        dbf.OpenTable(wages, TableId::WageRates);
        dbf.OpenTable(groups, TableId::ProjectGroups);
        dbf.OpenTable(lines, TableId::WorkLines);
        TableTransaction::run({&projects, &wages, &groups, &lines}, [&] {
            projects.append();
            projects.setValue(QStringLiteral("AdresId"), customer);
            projects.setValue(QStringLiteral("Projectnummer"), QStringLiteral("2026-040"));
            projects.setValue(QStringLiteral("Omschrijving"), QStringLiteral("Herinrichting Slotpark"));
            projects.setValue(QStringLiteral("Locatie"), false);
            projects.setValue(QStringLiteral("OpslagMateriaal"), 12.0);
            projects.setValue(QStringLiteral("OpslagAK"), 9.0);
            projects.post();
            const qint64 projectId = projects.value(QStringLiteral("ProjectId")).toLongLong();
            wages.appendRecord({QVariant(), projectId, QStringLiteral("Hovenier"), 48.5});
            const qint64 wage = wages.value(QStringLiteral("LoonId")).toLongLong();
            int line = 0;
            for (int g = 0; g < groupCount; ++g) {
                groups.appendRecord({QVariant(), customer, projectId, (g + 1) * 10, 0});
                const qint64 group = groups.value(0).toLongLong();
                for (int i = 0; i < linesPerGroup; ++i, ++line) {
                    lines.append();
                    lines.setValue(QStringLiteral("AdresId"), customer);
                    lines.setValue(QStringLiteral("ProjectId"), projectId);
                    lines.setValue(QStringLiteral("ProGrpId"), group);
                    lines.setValue(QStringLiteral("Volgnummer"), i + 1);
                    lines.setValue(QStringLiteral("Omschrijving"),
                                   QStringLiteral("Bestrating herstraten in keperverband, vak %1, inclusief opnemen, "
                                                  "zandbed afrijen en invegen")
                                       .arg(line));
                    lines.setValue(QStringLiteral("Aantal"), 1.0 + line % 50);
                    lines.setValue(QStringLiteral("Uurloon"), wage);
                    lines.setValue(QStringLiteral("Norm"), 0.05 * (line % 20));
                    lines.setValue(QStringLiteral("Materiaal"), 2.5 + line % 30);
                    lines.setValue(QStringLiteral("StelPost"), line % 97 == 0);
                    lines.setValue(QStringLiteral("BtwLoon"), QStringLiteral("H"));
                    lines.setValue(QStringLiteral("BtwMateriaal"), line % 3 == 0 ? QStringLiteral("L") : QStringLiteral("H"));
                    lines.setValue(QStringLiteral("BtwMaterieel"), QStringLiteral("H"));
                    lines.setValue(QStringLiteral("BtwDerden"), QStringLiteral("H"));
                    lines.post();
                }
            }
        });
    }

    EstimatePrintOptions quote() const
    {
        EstimatePrintOptions options;
        options.document = EstimateDocument::Offerte;
        options.amounts = EstimatePrintOptions::defaultAmounts(options.document);
        options.logo = true;
        return options;
    }
};

QuoteProject &project()
{
    static QuoteProject instance;
    return instance;
}

QString rtfText(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            out += QLatin1Char('\\') + c;
        else if (c.unicode() > 127)
            out += QStringLiteral("\\u%1?").arg(int(c.unicode()));
        else
            out += c;
    }
    return out;
}

// The same quote as one RTF document: letterhead, groups, lines on tab stops, subtotals,
// totals and the footer with page numbers.
QByteArray quoteRtf(const EstimateSheet &sheet)
{
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\paperw11906\\paperh16838\\margl1134\\margr850"
                                 "\\margt850\\margb1134\\f0\\fs20"
                                 "{\\footer\\pard\\qc\\fs16 Groen & Grond Hoveniers B.V. - pagina {\\field{\\*\\fldinst PAGE}} van "
                                 "{\\field{\\*\\fldinst NUMPAGES}}\\par}"
                                 "\\pard\\qr{\\b\\fs30 Groen & Grond Hoveniers}\\par Kwekerijweg 12\\par 3721 AB Bilthoven\\par\\pard\\par "
                                 "Gemeente Zeist\\par Het Rond 1\\par 3701 HS Zeist\\par\\par {\\b Offerte 2026-040}\\par\\par ");
    const QString stops = QStringLiteral("\\pard\\tqr\\tx1000\\tx1200\\tx1900\\tqr\\tx9300\\li1900\\fi-1900 ");
    for (const EstimateSheet::Location &location : sheet.locationList) {
        for (const EstimateSheet::Group &group : location.groups) {
            rtf += stops + QStringLiteral("\\tab\\tab\\tab{\\b ") + rtfText(group.name) + QStringLiteral("}\\par ");
            for (const EstimateSheet::Line &line : group.lines)
                rtf += stops + QStringLiteral("\\tab ") + QString::number(line.quantity) + QStringLiteral("\\tab ") + line.unit
                       + QStringLiteral("\\tab ") + rtfText(line.description) + QStringLiteral("\\tab ")
                       + QString::number(line.totals.Totaal, 'f', 2) + QStringLiteral("\\par ");
            rtf += stops + QStringLiteral("\\tab\\tab\\tab Subtotaal\\tab ") + QString::number(group.totals.Totaal, 'f', 2)
                   + QStringLiteral("\\par\\par ");
        }
    }
    rtf += stops + QStringLiteral("\\tab\\tab\\tab{\\b Totaal excl. BTW}\\tab ") + QString::number(sheet.estimate.Totaal, 'f', 2)
           + QStringLiteral("\\par}");
    return rtf.toLatin1();
}

void BM_QuoteToPdf(benchmark::State &state)
{
    QuoteProject &quote = project();
    const QString pdf = quote.directory.filePath(QStringLiteral("offerte.pdf"));
    int pages = 0;
    for (auto _ : state) {
        EstimatePrint print(*quote.module, quote.quote());
        const std::optional<report::PageModel> model = print.build(QMarginsF(4, 4, 4, 4));
        if (!model || !report::PageOutput::writePdf(*model, pdf)) {
            state.SkipWithError("quote not written");
            return;
        }
        pages = model->pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["lines"] = groupCount * linesPerGroup;
    state.counters["pdf_kB"] = QFileInfo(pdf).size() / 1024.0;
}
BENCHMARK(BM_QuoteToPdf)->Unit(benchmark::kMillisecond);

// The parts: pricing the project from the table files, and pricing with the layout.
void BM_QuotePricing(benchmark::State &state)
{
    QuoteProject &quote = project();
    for (auto _ : state) {
        EstimatePrint print(*quote.module, quote.quote());
        benchmark::DoNotOptimize(print.sheet().estimate.Totaal);
    }
}
BENCHMARK(BM_QuotePricing)->Unit(benchmark::kMillisecond);

void BM_QuoteLayout(benchmark::State &state)
{
    QuoteProject &quote = project();
    for (auto _ : state) {
        EstimatePrint print(*quote.module, quote.quote());
        const std::optional<report::PageModel> model = print.build(QMarginsF(4, 4, 4, 4));
        benchmark::DoNotOptimize(model->pageCount());
    }
}
BENCHMARK(BM_QuoteLayout)->Unit(benchmark::kMillisecond);

void BM_LibreOfficeRtfToPdf(benchmark::State &state)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        state.SkipWithError("LibreOffice (soffice) is not installed");
        return;
    }
    QuoteProject &quote = project();
    EstimatePrint print(*quote.module, quote.quote());
    QTemporaryDir out;
    const QString rtf = out.filePath(QStringLiteral("offerte.rtf"));
    QString problem;
    if (!OutputFile::writeFile(rtf, quoteRtf(print.sheet()), &problem)) {
        state.SkipWithError("RTF not written");
        return;
    }
    const QString profile = QStringLiteral("-env:UserInstallation=file://") + out.filePath(QStringLiteral("profile"));
    for (auto _ : state) {
        QProcess process;
        process.start(soffice, {profile, QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                                QStringLiteral("--outdir"), out.path(), rtf});
        if (!process.waitForFinished(300000) || !QFileInfo::exists(out.filePath(QStringLiteral("offerte.pdf")))) {
            state.SkipWithError("LibreOffice did not convert the quote");
            return;
        }
    }
}
BENCHMARK(BM_LibreOfficeRtfToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QGuiApplication>(argc, argv);
}
