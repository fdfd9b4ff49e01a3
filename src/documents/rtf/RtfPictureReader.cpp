#include "documents/rtf/RtfPictureReader.h"

#include "documents/rtf/RtfContent.h"
#include "documents/rtf/RtfMetafile.h"

#include <QCryptographicHash>

#include <algorithm>

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

void RtfPictureReader::start()
{
    *this = RtfPictureReader{};
}

void RtfPictureReader::controlWord(RtfKeyword keyword, int param)
{
    switch (keyword) {
    case RtfKeyword::Pngblip:
        m_kind = Kind::Png;
        break;
    case RtfKeyword::Jpegblip:
        m_kind = Kind::Jpeg;
        break;
    case RtfKeyword::Dibitmap:
        m_kind = Kind::Dib;
        break;
    case RtfKeyword::Wmetafile:
        m_kind = Kind::Wmf;
        break;
    case RtfKeyword::Emfblip:
        m_kind = Kind::Emf;
        break;
    case RtfKeyword::OtherBlip:
        m_kind = Kind::Unsupported;
        break;
    case RtfKeyword::Picwgoal:
        m_goalWidth = std::clamp(param, 0, RtfMaxLength);
        break;
    case RtfKeyword::Pichgoal:
        m_goalHeight = std::clamp(param, 0, RtfMaxLength);
        break;
    case RtfKeyword::Picscalex:
        m_scaleX = std::clamp(param, 1, 1000);
        break;
    case RtfKeyword::Picscaley:
        m_scaleY = std::clamp(param, 1, 1000);
        break;
    default:
        break;
    }
}

void RtfPictureReader::hexText(QByteArrayView text)
{
    for (const char c : text) {
        const int value = hexValue(c);
        if (value < 0)
            continue;  // line ends and spaces between the digits
        if (m_pendingNibble < 0) {
            m_pendingNibble = value;
        } else {
            m_data.append(char(m_pendingNibble * 16 + value));
            m_pendingNibble = -1;
        }
    }
}

void RtfPictureReader::binary(QByteArrayView data)
{
    m_data.append(data);
}

void RtfPictureReader::setFrame(int width, int height)
{
    m_frameWidth = std::clamp(width, 0, RtfMaxLength);
    m_frameHeight = std::clamp(height, 0, RtfMaxLength);
}

bool RtfPictureReader::finish(QImage &image, QTextImageFormat &format) const
{
    if (m_kind == Kind::Unsupported || m_data.isEmpty())
        return false;
    if (m_kind == Kind::Dib) {
        image = RtfMetafile::fromDib(m_data);
    } else if (m_kind == Kind::Wmf) {
        image = RtfMetafile::fromWmf(m_data);
    } else if (m_kind == Kind::Emf) {
        image = RtfMetafile::fromEmf(m_data);
    } else {
        const char *formatHint = m_kind == Kind::Png ? "PNG" : m_kind == Kind::Jpeg ? "JPEG" : nullptr;
        image = QImage::fromData(m_data, formatHint);
        if (image.isNull() && formatHint)
            image = QImage::fromData(m_data);  // mislabelled
    }
    if (image.isNull())
        return false;

    format = QTextImageFormat();
    format.setName(QStringLiteral("rtfimage:")
                   + QString::fromLatin1(QCryptographicHash::hash(m_data, QCryptographicHash::Sha1).toHex()));
    // A picture without a size of its own fills its shape, if it has one.
    const bool framed = m_goalWidth <= 0 && m_goalHeight <= 0 && m_frameWidth > 0 && m_frameHeight > 0;
    const int goalWidth = framed ? m_frameWidth : m_goalWidth;
    const int goalHeight = framed ? m_frameHeight : m_goalHeight;
    // Both sides, each on its own: with one side only, Qt would keep the proportions.
    // Whole twips, as RTF can hold them, so that writing the size keeps it.
    if (goalWidth > 0 || goalHeight > 0 || m_scaleX != 100 || m_scaleY != 100) {
        const auto shown = [](qint64 twips, int scale) {
            return rtfTwipsToPixels(int(qMax<qint64>(1, (twips * scale + 50) / 100)));
        };
        format.setWidth(shown(goalWidth > 0 ? goalWidth : qint64(image.width()) * 15, m_scaleX));
        format.setHeight(shown(goalHeight > 0 ? goalHeight : qint64(image.height()) * 15, m_scaleY));
    }
    return true;
}
