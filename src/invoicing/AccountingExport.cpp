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
    for (int row = 0; row < overview.recordCount(); ++row) {
        const QVariant klantId = field(row, "KlantId");
        if (klantId.isNull() || !customers.locate(QStringLiteral("AdresId"), {klantId})) {
            ++result.summary.skipped;
            continue;
        }
        const QString relnr = customers.value(QStringLiteral("Relnr")).toString();
        const QString name = customers.value(QStringLiteral("Naam")).toString();
        const QString head = cleanText(relnr) + QLatin1Char(';') + cleanText(name) + QLatin1Char(';')
                             + cleanText(field(row, "FactNr").toString()) + QLatin1Char(';')
                             + Formats::formatShortDate(field(row, "FactDatum").toDate());
        Invoice invoice{field(row, "OverzichtId").toLongLong(), {}};
        for (const InvoiceRules::VatRow &vat : InvoiceRules::parseBtwSpec(field(row, "BtwSpec").toString())) {
            const double net = Money::round(vat.amount);
            const double tax = Money::round(vat.vat);
            QString ledger;
            if (vatCodes.locate(QStringLiteral("BtwId"), {vat.code}, LocateOptions{true, false}))
                ledger = Formats::formatGeneral(vatCodes.value(QStringLiteral("Grootboek")).toDouble());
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
        for (const Invoice &invoice : invoices) {
            if (!overview.locate(QStringLiteral("OverzichtId"), {invoice.overzichtId}))
                throw EngineError(EngineError::General, QStringLiteral("Een factuur is tijdens het exporteren verwijderd."));
            overview.edit();
            overview.setValue(QStringLiteral("Export"), false);
            overview.setValue(QStringLiteral("Exported"), true);
            overview.post();
        }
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
