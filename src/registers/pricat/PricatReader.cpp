#include "registers/pricat/PricatReader.h"

#include "database/maintenance/MaintenanceProgress.h"

#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

constexpr int progressEveryTags = 4096;

bool isOneOf(QStringView name, QLatin1StringView a, QLatin1StringView b) { return name == a || name == b; }

bool hasLineBreak(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); });
}

} // namespace

QString PricatReader::wrongFileText() { return QStringLiteral("Dit is waarschijnlijk een onjuist PRICAT bestand!"); }

void PricatReader::reset()
{
    m_table.clear();
    m_path.clear();
    m_openLines = 0;
    m_linePending = false;
    m_pendingLine = 0;
    m_startTagSeen = false;
    m_supplierGln.clear();
    m_problem.clear();
    m_supplierContext = m_useUnitContext = m_grossPriceContext = m_netPriceContext = false;
    m_priceBasisContext = m_descriptionContext = false;
}

bool PricatReader::fail(const QString &problem)
{
    m_problem = problem;
    m_table.clear();
    return false;
}

bool PricatReader::readFile(const QString &path, MaintenanceProgress *progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reset();
        return fail(QStringLiteral("Het bestand %1 kan niet geopend worden: %2").arg(path, file.errorString()));
    }
    return read(file, progress);
}

bool PricatReader::read(QIODevice &device, MaintenanceProgress *progress)
{
    reset();
    QXmlStreamReader xml(&device);
    const qint64 size = device.size();
    if (progress)
        progress->start(size > 0 ? size : 0);
    int tags = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            m_startTagSeen = false;
            return fail(QStringLiteral("Dit PRICAT bestand bevat een DTD of entiteitdeclaraties en wordt daarom niet "
                                       "ingelezen (regel %1).").arg(xml.lineNumber()));
        case QXmlStreamReader::StartElement:
            startElement(xml);
            if (progress && ++tags % progressEveryTags == 0) {
                progress->advance(xml.characterOffset());
                progress->keepResponsive();
            }
            break;
        case QXmlStreamReader::EndElement:
            endElement();
            break;
        case QXmlStreamReader::Characters:
            if (!xml.isWhitespace())
                text(xml.text());
            break;
        default:
            break;
        }
    }
    if (!m_startTagSeen)
        return fail(wrongFileText());
    if (xml.hasError()) {
        m_startTagSeen = false;
        return fail(wrongFileText() + QStringLiteral("\r\nFout in regel %1, kolom %2.").arg(xml.lineNumber()).arg(xml.columnNumber()));
    }
    return true;
}

