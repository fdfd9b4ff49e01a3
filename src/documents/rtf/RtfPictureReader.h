#pragma once

#include "documents/rtf/RtfKeyword.h"

#include <QByteArray>
#include <QImage>
#include <QTextFormat>

// Reads one \pict group: its kind, size and data, given as hex text or as \bin bytes.
// PNG, JPEG and DIB pictures are decoded, and the bitmap of a WMF or EMF metafile (see
// RtfMetafile); device-dependent bitmaps and other metafiles are not.
class RtfPictureReader
{
public:
    void start();
    void controlWord(RtfKeyword keyword, int param);
    void hexText(QByteArrayView text);
    void binary(QByteArrayView data);
    // The size of the shape that holds the picture, in twips: the size shown when the
    // picture gives none of its own.
    void setFrame(int width, int height);

    // The decoded picture, with a name from its content and a format that shows it at the
    // size the writer asked for; false when there is no picture to show.
    bool finish(QImage &image, QTextImageFormat &format) const;

private:
    enum class Kind { Unknown, Png, Jpeg, Dib, Wmf, Emf, Unsupported };

    Kind m_kind = Kind::Unknown;
    QByteArray m_data;
    int m_pendingNibble = -1;
    int m_goalWidth = 0;
    int m_goalHeight = 0;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    int m_scaleX = 100;
    int m_scaleY = 100;
};
