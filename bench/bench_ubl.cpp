// The e-invoice of a booked invoice of 500 lines: reading it from the tables and writing the
// UBL XML, and the same with the invoice printed to PDF and embedded.
#include "BenchmarkMain.h"
#include "core/Money.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableId.h"
#include "database/TableTransaction.h"
#include "invoicing/InvoiceBooking.h"
#include "invoicing/InvoiceRules.h"
#include "invoicing/UblExport.h"
#include "invoicing/UblWriter.h"
#include "settings/TDm_System.h"
#include "support/Administration.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int invoiceLines = 500;
const QString number = QStringLiteral("2026100");

struct BookedInvoice {
    QTemporaryDir directory;
    Administration administration{directory.path()};
    TDm_DBFuncties &dbf = administration.dbf;
    TDm_System &system = administration.system;

    BookedInvoice()
    {
        system.wwTable_Btw.appendRecord({QStringLiteral("H"), QStringLiteral("Hoog"), 21.0, 1500});
        system.wwTable_Btw.appendRecord({QStringLiteral("L"), QStringLiteral("Laag"), 9.0, 1510});
        QFile layout(file(QStringLiteral("factuur.rtf")));
        layout.open(QIODevice::WriteOnly);
        layout.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 [NAAM]\\par Factuur [FACTUURNR]\\par [REGEL]\\par}");
        layout.close();
        Table &settings = system.wwTable_System;
        settings.edit();
        const QList<std::pair<const char *, QVariant>> firm = {
            {"Bedrijf", "Groen & Grond Hoveniers B.V."}, {"Adres", "Kwekerijweg 12"}, {"Postcode", "3721 AB"},
            {"Plaats", "Bilthoven"}, {"KvKNummer", "30123456"}, {"BTWNummer", "NL812345678B01"},
            {"BankRek", "NL21RABO0315678902"}, {"Conditie", 30}, {"Decimalen", 2},
            {"FactuurLayout", file(QStringLiteral("factuur.rtf"))},
        };
        for (const auto &[field, value] : firm)
            settings.setValue(QLatin1String(field), value);
        settings.post();

        Table addresses, lines;
        dbf.OpenTable(addresses, TableId::Customers);
        dbf.OpenTable(lines, TableId::InvoiceLines);
        InvoiceBooking::Booking booking;
        QList<InvoiceRules::VatRow> vat;
        {
            TableTransaction transaction({&addresses, &lines});
            addresses.append();
            addresses.setValue(QStringLiteral("Naam"), QStringLiteral("Woonstichting Groene Dak"));
            addresses.setValue(QStringLiteral("Relnr"), QStringLiteral("1001"));
            addresses.setValue(QStringLiteral("Adres"), QStringLiteral("Vrijheidsweg 4"));
            addresses.setValue(QStringLiteral("Postcode"), QStringLiteral("3812 NT"));
            addresses.setValue(QStringLiteral("Plaats"), QStringLiteral("Amersfoort"));
            addresses.setValue(QStringLiteral("eMail"), QStringLiteral("beheer@groenedak.nl"));
            addresses.post();
            booking.klantId = addresses.value(QStringLiteral("AdresId")).toLongLong();
            for (int i = 0; i < invoiceLines; ++i) {
                const double aantal = 1.0 + i % 12;
                const double verkoop = 3.95 + i % 40;
                const QString code = i % 3 == 0 ? QStringLiteral("L") : QStringLiteral("H");
                lines.append();
                lines.setValue(QStringLiteral("KlantId"), booking.klantId);
                lines.setValue(QStringLiteral("Datum"), QDate(2026, 11, 1).addDays(i / 40));
                lines.setValue(QStringLiteral("VolgNr"), i);
                lines.setValue(QStringLiteral("Omschrijving"), QStringLiteral("Vaste plant %1 in pot 9 cm").arg(i));
                lines.setValue(QStringLiteral("Aantal"), aantal);
                lines.setValue(QStringLiteral("Verkoop"), verkoop);
                lines.setValue(QStringLiteral("Totaal"), aantal * verkoop);
                lines.setValue(QStringLiteral("BtwCode"), code);
                lines.setValue(QStringLiteral("Status"), 0);
                lines.post();
                booking.lineIds << lines.value(QStringLiteral("HistorId")).toLongLong();
                const double amount = Money::round(aantal * verkoop);
                auto row = std::find_if(vat.begin(), vat.end(), [&](const InvoiceRules::VatRow &r) { return r.code == code; });
                if (row == vat.end())
                    vat << InvoiceRules::VatRow{code, code == QLatin1String("H") ? 21.0 : 9.0, amount, 0};
                else
                    row->amount += amount;
            }
            transaction.commit();
        }
        booking.number = number;
        booking.date = QDate(2026, 12, 13);
        booking.vat = InvoiceBooking::rounded(vat);
        InvoiceBooking(dbf, system).book(booking);
    }

    QString file(const QString &name) const { return QDir(directory.path()).filePath(name); }
};

BookedInvoice &data()
{
    static BookedInvoice instance;
    return instance;
}

void BM_Ubl500LinesToXml(benchmark::State &state)
{
    BookedInvoice &b = data();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const UblExport::Result result = UblExport::build(b.dbf, b.system, number);
        if (!result.ok) {
            state.SkipWithError(result.error.toStdString().c_str());
            break;
        }
        bytes = UblWriter::toXml(result.invoice).size();
    }
    state.counters["kB"] = double(bytes) / 1024;
}
BENCHMARK(BM_Ubl500LinesToXml)->Unit(benchmark::kMillisecond);

void BM_Ubl500LinesWithPdfToFile(benchmark::State &state)
{
    BookedInvoice &b = data();
    for (auto _ : state) {
        const UblExport::Result result = UblExport::write(b.dbf, b.system, number, b.file(QStringLiteral("factuur.xml")),
                                                          UblExport::printedPdf(b.dbf, b.system));
        if (!result.ok) {
            state.SkipWithError(result.error.toStdString().c_str());
            break;
        }
    }
    state.counters["kB"] = double(QFile(b.file(QStringLiteral("factuur.xml"))).size()) / 1024;
}
BENCHMARK(BM_Ubl500LinesWithPdfToFile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QGuiApplication>(argc, argv);
}
