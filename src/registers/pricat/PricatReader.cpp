#include "registers/pricat/PricatReader.h"

#include "database/maintenance/MaintenanceProgress.h"

#include <QFile>

#include <libxml/xmlreader.h>

#include <array>
#include <cstring>
#include <cstdint>
#include <memory>

namespace {

using Name = PricatReader::Name;

constexpr int progressEveryTags = 4096;

struct NameText {
    const char *text;
    Name name;
};

constexpr std::array knownNames = {
    NameText{"PricatLine", Name::PricatLine},
    NameText{"TradeItemLine", Name::TradeItemLine},
    NameText{"Supplier", Name::Supplier},
    NameText{"GLN", Name::GLN},
    NameText{"GTIN", Name::GTIN},
    NameText{"TradeItemNumber", Name::TradeItemNumber},
    NameText{"SuppliersTradeItemIdentification", Name::SuppliersTradeItemIdentification},
    NameText{"SmallestUnitQuantity", Name::SmallestUnitQuantity},
    NameText{"MinimumOrderQuantity", Name::MinimumOrderQuantity},
    NameText{"PriceMultiplierRate", Name::PriceMultiplierRate},
    NameText{"PriceToOrderUnitFactor", Name::PriceToOrderUnitFactor},
    NameText{"Quantity", Name::Quantity},
    NameText{"QuantityOfUseUnits", Name::QuantityOfUseUnits},
    NameText{"MeasureUnitQualifier", Name::MeasureUnitQualifier},
    NameText{"UseUnitDescription", Name::UseUnitDescription},
    NameText{"MeasureUnitPriceBasis", Name::MeasureUnitPriceBasis},
    NameText{"UnitPriceBasis", Name::UnitPriceBasis},
    NameText{"NumberOfUnitsInPriceBasis", Name::NumberOfUnitsInPriceBasis},
    NameText{"Description", Name::Description},
    NameText{"TradeItemDescription", Name::TradeItemDescription},
    NameText{"SupplierProductGroupDescription", Name::SupplierProductGroupDescription},
    NameText{"BuyingGroup", Name::BuyingGroup},
    NameText{"Date", Name::Date},
    NameText{"StartDatePriceInformation", Name::StartDatePriceInformation},
    NameText{"GrossUnitPrice", Name::GrossUnitPrice},
    NameText{"PriceInformation", Name::PriceInformation},
    NameText{"Price", Name::Price},
    NameText{"GrossPrice", Name::GrossPrice},
    NameText{"NetUnitPrice", Name::NetUnitPrice},
    NameText{"SuppliersDescription", Name::SuppliersDescription},
    NameText{"TradeItemIdentification", Name::TradeItemIdentification},
    NameText{"Leverancier", Name::Leverancier},
    NameText{"EAN", Name::EAN},
    NameText{"Artikelnummer", Name::Artikelnummer},
    NameText{"Gebruiksinformatie", Name::Gebruiksinformatie},
    NameText{"Omrekenfactor", Name::Omrekenfactor},
    NameText{"AantalGebruikseenheden", Name::AantalGebruikseenheden},
    NameText{"Gebruikseenheid", Name::Gebruikseenheid},
    NameText{"Eenheid", Name::Eenheid},
    NameText{"PrijsBasis", Name::PrijsBasis},
    NameText{"Omschrijving", Name::Omschrijving},
    NameText{"Groep", Name::Groep},
    NameText{"Ingangsdatum", Name::Ingangsdatum},
    NameText{"Verkoopprijs", Name::Verkoopprijs},
    NameText{"Inkoopprijs", Name::Inkoopprijs},
};

// The import field a (renamed) element fills; FieldCount for none.
ImportTable::Field fieldOf(Name name)
{
    switch (name) {
    case Name::EAN: return ImportTable::EAN;
    case Name::Artikelnummer: return ImportTable::Artikelnummer;
    case Name::Eenheid: return ImportTable::Eenheid;
    case Name::Omschrijving: return ImportTable::Omschrijving;
    case Name::Groep: return ImportTable::Groep;
    case Name::Ingangsdatum: return ImportTable::Ingangsdatum;
    case Name::Verkoopprijs: return ImportTable::Verkoopprijs;
    case Name::Inkoopprijs: return ImportTable::Inkoopprijs;
    case Name::PrijsBasis: return ImportTable::Prijsbasis;
    case Name::Omrekenfactor: return ImportTable::Omrekenfactor;
    case Name::AantalGebruikseenheden: return ImportTable::Aantalgebruikseenheden;
    case Name::Gebruikseenheid: return ImportTable::Gebruikseenheid;
    default: return ImportTable::FieldCount;
    }
}

bool isOneOf(Name name, Name a, Name b) { return name == a || name == b; }

// The names of the elements by the pointer the parser's dictionary gives each distinct name: a
// small open-addressed table, as a file uses a few dozen names over and over.
class NameCache {
public:
    Name find(const xmlChar *localName)
    {
        std::size_t slot = (reinterpret_cast<std::uintptr_t>(localName) >> 3) & (tableSize - 1);
        for (; m_keys[slot]; slot = (slot + 1) & (tableSize - 1)) {
            if (m_keys[slot] == localName)
                return m_names[slot];
        }
        const Name name = PricatReader::nameOf(QByteArrayView(reinterpret_cast<const char *>(localName)));
        if (m_used < tableSize / 2) {  // beyond that a name is looked up in the list each time
            m_keys[slot] = localName;
            m_names[slot] = name;
            ++m_used;
        }
        return name;
    }

private:
    static constexpr std::size_t tableSize = 512;
    std::array<const xmlChar *, tableSize> m_keys{};
    std::array<Name, tableSize> m_names{};
    std::size_t m_used = 0;
};

int readDevice(void *context, char *buffer, int length)
{
    const qint64 read = static_cast<QIODevice *>(context)->read(buffer, length);
    return read < 0 ? -1 : int(read);
}

int closeDevice(void *) { return 0; }

struct ReaderDeleter {
    void operator()(xmlTextReader *reader) const { xmlFreeTextReader(reader); }
};

// The first error libxml2 reports, instead of its own output on the error stream.
struct ParseError {
    bool seen = false;
    int line = 0;
    int column = 0;
};

void noteError(void *context, xmlError *error)
{
    auto *first = static_cast<ParseError *>(context);
    if (first->seen || !error || error->level < XML_ERR_ERROR)
        return;
    first->seen = true;
    first->line = error->line;
    first->column = error->int2;
}

bool isBlank(const char *text)
{
    for (; *text; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r')
            return false;
    }
    return true;
}

// The white space QString::trimmed() takes away, as far as it is ASCII.
bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool isAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

// Fields whose texts a catalogue repeats from line to line (units, groups, dates, factors); each
// distinct text is converted once and shared. Bounded, for a catalogue that never repeats them.
constexpr int sharedTextsPerField = 1024;

bool repeatsTexts(ImportTable::Field field)
{
    return field != ImportTable::EAN && field != ImportTable::Artikelnummer && field != ImportTable::Omschrijving;
}

} // namespace

