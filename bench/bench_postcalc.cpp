// Post-calculation at scale: booking an entry batch of 10,000 rows (one transaction, groups
// found or made, stock lowered), and opening the post-calculation window on a project whose
// group holds 50,000 lines (module, tree, grid and footer).
#include "BenchmarkMain.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableId.h"
#include "database/TableTransaction.h"
#include "postcalc/PostcalcReport.h"
#include "postcalc/TDm_Nacalc.h"
#include "postcalc/window/TForm_Nacalculatie.h"
#include "frame/data/DbGrid.h"
#include "frame/data/DbTreeView.h"
#include "frame/data/TreeModel.h"
#include "frame/UserSettings.h"
#include "settings/TDm_System.h"
#include "support/Administration.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int batchRows = 10000;
constexpr int bigGroupLines = 50000;
constexpr int employees = 20;
constexpr int workGroups = 15;
constexpr int articles = 200;

qint64 append(Table &table, const QList<QPair<const char *, QVariant>> &fields)
{
    table.append();
    for (const auto &[name, value] : fields)
        table.setValue(QLatin1String(name), value);
    table.post();
    return table.value(0).toLongLong();
}

struct Firm {
    QTemporaryDir directory;
    Administration administration{directory.path()};
    TDm_DBFuncties &dbf = administration.dbf;
    TDm_System &system = administration.system;
    QList<qint64> staff, groups, stock;
    qint64 customer = 0, project = 0, bigProject = 0, supplier = 0;

    Firm()
    {
        system.wwTable_Btw.appendRecord({QStringLiteral("H"), QStringLiteral("Hoog"), 21.0, 0});
        { TDm_Nacalc module(dbf, system); }
        Table werkn, lever, adres, projects, groupNumber, artik;
        dbf.OpenTable(werkn, TableId::Employees);
        dbf.OpenTable(lever, TableId::Suppliers);
        dbf.OpenTable(adres, TableId::Customers);
        dbf.OpenTable(projects, TableId::Projects);
        dbf.OpenTable(groupNumber, TableId::WorkGroups);
        dbf.OpenTable(artik, TableId::Articles);
        for (int i = 0; i < employees; ++i)
            staff << append(werkn, {{"Naam", QStringLiteral("Medewerker %1").arg(i)}, {"Loonkosten", 35.0}, {"UurTarief", 48.5}});
        supplier = append(lever, {{"Naam", "Groothandel"}, {"RelatieCode", 1}});
        customer = append(adres, {{"Naam", "Gemeente Zeist"}, {"Zoekcode", "ZEIST"}});
        const QList<QPair<const char *, QVariant>> vat{{"BtwId", "H"}, {"BtwIdMa", "H"}, {"BtwIdMe", "H"}, {"BtwIdDe", "H"}};
        project = append(projects, QList<QPair<const char *, QVariant>>{{"AdresId", customer}, {"Projectnummer", "P1"},
                                                                        {"Omschrijving", "Parken"}} + vat);
        bigProject = append(projects, QList<QPair<const char *, QVariant>>{{"AdresId", customer}, {"Projectnummer", "P2"},
                                                                           {"Omschrijving", "Groot"}} + vat);
        for (int i = 0; i < workGroups; ++i)
            groups << append(groupNumber, {{"GroepNummer", 10 * (i + 1)}, {"Omschrijving", QStringLiteral("Groep %1").arg(i)}});
        artik.transaction([&] {
            for (int i = 0; i < articles; ++i)
                stock << append(artik, {{"Artikelnr", QString::number(i)}, {"Omschrijving", "Tegel"}, {"Voorraad", 1e9}});
        });
        writeBigGroup();
    }