// The rules run in this order, each on the name as the rules before it left it.
void PricatReader::startElement(QXmlStreamReader &xml)
{
    QStringView name = xml.name();
    m_startTagSeen = true;
    Open open;
    if (isOneOf(name, QLatin1StringView("PricatLine"), QLatin1StringView("TradeItemLine"))) {
        m_linePending = true;
        m_pendingLine = xml.lineNumber();
        open.line = true;
        ++m_openLines;
    }
    if (name == QLatin1StringView("Supplier"))
        m_supplierContext = true;
    if (name == QLatin1StringView("GLN") && m_supplierContext) {
        name = u"Leverancier";
        m_supplierContext = false;
    }
    if (name == QLatin1StringView("GTIN"))
        name = u"EAN";
    if (isOneOf(name, QLatin1StringView("TradeItemNumber"), QLatin1StringView("SuppliersTradeItemIdentification")))
        name = u"Artikelnummer";
    if (isOneOf(name, QLatin1StringView("SmallestUnitQuantity"), QLatin1StringView("MinimumOrderQuantity"))) {
        name = u"Gebruiksinformatie";
        m_useUnitContext = true;
    }
    if (isOneOf(name, QLatin1StringView("PriceMultiplierRate"), QLatin1StringView("PriceToOrderUnitFactor")))
        name = u"Omrekenfactor";
    if (m_useUnitContext && isOneOf(name, QLatin1StringView("Quantity"), QLatin1StringView("QuantityOfUseUnits")))
        name = u"AantalGebruikseenheden";
    if (m_useUnitContext && isOneOf(name, QLatin1StringView("MeasureUnitQualifier"), QLatin1StringView("UseUnitDescription"))) {
        name = u"Gebruikseenheid";
        m_useUnitContext = false;
    }
    if (name == QLatin1StringView("MeasureUnitQualifier")
        || (name == QLatin1StringView("MeasureUnitPriceBasis") && m_priceBasisContext)) {
        name = u"Eenheid";
        m_priceBasisContext = false;
    }
    if (m_priceBasisContext && isOneOf(name, QLatin1StringView("UnitPriceBasis"), QLatin1StringView("NumberOfUnitsInPriceBasis")))
        name = u"PrijsBasis";
    if (m_descriptionContext && isOneOf(name, QLatin1StringView("Description"), QLatin1StringView("TradeItemDescription"))) {
        name = u"Omschrijving";
        m_descriptionContext = false;
    }
    if (isOneOf(name, QLatin1StringView("SupplierProductGroupDescription"), QLatin1StringView("BuyingGroup")))
        name = u"Groep";
    if (isOneOf(name, QLatin1StringView("Date"), QLatin1StringView("StartDatePriceInformation")))
        name = u"Ingangsdatum";
    if (isOneOf(name, QLatin1StringView("GrossUnitPrice"), QLatin1StringView("PriceInformation")))
        m_grossPriceContext = true;
    if (m_grossPriceContext && isOneOf(name, QLatin1StringView("Price"), QLatin1StringView("GrossPrice"))) {
        name = u"Verkoopprijs";
        m_grossPriceContext = false;
        m_priceBasisContext = true;
    }
    if (name == QLatin1StringView("NetUnitPrice"))
        m_netPriceContext = true;
    if (m_netPriceContext && name == QLatin1StringView("Price")) {
        name = u"Inkoopprijs";
        m_netPriceContext = false;
    }
    if (isOneOf(name, QLatin1StringView("SuppliersDescription"), QLatin1StringView("TradeItemIdentification")))
        m_descriptionContext = true;

    if (name == QLatin1StringView("Leverancier")) {
        open.target = Target::Supplier;
    } else {
        open.field = ImportTable::fieldForElement(name);
        if (open.field != ImportTable::FieldCount)
            open.target = Target::Field;
    }
    m_path.append(open);
}

void PricatReader::endElement()
{
    if (m_path.isEmpty())
        return;
    if (m_path.last().line)
        --m_openLines;
    m_path.removeLast();
}

// Texts outside a catalogue line (a header date, say) belong to no row and are passed over.
void PricatReader::text(QStringView content)
{
    if (m_path.isEmpty())
        return;
    const Open &current = m_path.last();
    if (current.target == Target::None && !(m_linePending && m_openLines > 0))
        return;
    // The XML reader has already turned each CR LF into one LF; a line break reads as a blank.
    const QStringView trimmed = content.trimmed();
    QString value = trimmed.toString();
    if (hasLineBreak(trimmed)) {
        value.replace(QLatin1Char('\r'), QLatin1Char(' '));
        value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    if (current.target == Target::Supplier)
        m_supplierGln = value;
    if (m_openLines == 0)
        return;
    if (m_linePending) {
        m_table.appendRow(m_pendingLine);
        m_linePending = false;
    }
    if (current.target != Target::Field)
        return;
    if (current.field == ImportTable::Omschrijving)
        m_table.appendToField(current.field, value);
    else if (current.field == ImportTable::Artikelnummer && value.isEmpty())
        m_table.setField(current.field, m_table.last()[ImportTable::EAN]);
    else
        m_table.setField(current.field, std::move(value));
}