QString PricatReader::wrongFileText() { return QStringLiteral("Dit is waarschijnlijk een onjuist PRICAT bestand!"); }

PricatReader::Name PricatReader::nameOf(QByteArrayView elementName)
{
    for (const NameText &known : knownNames) {
        if (elementName == QByteArrayView(known.text))
            return known.name;
    }
    return Name::Other;
}

void PricatReader::reset()
{
    m_table.clear();
    m_sharedTexts = {};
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
    xmlInitParser();
    const qint64 size = device.size();
    if (progress)
        progress->start(size > 0 ? size : 0);
    // No network, no entity substitution, no external DTD: a DOCTYPE is refused below. Blank
    // texts between elements count for nothing, so the parser need not report them.
    std::unique_ptr<xmlTextReader, ReaderDeleter> reader(xmlReaderForIO(
        readDevice, closeDevice, &device, nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_COMPACT | XML_PARSE_NOBLANKS));
    if (!reader)
        return fail(wrongFileText());
    ParseError error;
    xmlTextReaderSetStructuredErrorHandler(reader.get(), noteError, &error);

    NameCache names;
    int tags = 0;
    int status = 0;
    while ((status = xmlTextReaderRead(reader.get())) == 1) {
        switch (xmlTextReaderNodeType(reader.get())) {
        case XML_READER_TYPE_DOCUMENT_TYPE:
            m_startTagSeen = false;
            return fail(QStringLiteral("Dit PRICAT bestand bevat een DTD of entiteitdeclaraties en wordt daarom niet "
                                       "ingelezen (regel %1).").arg(xmlTextReaderGetParserLineNumber(reader.get())));
        case XML_READER_TYPE_ELEMENT: {
            startElement(names.find(xmlTextReaderConstLocalName(reader.get())), [&reader] { return xmlGetLineNo(xmlTextReaderCurrentNode(reader.get())); });
            if (xmlTextReaderIsEmptyElement(reader.get()))
                endElement();
            if (progress && ++tags % progressEveryTags == 0) {
                progress->advance(xmlTextReaderByteConsumed(reader.get()));
                progress->keepResponsive();
            }
            break;
        }
        case XML_READER_TYPE_END_ELEMENT:
            endElement();
            break;
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_CDATA:
            if (wantsText()) {
                const char *value = reinterpret_cast<const char *>(xmlTextReaderConstValue(reader.get()));
                if (value && (xmlTextReaderNodeType(reader.get()) == XML_READER_TYPE_CDATA || !isBlank(value)))
                    text(value);
            }
            break;
        default:
            break;
        }
    }
    if (!m_startTagSeen)
        return fail(wrongFileText());
    if (status != 0 || error.seen) {
        m_startTagSeen = false;
        return fail(wrongFileText() + QStringLiteral("\r\nFout in regel %1, kolom %2.").arg(error.line).arg(error.column));
    }
    return true;
}

