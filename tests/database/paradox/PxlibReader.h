#pragma once

#include "database/paradox/ParadoxTable.h"

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>

extern "C" {
#include <paradox.h>
}

#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

// The second reader of the tests: pxlib, asked field by field for the values it reads reliably.
// Memo and BLOb fields are left to the tests (pxlib fails on memo files), and so are BCD values
// with more digits than pxlib turns into a number. Values come back in ParadoxTable's types.
class PxlibReader {
public:
    explicit PxlibReader(const QString &path)
    {
        m_doc = PX_new();
        m_open = PX_open_file(m_doc, QFile::encodeName(path).constData()) == 0;
    }
    ~PxlibReader()
    {
        if (m_open)
            PX_close(m_doc);
        PX_delete(m_doc);
    }
    PxlibReader(const PxlibReader &) = delete;
    PxlibReader &operator=(const PxlibReader &) = delete;

    bool isOpen() const { return m_open; }
    int recordCount() const { return m_doc->px_head->px_numrecords; }
    int fieldCount() const { return m_doc->px_head->px_numfields; }
    int recordSize() const { return m_doc->px_head->px_recordsize; }
    int version() const { return m_doc->px_head->px_fileversion; }
    QString fieldName(int i) const { return QString::fromLatin1(PX_get_field(m_doc, i)->px_fname); }
    int fieldType(int i) const { return PX_get_field(m_doc, i)->px_ftype; }

    // Per field the value pxlib reads, nullopt where it is not asked.
    QList<std::optional<QVariant>> record(int r, const ParadoxCodePage &codePage)
    {
        std::vector<char> data(static_cast<size_t>(recordSize()));
        QList<std::optional<QVariant>> values;
        if (!PX_get_record(m_doc, r, data.data()))
            return values;
        int offset = 0;
        for (int i = 0; i < fieldCount(); ++i) {
            const pxfield_t *field = PX_get_field(m_doc, i);
            char *at = data.data() + offset;
            const int length = field->px_ftype == pxfBCD ? 17 : field->px_flen;
            values << value(field, at, codePage);
            offset += length;
        }
        return values;
    }

private:
    std::optional<QVariant> value(const pxfield_t *field, char *at, const ParadoxCodePage &codePage)
    {
        const int length = field->px_flen;
        switch (field->px_ftype) {
        case pxfAlpha: {
            char *text = nullptr;
            const int found = PX_get_data_alpha(m_doc, at, length, &text);
            if (found <= 0 || !text)
                return QVariant();
            QVariant result = codePage.decode(text, qsizetype(std::strlen(text)));
            m_doc->free(m_doc, text);
            return result;
        }
        case pxfBytes: {
            char *bytes = nullptr;
            if (PX_get_data_bytes(m_doc, at, length, &bytes) <= 0 || !bytes)
                return QVariant();
            QVariant result = QByteArray(bytes, length);
            m_doc->free(m_doc, bytes);
            return result;
        }
        case pxfShort: {
            short value = 0;
            return PX_get_data_short(m_doc, at, length, &value) > 0 ? QVariant(int(value)) : QVariant();
        }
        case pxfLong:
        case pxfAutoInc:
        case pxfDate:
        case pxfTime: {
            long value = 0;
            if (PX_get_data_long(m_doc, at, length, &value) <= 0 || value == std::numeric_limits<qint32>::min())
                return QVariant();  // pxlib reads some blank fields as the lowest number
            if (field->px_ftype == pxfDate)
                return QVariant(QDate::fromJulianDay(value + 1721425));
            if (field->px_ftype == pxfTime)
                return QVariant(QTime::fromMSecsSinceStartOfDay(int(value)));
            return QVariant(int(value));
        }
        case pxfCurrency:
        case pxfNumber:
        case pxfTimestamp: {
            double value = 0;
            if (PX_get_data_double(m_doc, at, length, &value) <= 0)
                return QVariant();
            if (field->px_ftype != pxfTimestamp)
                return QVariant(value);
            if (value == 0)
                return QVariant();  // pxlib reads a blank timestamp as 0
            const auto msecs = qint64(value);
            return QVariant(QDateTime(QDate::fromJulianDay(msecs / 86400000 + 1721425),
                                      QTime::fromMSecsSinceStartOfDay(int(msecs % 86400000)), Qt::UTC));
        }
        case pxfLogical: {
            char value = 0;
            return PX_get_data_byte(m_doc, at, length, &value) > 0 ? QVariant(value != 0) : QVariant();
        }
        case pxfBCD: {
            char *text = nullptr;
            if (PX_get_data_bcd(m_doc, reinterpret_cast<unsigned char *>(at), field->px_fdc, &text) <= 0 || !text)
                return QVariant();
            bool ok = false;
            const double value = QByteArray(text).toDouble(&ok);
            m_doc->free(m_doc, text);
            return ok ? std::optional<QVariant>(QVariant(value)) : std::nullopt;
        }
        default: return std::nullopt;
        }
    }

    pxdoc_t *m_doc = nullptr;
    bool m_open = false;
};