    // 50,000 lines in one group of the second project, written straight into the files.
    void writeBigGroup()
    {
        Table nacGrp, nacal;
        dbf.OpenTable(nacGrp, TableId::PostCalcGroups);
        dbf.OpenTable(nacal, TableId::PostCalcLines);
        TableTransaction transaction({&nacGrp, &nacal});
        const qint64 group = append(nacGrp, {{"AdresId", customer}, {"ProjectId", bigProject}, {"GroepNr", 10}, {"GroepId", groups[0]}});
        nacal.disableControls();
        for (int i = 0; i < bigGroupLines; ++i) {
            append(nacal, {{"KlantId", customer}, {"ProjectId", bigProject}, {"NacGrpId", group},
                           {"Datum", QDate(2026, 1, 5).addDays(i % 300)}, {"Aantal", 8.0}, {"Inkoop", 35.0},
                           {"Verkoop", 48.5}, {"Uitvoerende", staff[i % employees]}, {"RelatieCode", i % 4 == 1 ? 1 : 0},
                           {"BTWCode", "H"}, {"Omschrijving", "Onderhoud"}});
        }
        nacal.enableControls();
        transaction.commit();
    }

    QList<EntryRow> batch() const
    {
        QList<EntryRow> rows;
        for (int i = 0; i < batchRows; ++i) {
            EntryRow row;
            row.ID = i + 1;
            row.KlantId = customer;
            row.ProjectId = project;
            row.GroepId = groups[i % workGroups];
            row.Datum = QDate(2026, 3, 2).addDays(i % 20);
            row.Aantal = 8;
            row.Inkoop = 35;
            row.Verkoop = 48.5;
            row.BTWCode = QStringLiteral("H");
            if (i % 5 == 4) {
                row.Relatiecode = 1;
                row.Uitvoerende = supplier;
                row.ArtikId = stock[i % articles];
            } else {
                row.Uitvoerende = staff[i % employees];
            }
            rows << row;
        }
        return rows;
    }
};

Firm &firm()
{
    static Firm instance;
    return instance;
}

void BM_BookBatch10000(benchmark::State &state)
{
    Firm &f = firm();
    TDm_Nacalc module(f.dbf, f.system);
    const QList<EntryRow> rows = f.batch();
    for (auto _ : state) {
        const TDm_Nacalc::BookingResult result = module.bookBatch(rows);
        if (!result.ok() || result.booked != batchRows)
            state.SkipWithError("booking failed");
    }
}
BENCHMARK(BM_BookBatch10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// From creating the window to its grid and footer showing the group of 50,000 lines.
void BM_OpenWindowOn50000Lines(benchmark::State &state)
{
    Firm &f = firm();
    UserSettings settings(QDir(f.directory.path()).filePath(QStringLiteral("Pendrako.ini")));
    for (auto _ : state) {
        TForm_Nacalculatie window(f.dbf, f.system);
        window.setUserSettings(&settings);
        window.show();
        TreeModel *tree = window.fcDBTreeView->treeModel();
        Table &groups = window.nacalc().wwTable_NacGrp;
        window.nacalc().goToProject(f.bigProject);
        window.fcDBTreeView->setCurrentIndex(
            tree->find({f.customer, f.bigProject, groups.lookup(QStringLiteral("ProjectId"), {f.bigProject}, QStringLiteral("NacGrpId"))}));
        QApplication::processEvents();
        if (window.wwDBGrid->model()->rowCount() != bigGroupLines)
            state.SkipWithError("group not shown");
        benchmark::DoNotOptimize(window.footerText(QStringLiteral("Totaal")));
    }
}
BENCHMARK(BM_OpenWindowOn50000Lines)->Unit(benchmark::kMillisecond)->Iterations(5);

// The post-calculation report (landscape, every line, summary and VAT) of the project of
// 50,000 lines, laid out in pages.
void BM_ReportOn50000Lines(benchmark::State &state)
{
    Firm &f = firm();
    TDm_Nacalc module(f.dbf, f.system);
    module.goToProject(f.bigProject);
    PostcalcPrintOptions options;
    options.chooseReport(PostcalcPrintOptions::Report::Nacalculatie);
    for (auto _ : state) {
        PostcalcReport report(module, options);
        const report::PageModel model = report.build();
        if (model.pageCount() < 100 || report.totals().total() <= 0)
            state.SkipWithError("report incomplete");
        state.counters["pages"] = model.pageCount();
    }
}
BENCHMARK(BM_ReportOn50000Lines)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv);
}
