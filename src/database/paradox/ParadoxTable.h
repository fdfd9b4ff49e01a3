#pragma once

#include "database/paradox/ParadoxCodePage.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

// Field types of the Paradox table format, by their code in the header.
enum class ParadoxFieldType : quint8 {
    Alpha = 0x01,
    Date = 0x02,
    Short = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Number = 0x06,
    Logical = 0x09,
    Memo = 0x0C,
    Blob = 0x0D,
    FormattedMemo = 0x0E,
    Ole = 0x0F,
    Graphic = 0x10,
    Time = 0x14,
    Timestamp = 0x15,
    AutoInc = 0x16,
    Bcd = 0x17,
    Bytes = 0x18,
};

struct ParadoxField {
    QString name;
    ParadoxFieldType type = ParadoxFieldType::Alpha;
    int size = 0;      // bytes in the record (for memo and BLOb fields the leader plus 10)
    int offset = 0;    // from the start of the record
    int decimals = 0;  // BCD fields only

    bool isBlob() const;
    bool isText() const;  // alpha and memo: decoded from the table's code page
};

// Reads a Paradox table file (.DB, versions 3 to 7) and the memo and BLOb values of its ".MB"
// file beside it. The constructor checks the header; forEachRecord() walks the data blocks in
// their linked order and hands out every record. Every offset is checked against the file sizes
// and every loop is bounded by them, so a damaged or hostile file ends in a ParadoxError, never
// in a hang or a read outside the file.
//
// Values: alpha and memo fields as QString, date as QDate, time as QTime, timestamp as QDateTime,
// short, long and auto-increment as int, number, currency and BCD as double, logical as bool,
// BLOb, graphic, OLE, bytes and formatted memo fields (a binary layout with the text inside) as
// QByteArray; a blank field is a null QVariant.
class ParadoxTable {
public:
    explicit ParadoxTable(const QString &path);  // throws ParadoxError
    ~ParadoxTable();
    ParadoxTable(const ParadoxTable &) = delete;
    ParadoxTable &operator=(const ParadoxTable &) = delete;

    // True when the file starts like a Paradox data table; reads only the first bytes.
    static bool isParadoxFile(const QString &path);

    QString path() const { return m_path; }
    QString fileName() const;
    int version() const { return m_version; }  // 30, 35, 40, 50 or 70
    qint64 recordCount() const { return m_recordCount; }
    int keyFieldCount() const { return m_keyFields; }
    qint64 autoIncValue() const { return m_autoInc; }  // the last number handed out
    int blockSize() const { return m_blockSize; }
    QString languageDriver() const { return m_languageDriver; }
    const ParadoxCodePage &codePage() const { return m_codePage; }
    const QList<ParadoxField> &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const;  // case-insensitive, -1 when absent
    bool hasBlobFile() const { return m_blob != nullptr; }

    using Visitor = std::function<void(const QVariantList &values)>;
    // values hold what could be read, the damaged field blank.
    using DamageVisitor = std::function<void(const QVariantList &values, const QString &reason)>;

    // Calls visit for every record in the order of the block chain. The chain is checked whole
    // before the first record is handed out. A record with a damaged memo reference goes to
    // damaged when given, else it throws; a missing or cut ".MB" file always throws.
    void forEachRecord(const Visitor &visit, const DamageVisitor &damaged = {}) const;

private:
    struct Mapped;
    [[noreturn]] void fail(const QString &reason) const;
    [[noreturn]] void failRecord(const QString &reason) const;
    void readHeader();
    QList<int> blockChain() const;  // data block numbers in chain order, checked
    QVariant value(const ParadoxField &field, const uchar *data) const;
    QVariant blobValue(const ParadoxField &field, const uchar *data) const;
    const uchar *blobBytes(quint32 reference, quint32 length) const;

    QString m_path;
    std::unique_ptr<Mapped> m_file;
    std::unique_ptr<Mapped> m_blob;
    int m_version = 0;
    int m_recordSize = 0;
    int m_headerSize = 0;
    int m_blockSize = 0;
    qint64 m_recordCount = 0;
    int m_firstBlock = 0;
    int m_keyFields = 0;
    qint64 m_autoInc = 0;
    QString m_languageDriver;
    ParadoxCodePage m_codePage = ParadoxCodePage::forTable(1252, QString());
    QList<ParadoxField> m_fields;
};
