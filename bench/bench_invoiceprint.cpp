// Invoice printing at scale: an invoice of 500 lines (about a dozen pages) laid out on the
// firm's stationery and written as PDF, and the accounting export of 10,000 booked invoices.
#include "BenchmarkMain.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableId.h"
#include "database/TableTransaction.h"
#include "documents/report/PageOutput.h"
#include "invoicing/AccountingExport.h"
#include "invoicing/InvoiceDocument.h"
#include "invoicing/InvoiceRules.h"
#include "settings/TDm_System.h"
#include "support/Administration.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int invoiceLines = 500;
constexpr int exportInvoices = 10000;

struct Invoicing {
    QTemporaryDir directory;
    Administration administration{directory.path()};
    TDm_DBFuncties &dbf = administration.dbf;
    TDm_System &system = administration.system;
    qint64 customer = 0;

    Invoicing()
    {
        system.wwTable_Btw.appendRecord({QStringLiteral("H"), QStringLiteral("Hoog"), 21.0, 1500});
        system.wwTable_Btw.appendRecord({QStringLiteral("L"), QStringLiteral("Laag"), 9.0, 1510});
        writeLayout(QStringLiteral("factuur.rtf"), "[NAAM]\\par [ADRES]\\par Factuur [FACTUURNR] van [DATUM]\\par [REGEL]");
        writeLayout(QStringLiteral("factuurvolg.rtf"), "Factuur [FACTUURNR] blad [PAGINA]\\par [TRANSPORT]\\par [REGEL]");
        writeLayout(QStringLiteral("voet.rtf"), "Blad [PAGINA] van [TOTAAL]  [TRANSPORT]");
        Table &settings = system.wwTable_System;
        settings.edit();
        settings.setValue(QStringLiteral("FactuurLayout"), file(QStringLiteral("factuur.rtf")));
        settings.setValue(QStringLiteral("FactuurVoet"), file(QStringLiteral("voet.rtf")));
        settings.setValue(QStringLiteral("Decimalen"), 2);
        settings.post();

        Table addresses, lines, overview;
        dbf.OpenTable(addresses, TableId::Customers);
        dbf.OpenTable(lines, TableId::InvoiceLines);
        dbf.OpenTable(overview, TableId::InvoiceOverview);
        TableTransaction transaction({&addresses, &lines, &overview});
        addresses.append();
        addresses.setValue(QStringLiteral("Naam"), QStringLiteral("Woonstichting Groene Dak"));
        addresses.setValue(QStringLiteral("Relnr"), QStringLiteral("1001"));
        addresses.setValue(QStringLiteral("Adres"), QStringLiteral("Vrijheidsweg 4"));
        addresses.post();
        customer = addresses.value(QStringLiteral("AdresId")).toLongLong();
        for (int i = 0; i < invoiceLines; ++i) {
            lines.append();
            lines.setValue(QStringLiteral("KlantId"), customer);
            lines.setValue(QStringLiteral("Datum"), QDate(2026, 11, 1).addDays(i / 40));
            lines.setValue(QStringLiteral("VolgNr"), i);
            // Every fifth description wraps over two or three lines.
            lines.setValue(QStringLiteral("Omschrijving"),
                           i % 5 == 0 ? QStringLiteral("Onderhoud groenvoorziening blok %1: maaien, snoeien van hagen en "
                                                       "heesters, wieden van de borders en afvoeren van het groenafval")
                                            .arg(i)
                                      : QStringLiteral("Vaste plant %1 in pot 9 cm").arg(i));
            lines.setValue(QStringLiteral("Aantal"), 1.0 + i % 12);
            lines.setValue(QStringLiteral("Verkoop"), 3.95 + i % 40);
            lines.setValue(QStringLiteral("Totaal"), (1.0 + i % 12) * (3.95 + i % 40));
            lines.setValue(QStringLiteral("BtwCode"), i % 3 == 0 ? QStringLiteral("L") : QStringLiteral("H"));
            lines.setValue(QStringLiteral("Status"), 0);
            lines.post();
        }
        for (int i = 0; i < exportInvoices; ++i) {
            const double net = 100.0 + i % 900;
            QList<InvoiceRules::VatRow> vatRows{{QStringLiteral("H"), 21, net, net * 0.21}};
            if (i % 2 == 0)
                vatRows << InvoiceRules::VatRow{QStringLiteral("L"), 9, 50, 4.5};
            overview.append();
            overview.setValue(QStringLiteral("KlantId"), customer);
            overview.setValue(QStringLiteral("FactNr"), QString::number(2020000 + i));
            overview.setValue(QStringLiteral("FactDatum"), QDate(2020, 1, 1).addDays(i / 5));
            overview.setValue(QStringLiteral("BtwSpec"), InvoiceRules::btwSpecText(vatRows));
            overview.setValue(QStringLiteral("Export"), true);
            overview.setValue(QStringLiteral("Exported"), false);
            overview.post();
        }
        transaction.commit();
    }

    QString file(const QString &name) const { return QDir(directory.path()).filePath(name); }

    void writeLayout(const QString &name, const char *body)
    {
        QFile layout(file(name));
        layout.open(QIODevice::WriteOnly);
        layout.write(QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ") + body + "\\par}");
    }

    // Every invoice selected for the next export again.
    void selectAllForExport()
    {
        Table overview;
        dbf.OpenTable(overview, TableId::InvoiceOverview);
        TableTransaction transaction({&overview});
        for (overview.first(); !overview.eof(); overview.next()) {
            overview.edit();
            overview.setValue(QStringLiteral("Export"), true);
            overview.setValue(QStringLiteral("Exported"), false);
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

// Layout of the whole invoice (two passes for "[TOTAAL]") and the PDF file.
void BM_Invoice500LinesToPdf(benchmark::State &state)
{
    Invoicing &i = data();
    InvoicePrintOptions options;
    options.number = QStringLiteral("2026100");
    options.date = QDate(2026, 12, 13);
    options.unitPrice = true;
    options.dates = true;
    int pages = 0;
    for (auto _ : state) {
        InvoiceDocument document(i.dbf, i.system);
        const std::optional<report::PageModel> model = document.build(i.customer, options);
        if (!model || !report::PageOutput::writePdf(*model, i.file(QStringLiteral("factuur.pdf")))) {
            state.SkipWithError("invoice not written");
            break;
        }
        pages = model->pageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_Invoice500LinesToPdf)->Unit(benchmark::kMillisecond);

void BM_AccountingExport10000Invoices(benchmark::State &state)
{
    Invoicing &i = data();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        i.selectAllForExport();
        const QString folder = i.file(QStringLiteral("export%1").arg(run++));
        QDir().mkpath(folder);
        state.ResumeTiming();
        const AccountingExport::Result result = AccountingExport::run(i.dbf, folder);
        if (!result.ok || result.summary.invoices != exportInvoices) {
            state.SkipWithError("export failed");
            break;
        }
    }
}
BENCHMARK(BM_AccountingExport10000Invoices)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QGuiApplication>(argc, argv);
}
