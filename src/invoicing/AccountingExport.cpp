#include "invoicing/AccountingExport.h"

#include "core/Formats.h"
#include "core/Money.h"
#include "core/OutputFile.h"
#include "database/EngineError.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableId.h"
#include "database/TableTransaction.h"
#include "documents/rtf/RtfCodePage.h"
#include "invoicing/InvoiceRules.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>

namespace AccountingExport {

namespace {

constexpr int lastSequence = 99;
const QString selection = QStringLiteral("COALESCE(Exported, 0) = 0 AND COALESCE(Export, 0) <> 0");

// A text field as the bookkeeping reads it: no field separator, no line break.
QString cleanText(const QString &text)
{
    QString clean = text;
    clean.replace(QLatin1String("\r\n"), QLatin1String(" "));
    clean.replace(QLatin1Char('\r'), QLatin1Char(' '));
    clean.replace(QLatin1Char('\n'), QLatin1Char(' '));
    clean.replace(QLatin1Char(';'), QLatin1Char(','));
    return clean;
}

QByteArray windows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const int byte = RtfCodePage::encodeWindows1252(c.unicode());
        bytes.append(byte < 0 ? '?' : char(byte));
    }
    return bytes;
}

QString freeFile(const QString &folder, const QDate &today)
{
    const QDir directory(folder);
    for (int sequence = 0; sequence <= lastSequence; ++sequence) {
        const QString path = directory.filePath(fileName(today, sequence));
        if (!QFile::exists(path))
            return path;
    }
    return {};
}

struct Invoice {
    qint64 overzichtId = 0;
    QStringList lines;
};

} // namespace

QString fileName(const QDate &date, int sequence)
{
    return date.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('_')
           + QStringLiteral("%1").arg(sequence, 2, 10, QLatin1Char('0')) + QStringLiteral(".exp");
}

Result run(TDm_DBFuncties &dbf, const QString &folder, const QDate &today)
{
    Result result;
    const QString path = freeFile(folder, today);
    if (path.isEmpty()) {
        result.error = noFreeNameText;
        return result;
    }
    Table overview, customers, vatCodes;
    if (!dbf.OpenTable(overview, TableId::InvoiceOverview) || !dbf.OpenTable(customers, TableId::Customers)
        || !dbf.OpenTable(vatCodes, TableId::VatCodes)) {
        result.error = QStringLiteral("De bestanden van de facturering kunnen niet geopend worden.");
        return result;
    }
    overview.setIndexName(QStringLiteral("FactNr"));
    overview.setRecordFilter(selection);

    QList<Invoice> invoices;
    const auto field = [&](int row, const char *name) { return overview.valueAt(row, overview.fieldIndex(QLatin1String(name))); };
    // Many invoices share a customer and a VAT code: each is looked up once.
    struct Customer {
        bool found = false;
        QString relnr;
        QString name;
    };
    QHash<qint64, Customer> customerCache;
    QHash<QString, QString> ledgerCache;
    for (int row = 0; row < overview.recordCount(); ++row) {
        const QVariant klantId = field(row, "KlantId");
        if (!klantId.isNull() && !customerCache.contains(klantId.toLongLong())) {
            Customer customer;
            customer.found = customers.locate(QStringLiteral("AdresId"), {klantId});
            if (customer.found) {
                customer.relnr = customers.value(QStringLiteral("Relnr")).toString();
                customer.name = customers.value(QStringLiteral("Naam")).toString();
            }
            customerCache.insert(klantId.toLongLong(), customer);
        }
        if (klantId.isNull() || !customerCache.value(klantId.toLongLong()).found) {
            ++result.summary.skipped;
            continue;
        }
        const QString relnr = customerCache.value(klantId.toLongLong()).relnr;
        const QString name = customerCache.value(klantId.toLongLong()).name;
        const QString head = cleanText(relnr) + QLatin1Char(';') + cleanText(name) + QLatin1Char(';')
                             + cleanText(field(row, "FactNr").toString()) + QLatin1Char(';')
                             + Formats::formatShortDate(field(row, "FactDatum").toDate());
        Invoice invoice{field(row, "OverzichtId").toLongLong(), {}};
        for (const InvoiceRules::VatRow &vat : InvoiceRules::parseBtwSpec(field(row, "BtwSpec").toString())) {
            const double net = Money::round(vat.amount);
            const double tax = Money::round(vat.vat);
            const QString codeKey = vat.code.toUpper();
            if (!ledgerCache.contains(codeKey)) {
                QString ledger;
                if (vatCodes.locate(QStringLiteral("BtwId"), {vat.code}, LocateOptions{true, false}))
                    ledger = Formats::formatGeneral(vatCodes.value(QStringLiteral("Grootboek")).toDouble());
                ledgerCache.insert(codeKey, ledger);
            }
            const QString ledger = ledgerCache.value(codeKey);
            const QString tail = cleanText(vat.code) + QLatin1Char(';') + Formats::formatFixed(vat.percentage, 2)
                                 + QLatin1Char(';') + Formats::formatFixed(net, 2) + QLatin1Char(';')
                                 + Formats::formatFixed(tax, 2) + QLatin1Char(';') + Formats::formatFixed(net + tax, 2)
                                 + QLatin1Char(';') + ledger;
            for (const char *number : {"1", "2"})
                invoice.lines << QLatin1String(number) + QLatin1Char(';') + head + QLatin1Char(';') + tail;
        }
        if (invoice.lines.isEmpty())
            ++result.summary.invoicesWithoutRecords;
        result.summary.records += int(invoice.lines.size());
        invoices << invoice;
    }
    if (invoices.isEmpty()) {
        result.ok = true;
        return result;
    }

    OutputFile file(path);
    bool written = file.open();
    for (const Invoice &invoice : invoices) {
        for (const QString &line : invoice.lines) {
            if (written) {
                const QByteArray bytes = windows1252(line) + "\r\n";
                written = file.write(bytes) == bytes.size();
            }
        }
    }
    if (!written || !file.commit()) {
        result.error = file.errorText().isEmpty()
            ? QStringLiteral("Het exportbestand %1 kan niet worden geschreven.").arg(QDir::toNativeSeparators(path))
            : file.errorText();
        return result;
    }

    try {
        overview.setRecordFilter(QString());
        TableTransaction transaction({&overview});
        // One walk through the overview in its order, which is the order the invoices were read in.
        QSet<qint64> unmarked;
        for (const Invoice &invoice : invoices)
            unmarked.insert(invoice.overzichtId);
        const int key = overview.fieldIndex(QStringLiteral("OverzichtId"));
        for (overview.first(); !overview.eof() && !unmarked.isEmpty(); overview.next()) {
            if (!unmarked.remove(overview.value(key).toLongLong()))
                continue;
            overview.edit();
            overview.setValue(QStringLiteral("Export"), false);
            overview.setValue(QStringLiteral("Exported"), true);
            overview.post();
        }
        if (!unmarked.isEmpty())
            throw EngineError(EngineError::General, QStringLiteral("Een factuur is tijdens het exporteren verwijderd."));
        transaction.commit();
    } catch (const EngineError &error) {
        QFile::remove(path);
        result.error = QStringLiteral("De facturen zijn niet als geëxporteerd gemarkeerd; het exportbestand is verwijderd. ")
                       + error.message();
        return result;
    }
    result.ok = true;
    result.summary.file = path;
    result.summary.invoices = int(invoices.size());
    return result;
}

} // namespace AccountingExport
