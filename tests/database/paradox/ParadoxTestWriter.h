#pragma once

#include "database/paradox/ParadoxTable.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>

#include <cmath>
#include <cstring>

// Writes Paradox tables for the tests: the header, the data blocks in one chain, and memo
// values longer than their leader in a ".MB" file beside the table (values under 2 KB share
// sub-allocated blocks, longer ones get a block of their own). Written from the published format
// and checked against the real files in ParadoxWriterTest. Values as ParadoxTable hands them out;
// text is stored as Windows-1252.
class ParadoxTestWriter {
public:
    struct Field {
        QString name;
        ParadoxFieldType type;
        int size = 0;  // alpha and bytes: length; memo and BLOb: leader; BCD: decimals
    };

    explicit ParadoxTestWriter(QList<Field> fields) : m_fields(std::move(fields)) {}

    int version = 70;         // 30, 35, 40, 50 or 70
    int blockKb = 2;
    int keyFields = 1;
    int codePage = 1252;
    QString languageDriver = QStringLiteral("ANSIINTL");
    qint32 autoInc = 0;       // the last auto-increment number handed out

    void addRecord(const QVariantList &values) { m_records << values; }

    // Builds the files in memory; db and mb may then be damaged on purpose before save().
    void build()
    {
        m_mb.clear();
        m_subBlock = -1;
        const int recordSize = this->recordSize();
        const int blockSize = blockKb * 1024;
        const int perBlock = (blockSize - 6) / recordSize;
        const int blocks = m_records.isEmpty() ? 0 : int((m_records.size() + perBlock - 1) / perBlock);
        m_db = header(recordSize, blocks);
        for (int b = 0; b < blocks; ++b) {
            QByteArray block(blockSize, '\0');
            const int first = b * perBlock;
            const int count = std::min<int>(perBlock, int(m_records.size()) - first);
            put16(block, 0, b + 1 < blocks ? b + 2 : 0);
            put16(block, 2, b);
            put16(block, 4, quint16(qint16((count - 1) * recordSize)));
            for (int r = 0; r < count; ++r)
                writeRecord(block, 6 + r * recordSize, m_records[first + r]);
            m_db += block;
        }
    }

    QByteArray db() const { return m_db; }
    QByteArray &dbBytes() { return m_db; }
    QByteArray &mbBytes() { return m_mb; }

    // Writes the table and, when a value needed it, the ".MB" file with the same base name.
    void save(const QString &dbPath) const
    {
        write(dbPath, m_db);
        if (!m_mb.isEmpty()) {
            QString mbPath = dbPath;
            mbPath.chop(2);
            mbPath += dbPath.endsWith(QLatin1String("DB")) ? QStringLiteral("MB") : QStringLiteral("mb");
            write(mbPath, m_mb);
        }
    }

    void write(const QString &dbPath)
    {
        build();
        save(dbPath);
    }

    int recordSize() const
    {
        int size = 0;
        for (const Field &field : m_fields)
            size += width(field);
        return size;
    }

