#include "documents/rtf/RtfMetafile.h"

#include <QByteArray>
#include <QtEndian>

namespace RtfMetafile {

namespace {

// Bitmaps larger than this are refused: no logo has more pixels.
constexpr qint64 MaxPixels = 40'000'000;

quint32 u32(QByteArrayView data, qsizetype at)
{
    if (at < 0 || at + 4 > data.size())
        return 0;
    return qFromLittleEndian<quint32>(data.data() + at);
}

quint16 u16(QByteArrayView data, qsizetype at)
{
    if (at < 0 || at + 2 > data.size())
        return 0;
    return qFromLittleEndian<quint16>(data.data() + at);
}

bool larger(const QImage &candidate, const QImage &best)
{
    return !candidate.isNull()
           && (best.isNull() || qint64(candidate.width()) * candidate.height() > qint64(best.width()) * best.height());
}

} // namespace

QImage fromDib(QByteArrayView dib)
{
    const quint32 headerSize = u32(dib, 0);
    if (headerSize < 12 || headerSize > quint32(dib.size()))
        return {};
    qint64 colours = 0;
    qint64 masks = 0;
    if (headerSize == 12) { // BITMAPCOREHEADER: three bytes a colour
        const int bits = u16(dib, 10);
        colours = bits <= 8 ? (qint64(1) << bits) * 3 : 0;
    } else {
        const qint64 width = qint32(u32(dib, 4));
        const qint64 height = qint32(u32(dib, 8));
        if (width <= 0 || height == 0 || width * qAbs(height) > MaxPixels)
            return {};
        const int bits = u16(dib, 14);
        const quint32 compression = u32(dib, 16);
        const quint32 used = u32(dib, 32);
        colours = (used > 0 && used <= 256 ? used : (bits <= 8 ? (1u << bits) : 0)) * 4;
        if (headerSize == 40 && (compression == 3 || compression == 6))
            masks = compression == 3 ? 12 : 16;
    }
    const qint64 offset = 14 + headerSize + masks + colours;
    // The file header that a packed DIB leaves out.
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    qToLittleEndian<quint32>(quint32(14 + dib.size()), file.data() + 2);
    qToLittleEndian<quint32>(quint32(offset), file.data() + 10);
    file.append(dib.data(), dib.size());
    return QImage::fromData(file, "BMP");
}

QImage fromWmf(QByteArrayView wmf)
{
    qsizetype at = 0;
    if (u32(wmf, 0) == 0x9AC6CDD7u) // the placeable header before the metafile
        at = 22;
    const qsizetype headerWords = u16(wmf, at + 2);
    if (headerWords < 9)
        return {};
    at += headerWords * 2;
    QImage best;
    while (at + 6 <= wmf.size()) {
        const qint64 words = u32(wmf, at);
        const quint16 function = u16(wmf, at + 4);
        if (words < 3 || at + words * 2 > wmf.size() || function == 0x0000)
            break;
        const QByteArrayView record = wmf.sliced(at, words * 2);
        // The parameters before the bitmap, in words (with and without a source bitmap).
        qsizetype before = -1;
        switch (function) {
        case 0x0F43: // META_STRETCHDIB
            before = 11;
            break;
        case 0x0B41: // META_DIBSTRETCHBLT
            before = words == 3 + 10 ? -1 : 10;
            break;
        case 0x0940: // META_DIBBITBLT
            before = words == 3 + 8 ? -1 : 8;
            break;
        default:
            break;
        }
        if (before >= 0) {
            const QImage image = fromDib(record.sliced(6 + before * 2));
            if (larger(image, best))
                best = image;
        }
        at += words * 2;
    }
    return best;
}

QImage fromEmf(QByteArrayView emf)
{
    if (u32(emf, 0) != 1 || u32(emf, 40) != 0x464D4520u) // EMR_HEADER with " EMF"
        return {};
    qsizetype at = 0;
    QImage best;
    while (at + 8 <= emf.size()) {
        const quint32 type = u32(emf, at);
        const qint64 size = u32(emf, at + 4);
        if (size < 8 || at + size > emf.size() || type == 14) // EMR_EOF
            break;
        const QByteArrayView record = emf.sliced(at, size);
        // Where the bitmap info and bits lie in the record, by record type.
        qsizetype info = -1;
        switch (type) {
        case 81: // EMR_STRETCHDIBITS
        case 80: // EMR_SETDIBITSTODEVICE
            info = 48;
            break;
        case 77: // EMR_STRETCHBLT
            info = 84;
            break;
        case 76: // EMR_BITBLT
            info = 84;
            break;
        default:
            break;
        }
        if (info >= 0 && info + 16 <= size) {
            const quint32 bmiOffset = u32(record, info);
            const quint32 bmiSize = u32(record, info + 4);
            const quint32 bitsOffset = u32(record, info + 8);
            const quint32 bitsSize = u32(record, info + 12);
            if (bmiSize > 0 && bmiOffset + qint64(bmiSize) <= size && bitsOffset + qint64(bitsSize) <= size) {
                QByteArray dib(record.data() + bmiOffset, bmiSize);
                dib.append(record.data() + bitsOffset, bitsSize);
                const QImage image = fromDib(dib);
                if (larger(image, best))
                    best = image;
            }
        }
        at += size;
    }
    return best;
}

} // namespace RtfMetafile
