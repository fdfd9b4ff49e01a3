#pragma once

#include "registers/pricat/ImportTable.h"

#include <QString>
#include <QVector>

class MaintenanceProgress;
class QIODevice;
class QXmlStreamReader;

// Reads a PRICAT price catalogue (both the PricatLine and the TradeItemLine dialect) into the
// import table. Element names are mapped onto the import fields by a fixed list of rules, some
// of which only apply inside a context an earlier element opened (supplier, use unit, gross
// price, net price, price basis, description). Field texts count only inside a catalogue
// line; the supplier's GLN is taken from anywhere. Documents with a DTD are refused, so no
// entity of the file is ever expanded.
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

private:
    // What the text of the innermost open element is for.
    enum class Target : qint8 { None, Supplier, Field };
    struct Open {
        Target target = Target::None;
        ImportTable::Field field = ImportTable::FieldCount;
        bool line = false;
    };

    void reset();
    void startElement(QXmlStreamReader &xml);
    void endElement();
    void text(QStringView content);
    bool fail(const QString &problem);

    ImportTable &m_table;
    QVector<Open> m_path;
    int m_openLines = 0;
    bool m_linePending = false;
    qint64 m_pendingLine = 0;
    bool m_startTagSeen = false;
    QString m_supplierGln;
    QString m_problem;

    bool m_supplierContext = false;
    bool m_useUnitContext = false;
    bool m_grossPriceContext = false;
    bool m_netPriceContext = false;
    bool m_priceBasisContext = false;
    bool m_descriptionContext = false;
};