// The rules run in this order, each on the name as the rules before it left it.
template <typename Line> void PricatReader::startElement(Name name, Line fileLine)
{
    m_startTagSeen = true;
    Open open;
    if (isOneOf(name, Name::PricatLine, Name::TradeItemLine)) {
        m_linePending = true;
        m_pendingLine = fileLine();
        open.line = true;
        ++m_openLines;
    }
    if (name == Name::Supplier)
        m_supplierContext = true;
    if (name == Name::GLN && m_supplierContext) {
        name = Name::Leverancier;
        m_supplierContext = false;
    }
    if (name == Name::GTIN)
        name = Name::EAN;
    if (isOneOf(name, Name::TradeItemNumber, Name::SuppliersTradeItemIdentification))
        name = Name::Artikelnummer;
    if (isOneOf(name, Name::SmallestUnitQuantity, Name::MinimumOrderQuantity)) {
        name = Name::Gebruiksinformatie;
        m_useUnitContext = true;
    }
    if (isOneOf(name, Name::PriceMultiplierRate, Name::PriceToOrderUnitFactor))
        name = Name::Omrekenfactor;
    if (m_useUnitContext && isOneOf(name, Name::Quantity, Name::QuantityOfUseUnits))
        name = Name::AantalGebruikseenheden;
    if (m_useUnitContext && isOneOf(name, Name::MeasureUnitQualifier, Name::UseUnitDescription)) {
        name = Name::Gebruikseenheid;
        m_useUnitContext = false;
    }
    if (name == Name::MeasureUnitQualifier || (name == Name::MeasureUnitPriceBasis && m_priceBasisContext)) {
        name = Name::Eenheid;
        m_priceBasisContext = false;
    }
    if (m_priceBasisContext && isOneOf(name, Name::UnitPriceBasis, Name::NumberOfUnitsInPriceBasis))
        name = Name::PrijsBasis;
    if (m_descriptionContext && isOneOf(name, Name::Description, Name::TradeItemDescription)) {
        name = Name::Omschrijving;
        m_descriptionContext = false;
    }
    if (isOneOf(name, Name::SupplierProductGroupDescription, Name::BuyingGroup))
        name = Name::Groep;
    if (isOneOf(name, Name::Date, Name::StartDatePriceInformation))
        name = Name::Ingangsdatum;
    if (isOneOf(name, Name::GrossUnitPrice, Name::PriceInformation))
        m_grossPriceContext = true;
    if (m_grossPriceContext && isOneOf(name, Name::Price, Name::GrossPrice)) {
        name = Name::Verkoopprijs;
        m_grossPriceContext = false;
        m_priceBasisContext = true;
    }
    if (name == Name::NetUnitPrice)
        m_netPriceContext = true;
    if (m_netPriceContext && name == Name::Price) {
        name = Name::Inkoopprijs;
        m_netPriceContext = false;
    }
    if (isOneOf(name, Name::SuppliersDescription, Name::TradeItemIdentification))
        m_descriptionContext = true;

    if (name == Name::Leverancier) {
        open.target = Target::Supplier;
    } else {
        open.field = fieldOf(name);
        if (open.field != ImportTable::FieldCount)
            open.target = Target::Field;
    }
    m_path.push_back(open);
}