    static QByteArray windows1252(const QString &text)
    {
        static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                          0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                          0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
        QByteArray bytes;
        for (const QChar c : text) {
            char16_t u = c.unicode();
            char byte = '?';
            if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
                byte = char(u);
            for (int i = 0; i < 32; ++i) {
                if (high[i] == u)
                    byte = char(0x80 + i);
            }
            bytes += byte;
        }
        return bytes;
    }

private:
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }

    static void put16(QByteArray &b, int at, quint32 v)
    {
        b[at] = char(v & 0xFF);
        b[at + 1] = char((v >> 8) & 0xFF);
    }
    static void put32(QByteArray &b, qint64 at, quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    }

    static int width(const Field &field)
    {
        switch (field.type) {
        case ParadoxFieldType::Alpha:
        case ParadoxFieldType::Bytes: return field.size;
        case ParadoxFieldType::Short: return 2;
        case ParadoxFieldType::Logical: return 1;
        case ParadoxFieldType::Currency:
        case ParadoxFieldType::Number:
        case ParadoxFieldType::Timestamp: return 8;
        case ParadoxFieldType::Bcd: return 17;
        case ParadoxFieldType::Memo:
        case ParadoxFieldType::Blob:
        case ParadoxFieldType::FormattedMemo:
        case ParadoxFieldType::Ole:
        case ParadoxFieldType::Graphic: return field.size + 10;
        default: return 4;
        }
    }

    int versionId() const { return version == 30 ? 3 : version == 35 ? 4 : version == 40 ? 9 : version == 50 ? 11 : 12; }

    QByteArray header(int recordSize, int blocks) const
    {
        const bool dataHeader = version >= 40;
        int needed = (dataHeader ? 0x78 : 0x58) + int(m_fields.size()) * 8 + 4 + 261 + int(languageDriver.size()) + 1;
        for (const Field &field : m_fields)
            needed += int(field.name.size()) + 1;
        const int headerSize = (needed + 0x7FF) / 0x800 * 0x800;  // tables of many fields need more
        QByteArray h(headerSize, '\0');
        put16(h, 0x00, recordSize);
        put16(h, 0x02, headerSize);
        h[0x04] = char(keyFields > 0 ? 0 : 2);
        h[0x05] = char(blockKb);
        put32(h, 0x06, quint32(m_records.size()));
        put16(h, 0x0A, blocks);
        put16(h, 0x0C, blocks);
        put16(h, 0x0E, blocks > 0 ? 1 : 0);
        put16(h, 0x10, blocks);
        put16(h, 0x21, quint32(m_fields.size()));
        put16(h, 0x23, keyFields);
        put32(h, 0x25, dataHeader ? 0xFF00FF00u : 0);
        h[0x29] = char(languageDriver.startsWith(QLatin1String("ANSI")) ? 0x11 : 0);
        h[0x39] = char(versionId());
        put16(h, 0x3A, blocks);
        put16(h, 0x3E, 0x0F1F);
        put32(h, 0x49, quint32(autoInc));
        int at = 0x58;
        if (dataHeader) {
            put16(h, 0x58, 0x0100 | versionId());
            put16(h, 0x5A, 0x0100 | versionId());
            put16(h, 0x64, quint32(m_fields.size() + 1));
            put16(h, 0x6A, codePage);
            at = 0x78;
        }
        for (const Field &field : m_fields) {
            h[at++] = char(field.type);
            h[at++] = char(field.type == ParadoxFieldType::Bcd ? field.size : width(field));
        }
        at += 4 + int(m_fields.size()) * 4;
        const QByteArray name = QByteArrayLiteral("table.db");
        std::memcpy(h.data() + at, name.constData(), size_t(name.size()));
        at += versionId() >= 12 ? 261 : 79;
        for (const Field &field : m_fields) {
            const QByteArray bytes = field.name.toLatin1();
            std::memcpy(h.data() + at, bytes.constData(), size_t(bytes.size()));
            at += int(bytes.size()) + 1;
        }
        for (int i = 0; i < m_fields.size(); ++i, at += 2)
            put16(h, at, i + 1);
        const QByteArray driver = languageDriver.toLatin1();
        std::memcpy(h.data() + at, driver.constData(), size_t(driver.size()));
        return h;
    }

    static void putBigEndian(QByteArray &b, int at, quint64 value, int size)
    {
        for (int i = size - 1; i >= 0; --i) {
            b[at + i] = char(value & 0xFF);
            value >>= 8;
        }
    }
    static void putInteger(QByteArray &b, int at, qint64 value, int size)
    {
        const quint64 bits = quint64(value) & (size == 8 ? ~quint64(0) : ((quint64(1) << (8 * size)) - 1));
        putBigEndian(b, at, bits ^ (quint64(1) << (8 * size - 1)), size);
    }
    static void putDouble(QByteArray &b, int at, double value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        bits = (bits & (quint64(1) << 63)) ? ~bits : bits | (quint64(1) << 63);
        putBigEndian(b, at, bits, 8);
    }
    static void putBcd(QByteArray &b, int at, double value, int decimals)
    {
        const bool negative = value < 0;
        // A double holds about 15 decimals; the rest are zeros.
        const int kept = std::min(decimals, 15);
        const QByteArray digits = QByteArray(QByteArray::number(std::fabs(value), 'f', kept) + QByteArray(decimals - kept, '0'))
                                      .replace('.', "")
                                      .rightJustified(32, '0')
                                      .right(32);
        b[at] = char((negative ? 0x00 : 0x80) | 0x40 | decimals);
        for (int i = 0; i < 32; ++i) {
            int nibble = digits[i] - '0';
            if (negative)
                nibble = 0x0F - nibble;
            b[at + 1 + i / 2] = char(uchar(b[at + 1 + i / 2]) | (nibble << (i % 2 ? 0 : 4)));
        }
    }

    void writeRecord(QByteArray &block, int at, const QVariantList &values)
    {
        for (int i = 0; i < m_fields.size(); ++i) {
            const Field &field = m_fields[i];
            const QVariant value = i < values.size() ? values[i] : QVariant();
            const int size = width(field);
            if (!value.isNull())
                writeValue(block, at, field, size, value);
            at += size;
        }
    }

    void writeValue(QByteArray &b, int at, const Field &field, int size, const QVariant &value)
    {
        switch (field.type) {
        case ParadoxFieldType::Alpha: {
            const QByteArray bytes = windows1252(value.toString()).left(size);
            std::memcpy(b.data() + at, bytes.constData(), size_t(bytes.size()));
            return;
        }
        case ParadoxFieldType::Bytes: {
            const QByteArray bytes = value.toByteArray().left(size);
            std::memcpy(b.data() + at, bytes.constData(), size_t(bytes.size()));
            return;
        }
        case ParadoxFieldType::Short:
        case ParadoxFieldType::Long:
        case ParadoxFieldType::AutoInc: putInteger(b, at, value.toLongLong(), size); return;
        case ParadoxFieldType::Date: putInteger(b, at, value.toDate().toJulianDay() - 1721425, 4); return;
        case ParadoxFieldType::Time: putInteger(b, at, value.toTime().msecsSinceStartOfDay(), 4); return;
        case ParadoxFieldType::Timestamp: {
            const QDateTime t = value.toDateTime();
            putDouble(b, at, double(t.date().toJulianDay() - 1721425) * 86400000.0 + t.time().msecsSinceStartOfDay());
            return;
        }
        case ParadoxFieldType::Currency:
        case ParadoxFieldType::Number: putDouble(b, at, value.toDouble()); return;
        case ParadoxFieldType::Logical: b[at] = char(value.toBool() ? 0x81 : 0x80); return;
        case ParadoxFieldType::Bcd: putBcd(b, at, value.toDouble(), field.size); return;
        default: break;
        }
        const QByteArray data = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : windows1252(value.toString());
        const int leader = size - 10;
        std::memcpy(b.data() + at, data.constData(), size_t(std::min<qsizetype>(leader, data.size())));
        put32(b, at + leader + 4, quint32(data.size()));
        put16(b, at + leader + 8, 1);
        if (data.size() > leader)
            put32(b, at + leader, storeBlob(data));
    }

    // Stores a value in the ".MB" file; returns the reference kept in the record.
    quint32 storeBlob(const QByteArray &data)
    {
        if (m_mb.isEmpty()) {
            m_mb = QByteArray(4096, '\0');
            put16(m_mb, 1, 1);
            put16(m_mb, 3, 1);
            put16(m_mb, 0x0B, 0x1000);
            put16(m_mb, 0x0D, 0x1000);
            m_mb[0x10] = 0x10;
            put16(m_mb, 0x11, 0x40);
            put16(m_mb, 0x13, 0x800);
        }
        if (data.size() >= 2048) {
            const qint64 offset = m_mb.size();
            const int chunks = int((9 + data.size() + 4095) / 4096);
            QByteArray block(chunks * 4096, '\0');
            block[0] = 2;
            put16(block, 1, chunks);
            put32(block, 3, quint32(data.size()));
            put16(block, 7, 1);
            std::memcpy(block.data() + 9, data.constData(), size_t(data.size()));
            m_mb += block;
            return quint32(offset) | 0xFF;
        }
        const int chunks = int((data.size() + 15) / 16);
        if (m_subBlock < 0 || m_subSlot < 0 || m_subFree + chunks * 16 > 4096) {
            m_subBlock = m_mb.size();
            QByteArray block(4096, '\0');
            block[0] = 3;
            put16(block, 1, 1);
            m_mb += block;
            m_subSlot = 63;
            m_subFree = 0x150;
        }
        const qint64 entry = m_subBlock + 12 + 5 * m_subSlot;
        m_mb[entry] = char(m_subFree / 16);
        m_mb[entry + 1] = char(chunks);
        put16(m_mb, int(entry + 2), 1);
        m_mb[entry + 4] = char(data.size() - (chunks - 1) * 16);
        std::memcpy(m_mb.data() + m_subBlock + m_subFree, data.constData(), size_t(data.size()));
        const quint32 reference = quint32(m_subBlock) | quint32(m_subSlot);
        m_subFree += chunks * 16;
        --m_subSlot;
        return reference;
    }

    QList<Field> m_fields;
    QList<QVariantList> m_records;
    QByteArray m_db;
    QByteArray m_mb;
    qint64 m_subBlock = -1;
    int m_subSlot = -1;
    int m_subFree = 0;
};
