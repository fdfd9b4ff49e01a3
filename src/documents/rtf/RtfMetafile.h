#pragma once

#include <QByteArrayView>
#include <QImage>

// Pictures in the Windows formats RTF holds besides PNG and JPEG.
//
// Letters and layouts carry logos: a bitmap, which Windows programs wrap in a metafile when it
// is pasted. A DIB is read as it is; of a WMF or EMF the largest bitmap it draws is taken.
// Drawings of lines and text in a metafile are not rendered: word processors write a PNG copy
// next to those (\shppict), which the reader prefers.
namespace RtfMetafile {

// A packed device-independent bitmap (BITMAPINFOHEADER, colour table, bits).
QImage fromDib(QByteArrayView dib);
// The bitmap of a Windows metafile (WMF, with or without its placeable header).
QImage fromWmf(QByteArrayView wmf);
// The bitmap of an enhanced metafile.
QImage fromEmf(QByteArrayView emf);

} // namespace RtfMetafile