void PricatReader::endElement()
{
    if (m_path.empty())
        return;
    if (m_path.back().line)
        --m_openLines;
    m_path.pop_back();
}

// Texts outside a catalogue line (a header date, say) belong to no row and are passed over.
bool PricatReader::wantsText() const
{
    return !m_path.empty() && (m_path.back().target != Target::None || (m_linePending && m_openLines > 0));
}

QString PricatReader::textValue(ImportTable::Field field, const char *utf8)
{
    // Most texts have plain ASCII ends and no line break: then trimming the bytes is the same.
    const char *begin = utf8;
    const char *end = utf8 + std::strlen(utf8);
    while (begin < end && isAsciiSpace(*begin))
        ++begin;
    while (end > begin && isAsciiSpace(end[-1]))
        --end;
    const auto size = qsizetype(end - begin);
    const bool plain = begin == end || (isAscii(*begin) && isAscii(end[-1]) && !std::memchr(begin, '\n', size)
                                        && !std::memchr(begin, '\r', size));
    if (!plain) {
        // The parser has already turned each CR LF into one LF; a line break reads as a blank.
        QString value = QString::fromUtf8(utf8).trimmed();
        value.replace(QLatin1Char('\r'), QLatin1Char(' '));
        value.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return value;
    }
    if (field == ImportTable::FieldCount || !repeatsTexts(field))
        return QString::fromUtf8(begin, size);
    SharedTexts &shared = m_sharedTexts[field];
    // Once full, the texts are only looked up while that pays (prices, say, hardly repeat).
    if (shared.texts.size() >= std::size_t(sharedTextsPerField) && shared.misses > shared.hits)
        return QString::fromUtf8(begin, size);
    const std::string_view bytes(begin, std::size_t(size));
    const auto found = shared.texts.find(bytes);
    if (found != shared.texts.end()) {
        ++shared.hits;
        return found->second;
    }
    ++shared.misses;
    QString value = QString::fromUtf8(begin, size);
    value.truncate(ImportTable::fieldSize(field));
    if (shared.texts.size() < std::size_t(sharedTextsPerField))
        shared.texts.emplace(bytes, value);
    return value;
}

void PricatReader::text(const char *utf8)
{
    const Open &current = m_path.back();
    QString value = textValue(current.target == Target::Field ? current.field : ImportTable::FieldCount, utf8);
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
