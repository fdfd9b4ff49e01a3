#pragma once

#include "registers/pricat/ImportTable.h"
#include "registers/pricat/TextHash.h"

#include <QString>

#include <array>
#include <vector>

class MaintenanceProgress;
class QIODevice;

// Reads a PRICAT price catalogue (both the PricatLine and the TradeItemLine dialect) into the
// import table, with libxml2's streaming reader. Element names are mapped onto the import
// fields by a fixed list of rules, some of which only apply inside a context an earlier element
// opened (supplier, use unit, gross price, net price, price basis, description). Field texts
// count only inside a catalogue line; the supplier's GLN is taken from anywhere. Documents with
// a DTD are refused, no entity is substituted and nothing is fetched from the network.
class PricatReader {
public:
    explicit PricatReader(ImportTable &table) : m_table(table) {}

    // Clears the table and reads the file; false with problem() when it is no usable catalogue.
    bool readFile(const QString &path, MaintenanceProgress *progress = nullptr);
    bool read(QIODevice &device, MaintenanceProgress *progress = nullptr);

    QString supplierGln() const { return m_supplierGln; }
    bool startTagSeen() const { return m_startTagSeen; }
    QString problem() const { return m_problem; }

    static QString wrongFileText();

    // The element names the rules know; every other name is Other.
    enum class Name : quint8 {
        Other,
        // as they appear in the files
        PricatLine, TradeItemLine, Supplier, GLN, GTIN, TradeItemNumber, SuppliersTradeItemIdentification,
        SmallestUnitQuantity, MinimumOrderQuantity, PriceMultiplierRate, PriceToOrderUnitFactor, Quantity,
        QuantityOfUseUnits, MeasureUnitQualifier, UseUnitDescription, MeasureUnitPriceBasis, UnitPriceBasis,
        NumberOfUnitsInPriceBasis, Description, TradeItemDescription, SupplierProductGroupDescription, BuyingGroup,
        Date, StartDatePriceInformation, GrossUnitPrice, PriceInformation, Price, GrossPrice, NetUnitPrice,
        SuppliersDescription, TradeItemIdentification,
        // as the rules rename them (a file may use these names too)
        Leverancier, EAN, Artikelnummer, Gebruiksinformatie, Omrekenfactor, AantalGebruikseenheden,
        Gebruikseenheid, Eenheid, PrijsBasis, Omschrijving, Groep, Ingangsdatum, Verkoopprijs, Inkoopprijs,
    };
    static Name nameOf(QByteArrayView elementName);

private:
    // What the text of the innermost open element is for.
    enum class Target : qint8 { None, Supplier, Field };
    struct Open {
        Target target = Target::None;
        ImportTable::Field field = ImportTable::FieldCount;
        bool line = false;
    };

    void reset();
    template <typename Line> void startElement(Name name, Line fileLine);
    void endElement();
    bool wantsText() const;
    void text(const char *utf8);
    // The text trimmed, its line breaks as blanks; a field's repeated texts shared.
    QString textValue(ImportTable::Field field, const char *utf8);
    bool fail(const QString &problem);

    ImportTable &m_table;
    std::vector<Open> m_path;
    int m_openLines = 0;
    bool m_linePending = false;
    qint64 m_pendingLine = 0;
    bool m_startTagSeen = false;
    QString m_supplierGln;
    QString m_problem;
    struct SharedTexts {
        BytesMap<QString> texts;
        int hits = 0;
        int misses = 0;
    };
    std::array<SharedTexts, ImportTable::FieldCount> m_sharedTexts;

    bool m_supplierContext = false;
    bool m_useUnitContext = false;
    bool m_grossPriceContext = false;
    bool m_netPriceContext = false;
    bool m_priceBasisContext = false;
    bool m_descriptionContext = false;
};
