#pragma once

// Writes price catalogues of any size for benchmarks and manual trials: lines of plants,
// paving and materials in the PricatLine dialect (INSBOU-style tags) or the TradeItemLine
// dialect (GS1-style tags). Line i has the article number "GEN-<i>" and about 600 bytes.
#include <QFile>
#include <QString>
#include <QTextStream>

namespace PricatGenerator {

enum class Dialect { PricatLine, TradeItemLine };

inline const QString supplierGln = QStringLiteral("8712345999990");

inline QString articleNumber(int line) { return QStringLiteral("GEN-%1").arg(line, 7, 10, QLatin1Char('0')); }

inline bool write(const QString &path, int lines, Dialect dialect)
{
    static const char *const groups[] = {"Heesters", "Hagen", "Vaste planten", "Bomen", "Bestrating", "Grond en zand",
                                         "Hout", "Verlichting", "Afwatering", "Gazon"};
    static const char *const units[] = {"st", "m2", "m3", "m1", "kg", "pot"};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    const bool pricat = dialect == Dialect::PricatLine;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out << (pricat ? "<PRICAT>\n" : "<PriceCatalogue>\n");
    out << "<MessageHeader><MessageNumber>1</MessageNumber><Date>20240101</Date></MessageHeader>\n";
    out << "<Supplier><GLN>" << supplierGln << "</GLN><Name>Groothandel Benchmark</Name></Supplier>\n";
    for (int i = 0; i < lines; ++i) {
        const QString gtin = QStringLiteral("087%1").arg(1000000000LL + i, 11, 10, QLatin1Char('0'));
        const QString group = QString::fromLatin1(groups[i % 10]);
        const QString unit = QString::fromLatin1(units[i % 6]);
        const QString price = QStringLiteral("%1,%2").arg(1 + i % 250).arg(i % 100, 2, 10, QLatin1Char('0'));
        const QString net = QStringLiteral("%1.%2").arg(i % 200).arg((i * 7) % 100, 2, 10, QLatin1Char('0'));
        const QString date = i % 3 == 0 ? QStringLiteral("20240315") : i % 3 == 1 ? QStringLiteral("2024-03-15") : QStringLiteral("15-03-2024");
        if (pricat) {
            out << "<PricatLine>\n"
                << "<LineNumber>" << i + 1 << "</LineNumber>\n"
                << "<GTIN>" << gtin << "</GTIN>\n"
                << "<SuppliersTradeItemIdentification>" << articleNumber(i) << "</SuppliersTradeItemIdentification>\n"
                << "<SuppliersDescription><Description>Artikel " << i << " " << group << "</Description></SuppliersDescription>\n"
                << "<SupplierProductGroupDescription>" << group << "</SupplierProductGroupDescription>\n"
                << "<SmallestUnitQuantity><Quantity>" << 1 + i % 4 << "</Quantity><MeasureUnitQualifier>" << unit
                << "</MeasureUnitQualifier></SmallestUnitQuantity>\n"
                << "<PriceMultiplierRate>1</PriceMultiplierRate>\n"
                << "<GrossUnitPrice><Price>" << price << "</Price><UnitPriceBasis>" << (i % 5 == 0 ? 10 : 1)
                << "</UnitPriceBasis></GrossUnitPrice>\n"
                << "<NetUnitPrice><Price>" << net << "</Price></NetUnitPrice>\n"
                << "<Date>" << date << "</Date>\n"
                << "</PricatLine>\n";
        } else {
            out << "<TradeItemLine>\n"
                << "<LineNumber>" << i + 1 << "</LineNumber>\n"
                << "<TradeItemIdentification>\n"
                << "<GTIN>" << gtin << "</GTIN>\n"
                << "<TradeItemNumber>" << articleNumber(i) << "</TradeItemNumber>\n"
                << "<TradeItemDescription>Artikel " << i << " " << group << "</TradeItemDescription>\n"
                << "</TradeItemIdentification>\n"
                << "<BuyingGroup>" << group << "</BuyingGroup>\n"
                << "<MinimumOrderQuantity><QuantityOfUseUnits>" << 1 + i % 4 << "</QuantityOfUseUnits><UseUnitDescription>"
                << unit << "</UseUnitDescription></MinimumOrderQuantity>\n"
                << "<PriceToOrderUnitFactor>1</PriceToOrderUnitFactor>\n"
                << "<PriceInformation><StartDatePriceInformation>" << date << "</StartDatePriceInformation><GrossPrice>"
                << price << "</GrossPrice><NumberOfUnitsInPriceBasis>" << (i % 5 == 0 ? 10 : 1)
                << "</NumberOfUnitsInPriceBasis></PriceInformation>\n"
                << "<NetUnitPrice><Price>" << net << "</Price></NetUnitPrice>\n"
                << "</TradeItemLine>\n";
        }
    }
    out << (pricat ? "</PRICAT>\n" : "</PriceCatalogue>\n");
    out.flush();
    return out.status() == QTextStream::Ok && file.error() == QFile::NoError;
}

} // namespace PricatGenerator
