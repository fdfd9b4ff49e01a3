// Invoicing at scale: 300 customers, one of them with 20,000 open invoice lines, and an
// overview of 5,000 invoices. Measures the invoicing window opening on that customer and
// switching between customers (offscreen, painted), and the footer sums of the lines and the
// open-invoices pages.
#include "BenchmarkMain.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableId.h"
#include "database/TableTransaction.h"
#include "frame/UserSettings.h"
#include "frame/data/DbTreeView.h"
#include "invoicing/TDm_Factuur.h"
#include "invoicing/window/TForm_Factuur.h"
#include "settings/TDm_System.h"
#include "support/Administration.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int customerCount = 300;
constexpr int bigCustomerLines = 20000;
constexpr int otherLines = 10;  // per other customer
constexpr int invoiceCount = 5000;

struct Invoicing {
    QTemporaryDir directory;
    Administration administration{directory.path()};
    TDm_DBFuncties &dbf = administration.dbf;
    TDm_System &system = administration.system;
    QList<qint64> customers;

    Invoicing()
    {
        system.wwTable_Btw.appendRecord({QStringLiteral("H"), QStringLiteral("Hoog"), 21.0, 0});
        Table addresses, lines, overview;
        dbf.OpenTable(addresses, TableId::Customers);
        dbf.OpenTable(lines, TableId::InvoiceLines);
        dbf.OpenTable(overview, TableId::InvoiceOverview);
        TableTransaction transaction({&addresses, &lines, &overview});
        for (int c = 0; c < customerCount; ++c) {
            addresses.append();
            // The big customer comes first in search-code order, so the window opens on it.
            addresses.setValue(QStringLiteral("Zoekcode"), QStringLiteral("K%1").arg(c, 4, 10, QLatin1Char('0')));
            addresses.setValue(QStringLiteral("Naam"), QStringLiteral("Klant %1").arg(c));
            addresses.post();
            customers << addresses.value(QStringLiteral("AdresId")).toLongLong();
        }
        int line = 0;
        for (int c = 0; c < customerCount; ++c) {
            const int count = c == 0 ? bigCustomerLines : otherLines;
            for (int i = 0; i < count; ++i, ++line) {
                lines.append();
                lines.setValue(QStringLiteral("KlantId"), customers[c]);
                lines.setValue(QStringLiteral("Datum"), QDate(2026, 1, 1).addDays(i % 340));
                lines.setValue(QStringLiteral("Omschrijving"), QStringLiteral("Werkzaamheid %1").arg(line));
                lines.setValue(QStringLiteral("Aantal"), 1.0 + i % 12);
                lines.setValue(QStringLiteral("Verkoop"), 12.5 + i % 40);
                lines.setValue(QStringLiteral("Totaal"), (1.0 + i % 12) * (12.5 + i % 40));
                lines.setValue(QStringLiteral("BtwCode"), QStringLiteral("H"));
                lines.setValue(QStringLiteral("Status"), i % 5 == 0 ? 2 : 0);
                lines.post();
            }
        }
        for (int i = 0; i < invoiceCount; ++i) {
            const double total = 100.0 + i % 900;
            overview.append();
            overview.setValue(QStringLiteral("KlantId"), customers[i % 10 == 0 ? 0 : i % customerCount]);
            overview.setValue(QStringLiteral("FactNr"), QString::number(2020000 + i));
            overview.setValue(QStringLiteral("FactDatum"), QDate(2020, 1, 1).addDays(i / 2));
            overview.setValue(QStringLiteral("Totaal"), total);
            overview.setValue(QStringLiteral("Betaald"), i % 3 == 0 ? 0.0 : total);
            overview.post();
        }
        transaction.commit();
    }
};

Invoicing &data()
{
    static Invoicing instance;
    return instance;
}

struct Window {
    UserSettings settings;
    TForm_Factuur form;

    explicit Window(Invoicing &i)
        : settings(QDir(i.directory.path()).filePath(QStringLiteral("Pendrako.ini"))), form(i.dbf, i.system)
    {
        form.setUserSettings(&settings);
        form.show();
        QApplication::setActiveWindow(&form);
        QApplication::processEvents();
    }
};

// The data module alone: all cursors open, the big customer's lines and invoices in view.
void BM_ModuleOpen(benchmark::State &state)
{
    Invoicing &i = data();
    for (auto _ : state) {
        TDm_Factuur module(i.dbf, i.system);
        benchmark::DoNotOptimize(module.wwTable_Historie.recordCount() + module.wwTable_Overzicht.recordCount());
    }
}
BENCHMARK(BM_ModuleOpen)->Unit(benchmark::kMillisecond);

void BM_WindowOpen(benchmark::State &state)
{
    Invoicing &i = data();
    for (auto _ : state) {
        Window window(i);
        benchmark::DoNotOptimize(window.form.wwDBGrid);
    }
}
BENCHMARK(BM_WindowOpen)->Unit(benchmark::kMillisecond);

// Between the big customer and another one, so every other switch shows its 16,000 open lines
// (or its 500 invoices).
void switchCustomers(benchmark::State &state, int page)
{
    Invoicing &i = data();
    Window window(i);
    window.form.PageControl->setCurrentIndex(page);
    const QAbstractItemModel *tree = window.form.fcDBTreeView->model();
    int step = 0;
    for (auto _ : state) {
        ++step;
        window.form.fcDBTreeView->setCurrentIndex(tree->index(step % 2 == 0 ? 0 : step % customerCount, 0));
        QApplication::processEvents();
    }
}

void BM_WindowSwitchCustomer(benchmark::State &state)
{
    switchCustomers(state, TForm_Factuur::Factuur);
}
BENCHMARK(BM_WindowSwitchCustomer)->Unit(benchmark::kMillisecond);

void BM_WindowSwitchCustomerOpenInvoices(benchmark::State &state)
{
    switchCustomers(state, TForm_Factuur::Openstaand);
}
BENCHMARK(BM_WindowSwitchCustomerOpenInvoices)->Unit(benchmark::kMillisecond);

void BM_FooterSums(benchmark::State &state)
{
    Invoicing &i = data();
    TDm_Factuur module(i.dbf, i.system);
    const qint64 big = i.customers[0];
    for (auto _ : state) {
        benchmark::DoNotOptimize(module.openLinesTotal(big));
        benchmark::DoNotOptimize(module.overviewSums(big).open());
    }
}
BENCHMARK(BM_FooterSums)->Unit(benchmark::kMillisecond);

void BM_PageChange(benchmark::State &state)
{
    Invoicing &i = data();
    Window window(i);
    int page = 0;
    for (auto _ : state) {
        window.form.PageControl->setCurrentIndex(++page % 6);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PageChange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv);
}
